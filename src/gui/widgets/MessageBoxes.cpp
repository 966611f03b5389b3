#include "MessageBoxes.h"

#include "UComon.h"

#include <QMessageBox>

namespace {
QString boxTitle()
{
    return MainTitle.trimmed();
}
} // namespace

void showErrorMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
