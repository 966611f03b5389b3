#pragma once
// Qt's own texts (standard buttons of message boxes, context menus of text fields) in the
// language of the string table: the shipped languages have Qt's translation beside the
// program; any other language file leaves Qt in English.

#include <QString>

// The Qt locale name ("de", "fr", ...) of a shipped language, empty for any other.
QString qtLocaleOfLanguage(const QString &language);

// Replaces the Qt translation in use by the one of `language`, looked for in the
// "translations" folder of `programFolder`, then in Qt's own folder. False when the language
// has none to load (Qt then speaks English).
bool applyQtTranslation(const QString &language, const QString &programFolder);
