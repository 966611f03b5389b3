#pragma once
// Message boxes in the product's style: error or information icon with one OK button, and
// Yes/No confirmations with a question icon. The title is the main title.

#include <QString>
#include <QStringList>
class QWidget;

void showErrorMessage(QWidget *parent, const QString &text);
// An error whose details (a program's output, say) are one click away.
void showErrorMessage(QWidget *parent, const QString &text, const QString &details);
// A result the user should read, with an information icon.
void showInformationMessage(QWidget *parent, const QString &text);
// True for Yes. Enter gives No, unless `yesIsDefault`: a question that confirms what the user
// has just asked for defaults to Yes, one that would lose or delete something to No.
bool askYesNo(QWidget *parent, const QString &text, bool yesIsDefault = false);
// The width a message box needs to show `title` whole in its frame.
int messageBoxTitleWidth(const QString &title);
// A question whose two or three answers carry the caller's captions; returns the index of
// the answer chosen (0 for the first). They sit on the Yes, No and Cancel buttons, in this
// order, so Escape gives the last answer.
int askQuestion(QWidget *parent, const QString &text, const QStringList &answers, int defaultAnswer);
