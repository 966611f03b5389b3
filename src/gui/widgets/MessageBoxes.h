#pragma once
// Message boxes in the product's style: error or information icon with one OK button, and
// Yes/No confirmations with a question icon. The title is the main title.

#include <QString>
class QWidget;

void showErrorMessage(QWidget *parent, const QString &text);
// An error whose details (a program's output, say) are one click away.
void showErrorMessage(QWidget *parent, const QString &text, const QString &details);
// A result the user should read, with an information icon.
void showInformationMessage(QWidget *parent, const QString &text);
// True for Yes.
bool askYesNo(QWidget *parent, const QString &text);
