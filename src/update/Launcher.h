#pragma once
// Placeholder until the updater launcher is built.
#include <QString>

inline void startProgramAndWait(const QString &program, const QString &parameters, bool hidden, int limitMs)
{
    Q_UNUSED(program);
    Q_UNUSED(parameters);
    Q_UNUSED(hidden);
    Q_UNUSED(limitMs);
}
