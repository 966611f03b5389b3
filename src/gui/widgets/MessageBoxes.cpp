#include "MessageBoxes.h"

#include "UComon.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>

#include <algorithm>

namespace {
QString boxTitle()
{
    return mainTitle().trimmed();
}

// A box is made at least as wide as its title needs, so that the window frame does not cut the
// title short: a short message would otherwise leave a narrow box.
void fitTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = messageBoxTitleWidth(box.windowTitle());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

int messageBoxTitleWidth(const QString &title)
{
    // The frame's title font is bold on most desktops; the frame's own buttons and icon take about
    // ninety pixels beside it.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 90;
}

void showErrorMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, boxTitle(), text, QMessageBox::Ok, parent);
    fitTitle(box);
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

bool askYesNo(QWidget *parent, const QString &text, bool yesIsDefault)
{
    QMessageBox box(QMessageBox::Question, boxTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    fitTitle(box);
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
    fitTitle(box);
    const int chosen = box.exec();
    for (int i = 0; i < count; ++i) {
        if (chosen == kinds[i])
            return i;
    }
    return count - 1;
}
