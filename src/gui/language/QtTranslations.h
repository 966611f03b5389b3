#pragma once
// Qt's own texts (standard buttons of message boxes, context menus of text fields) in the
// language of the string table: the shipped languages have Qt's translation beside the
// program; any other language file leaves Qt in English.

#include <QLocale>
#include <QString>

// The Qt locale name ("de", "fr", ...) of a shipped language, empty for any other.
QString qtLocaleOfLanguage(const QString &language);

// Replaces the Qt translation in use by the one of `language`, looked for in the
// "translations" folder of `programFolder`, then in the one beside the executable, then in Qt's
// own folder. False when the language has none to load (Qt then speaks English).
bool applyQtTranslation(const QString &language, const QString &programFolder);

// The locale of the language last applied: a shipped language's own, English as the system has it
// when the system speaks English (American English otherwise), the system's for any other language.
// Dates, sizes and the CSV separator follow it.
QLocale languageLocale();
