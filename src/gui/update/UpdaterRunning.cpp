/*
 * Implements the modal indicator shown while an updater runs and the launcher that drives the send
 * service. The service's starting signal creates the indicator, progress updates its elapsed text,
 * and finished deletes it and hands the report to the stored done callback. Start_Program stores
 * the callback before starting and puts the previous one back when the start is refused.
 */
#include "UpdaterRunning.h"

#include "DialogFrame.h"
#include "MessageBoxes.h"
#include "ULanguage.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <utility>

TFUpdaterRunning::TFUpdaterRunning(QWidget *parent, const QString &program)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FUpdaterRunning"));
    // No close or system buttons: with closeEvent ignoring the close and reject doing nothing,
    // only the launcher's delete removes this window.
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
    L_Running = new QLabel(Str(StringId::SendUpdaterRunning).arg(QFileInfo(program).fileName()), this);
    QFont bold = L_Running->font();
    bold.setBold(true);
    L_Running->setFont(bold);
    L_Elapsed = new QLabel(this);
    PB_Busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy animation with no percentage.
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
    // The text is set only when the whole second changes; m_shownSeconds starts at -1 so the
    // constructor's setElapsed(0) still fills it. 75300 ms passes 1 minute and 15 seconds, the
    // seconds padded to two digits.
    if (seconds == m_shownSeconds)
        return;
    m_shownSeconds = seconds;
    L_Elapsed->setText(Str(StringId::SendWaitingFinish)
                           .arg(seconds / 60)
                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void TFUpdaterRunning::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

TUpdaterLauncher::TUpdaterLauncher(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_send(new SendService(this))
{
    connect(m_send, &SendService::starting, this, &TUpdaterLauncher::showIndicator);
    connect(m_send, &SendService::progress, this, [this](qint64 elapsedMs) {
        if (m_indicator)
            m_indicator->setElapsed(elapsedMs);
    });
    connect(m_send, &SendService::finished, this, [this](const SendReport &report) {
        delete m_indicator;
        // Clearing m_done before the call means each report reaches its callback once, even when
        // that callback starts another send and stores a new one.
        const SendDone done = std::exchange(m_done, SendDone());
        if (done)
            done(report);
    });
}

void TUpdaterLauncher::showIndicator(const QString &program)
{
    // A second starting signal replaces any leftover indicator rather than stacking another on top
    // of it.
    delete m_indicator;
    m_indicator = new TFUpdaterRunning(m_window, program);
    m_indicator->show();
    m_indicator->raise();
}

Status TUpdaterLauncher::Start_Program(SendRequest request, const SendDone &done)
{
    request.limitMs = LimitMs;
    const SendDone before = std::exchange(m_done, done);
    Status started = m_send->start(request);
    // Likely mistakes are shown before anything goes to the gateway; only a Yes sends them.
    if (!started && m_send->refusedAt() == SendService::Step::Findings) {
        if (askYesNo(m_window, started.message() + QStringLiteral("\n\n") + Str(StringId::SendAnyway))) {
            request.findingsAccepted = true;
            started = m_send->start(request);
        } else {
            started = failText(QString());   // the user's own No: nothing more to say
        }
    }
    if (!started)
        m_done = before;
    return started;
}
