#pragma once
// The numbered string table of every user-visible text. Only the table itself lives
// here, so that readers and writers anywhere can word their messages without
// depending on how language files are found and read (ULanguage.h).

#include <QString>
#include <QStringList>

#include "StringIds.h"

// The program's one table of texts. Windows and core functions read it through
// Str(); language loading (ULanguage.h) and tests change it, nothing else.
namespace StringTable {
QString text(int index);          // empty outside the table
QStringList entries();            // kStringCount texts once filled (DefaultStrings.h)
void assign(const QStringList &texts);
void set(int index, const QString &text);
void clear();
} // namespace StringTable

// Text of entry `index` of the program's table.
inline QString Str(int index)
{
    return StringTable::text(index);
}

// The English defaults in index order (kStringCount of them).
QStringList defaultStringTable();

