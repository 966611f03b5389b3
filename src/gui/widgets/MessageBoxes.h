#pragma once
// Message boxes in the product's style: error icon with one OK button, and
// Yes/No confirmations with a question icon. The title is the main title.

#include <QString>
class QWidget;

void showErrorMessage(QWidget *parent, const QString &text);
// True for Yes.
bool askYesNo(QWidget *parent, const QString &text);
// The width a message box needs to show `title` whole in its frame.
int messageBoxTitleWidth(const QString &title);
