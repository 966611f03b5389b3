#include "UpdaterRunning.h"

#include "DialogFrame.h"
#include "ULanguage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFUpdaterRunning::TFUpdaterRunning(QWidget *parent, const QString &program)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FUpdaterRunning"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QFileInfo(program).fileName());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TDialogFrame::backgroundColor());
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    L_Running = new QLabel(Str(879).arg(QFileInfo(program).fileName()), this);
    QFont bold = L_Running->font();
    bold.setBold(true);
    L_Running->setFont(bold);
    L_Elapsed = new QLabel(this);
    PB_Busy = new QProgressBar(this);
    PB_Busy->setRange(0, 0);
    PB_Busy->setTextVisible(false);
    PB_Busy->setFixedHeight(12);
    layout->addWidget(L_Running);
    layout->addWidget(L_Elapsed);
    layout->addWidget(PB_Busy);
    setElapsed(0);
    setFixedWidth(qMax(320, sizeHint().width()));
}

void TFUpdaterRunning::setElapsed(qint64 elapsedMs)
{
    const qint64 seconds = elapsedMs / 1000;
    if (seconds == m_shownSeconds)
        return;
    m_shownSeconds = seconds;
    L_Elapsed->setText(Str(880)
                           .arg(seconds / 60)
                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TFUpdaterRunning::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

LaunchResult runWithUpdaterIndicator(QWidget *parent, const QString &program,
                                     const std::function<LaunchResult(const LaunchTick &)> &launch)
{
    TFUpdaterRunning indicator(parent, program);
    indicator.show();
    indicator.raise();
    QApplication::processEvents();
    const LaunchResult result = launch([&indicator](qint64 elapsedMs) {
        indicator.setElapsed(elapsedMs);
        QApplication::processEvents();
    });
    indicator.hide();
    return result;
}
