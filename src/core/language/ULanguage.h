#pragma once
// The numbered string table of every user-visible text, and the language files
// that override it entry by entry.

#include <QByteArray>
#include <QString>
#include <QStringList>

extern QStringList StringTable;   // always kStringCount entries once filled (DefaultStrings.h)
extern int StringTableCapacity;

// Removes blanks and control characters (everything up to U+0020) at both ends: how
// language-file lines and the version answer are trimmed.
QStringView trimBlanks(QStringView text);

// Text of entry `index` of the program's table.
QString Str(int index);

// The English defaults in index order (kStringCount of them).
QStringList defaultStringTable();

// Decodes a language file: UTF-8 / UTF-16 LE / BE by byte-order mark, else the
// workstation's 8-bit code page (Windows-1252 outside Windows).
QString decodeLanguageFile(const QByteArray &bytes);

// Applies the lines of a language file to `table`; returns how many lines set an entry.
int applyLanguageText(QStringList &table, const QString &text);

// One line of a language file: the index and text it sets, or false when skipped.
bool parseLanguageLine(const QString &line, int *index, QString *text);

// Writes `table` as a language file that reads back to the same table.
QString languageFileText(const QStringList &table);

// Reads and decodes a language file within the read limits (ReadLimits.h): false with
// the reason, in the user's language, when it is missing, not a regular file, too large
// or cannot be read.
bool readLanguageFile(const QString &path, QString *text, QString *reason);

void Load_Default_Strings();
// Applies a language file to StringTable; false with the reason when it cannot be read
// (table unchanged).
bool Load_Lang_File(const QString &path, QString *reason = nullptr);
// Defaults, then SelectedLanguage's file, else English.lng; sets SelectedLanguage
// to "English" when the chosen file is missing. A file that is there but cannot be read
// leaves the defaults and sets `problem` to a message naming it.
void Init_Lang(QString *problem = nullptr);
