/*
 * Drives modal windows from timers, because exec() blocks the test's own code until the window
 * closes. BoxAnswerer checks the top-level widgets every 10 ms and clicks an answer in each
 * message box it has not yet handled. onNextModal waits in the same way for the next modal widget
 * that is not a message box and hands it to a callback once. saveScreenshot writes widget pictures
 * only when an environment variable names a folder.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer)
    : m_default(answer)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

void BoxAnswerer::poll()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // The property marks a box as handled, so a later tick that arrives before the deferred
        // click has run neither records nor answers it twice.
        if (!box || !box->isVisible() || box->property("quiltorAnswered").toBool())
            continue;
        box->setProperty("quiltorAnswered", true);
        texts << box->text();
        icons << box->icon();
        const QMessageBox::StandardButton answer = m_queue.isEmpty() ? m_default : m_queue.takeFirst();
        QAbstractButton *button = box->button(answer);
        // When the box lacks the wanted button, its first button is used instead. A box with no
        // buttons gets no click.
        if (!button)
            button = box->buttons().value(0);
        QPointer<QMessageBox> guard(box);
        // The click is deferred to the event loop with the box as context, so it is dropped when
        // the box is destroyed first. The QPointer also checks the box at the moment of the click.
        QTimer::singleShot(0, box, [guard, button] {
            if (guard && button)
                button->click();
        });
    }
}

void onNextModal(const char *className, std::function<void(QWidget *)> action, int timeoutMs)
{
    // The timer has no parent and deletes itself, either on a match or once the deadline has
    // passed.
    auto *timer = new QTimer;
    const QByteArray wanted(className ? className : "");
    // Real time, not timer ticks: under load the ticks come far apart.
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, wanted, action, deadline] {
        // Message boxes are skipped so that they are left to BoxAnswerer. Only a visible modal
        // widget of the wanted class matches.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<QMessageBox *>(modal) && modal->isVisible()
            && (wanted.isEmpty() || modal->inherits(wanted.constData()))) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard(modal);
            action(modal);
            // A check that failed inside `action` returned before the dialog was closed; close it here, or
            // the test's exec() would wait for ever.
            if (QTest::currentTestFailed() && guard && guard->isVisible()) {
                if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                    dialog->done(QDialog::Rejected);
                else
                    guard->close();
            }
            return;
        }
        // After the deadline, polling stops without `action` ever being called; the test's own
        // checks then notice the window was never handled.
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void saveScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUILTOR_SCREENSHOT_DIR");
    // With the variable unset, or with no widget, nothing is written.
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
