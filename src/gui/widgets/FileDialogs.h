#pragma once
// The program's file dialogs. Where Qt draws the dialog itself (Linux without a desktop's own
// dialog), it shows dates and sizes in the language chosen in the program, as its columns and
// buttons already are; a system's own dialog speaks the system's language. Qt keeps what its dialog
// remembers (the folders visited, the view) in a settings file of Qt's own that every Qt program of
// the user shares; the program keeps it beside its own settings instead.

#include <QString>

class QFileDialog;
class QWidget;

// Call once at start, before any dialog: Qt's own settings go to `folder`.
void keepQtSettingsIn(const QString &folder);

// Applies the program's language to a dialog the caller sets up and shows itself.
void prepareFileDialog(QFileDialog &dialog);

// An existing file to open, or empty when the user cancelled.
QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
                       const QString &objectName = QString());
// A file to write (the dialog asks before replacing one), or empty when the user cancelled.
QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
                       const QString &defaultSuffix = QString(), const QString &objectName = QString());
