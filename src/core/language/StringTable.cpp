/*
 * Keeps one process-wide list of texts, indexed by string id, which language loading fills and
 * replaces. Until something fills it, reads fall back to the compiled-in English defaults.
 */
#include "StringTable.h"

#include "DefaultStrings.h"

namespace {

QStringList &table()
{
    static QStringList texts;
    return texts;
}

} // namespace

QStringList defaultStringTable()
{
    QStringList t;
    t.reserve(kStringCount);
    for (int i = 0; i < kStringCount; ++i)
        t.append(QString::fromUtf16(defaultString(i)));
    return t;
}

QString StringTable::text(int index)
{
    const QStringList &t = table();
    if (index >= 0 && index < t.size())
        return t.at(index);
    // Core functions may report before any table was loaded (quiltor-cli build): English.
    if (t.isEmpty() && index >= 0 && index < kStringCount)
        return QString::fromUtf16(defaultString(index));
    return QString();
}

QStringList StringTable::entries()
{
    return table();
}

void StringTable::assign(const QStringList &texts)
{
    table() = texts;
}

void StringTable::set(int index, const QString &text)
{
    QStringList &t = table();
    // Indices outside the current table are ignored, so set never grows it and an empty table
    // stays empty.
    if (index >= 0 && index < t.size())
        t[index] = text;
}

void StringTable::clear()
{
    table().clear();
}
