#pragma once
// Placeholder until the version check is built.
#include <QString>

// True when the maker's site at `baseUrl` reports a newer version than ours.
inline bool Check_Version(const QString &baseUrl, int timeoutMs = 10000)
{
    Q_UNUSED(baseUrl);
    Q_UNUSED(timeoutMs);
    return false;
}
