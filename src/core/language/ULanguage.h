#pragma once
// The language files that override the string table (StringTable.h) entry by entry.

#include "StringTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Removes blanks and control characters (everything up to U+0020) at both ends: how
// language-file lines and the version answer are trimmed.
QStringView trimBlanks(QStringView text);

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
// Applies a language file to the table; false with the reason when it cannot be read
// (table unchanged).
bool Load_Lang_File(const QString &path, QString *reason = nullptr);
// Defaults, then the file of `SelectedLanguage` in `LanguageFolder`, else English.lng.
// Returns the language the table now holds: `SelectedLanguage`, or "English" when
// its file is missing. A file that is there but cannot be read leaves the defaults and
// sets `problem` to a message naming it.
QString Init_Lang(const QString &LanguageFolder, const QString &SelectedLanguage, QString *problem = nullptr);
// The language the table was last filled with by Init_Lang ("English" before that).
QString loadedLanguage();
