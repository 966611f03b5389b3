#include "MessageBoxes.h"

#include "UComon.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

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

void showErrorMessage(QWidget *parent, const QString &text, const QString &details)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

void showInformationMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, boxTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int askQuestion(QWidget *parent, const QString &text, const QStringList &answers, int defaultAnswer)
{
    const QMessageBox::StandardButton kinds[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    const int count = int(std::min<qsizetype>(answers.size(), 3));
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::NoButton, parent);
    for (int i = 0; i < count; ++i)
        box.addButton(kinds[i])->setText(answers.at(i));
    if (defaultAnswer >= 0 && defaultAnswer < count)
        box.setDefaultButton(kinds[defaultAnswer]);
    box.setEscapeButton(box.button(kinds[count - 1]));
    const int chosen = box.exec();
    for (int i = 0; i < count; ++i) {
        if (chosen == kinds[i])
            return i;
    }
    return count - 1;
}
