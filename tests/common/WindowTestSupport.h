#pragma once
// Helpers for driving the real windows under the offscreen platform (included by TestSupport.h in every
// program that links the widgets).

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers every message box that becomes active while it lives, recording the
// text and icon of each. Modal boxes block the test's call, so the answers are
// given from a polling timer.
class BoxAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~BoxAnswerer() override;

    // Answers for the next boxes, in order; when used up, `answer` from the constructor.
    void queue(QList<QMessageBox::StandardButton> answers) { m_queue = answers; }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    void poll();
    QTimer m_timer;
    QMessageBox::StandardButton m_default;
    QList<QMessageBox::StandardButton> m_queue;
};

// Runs `action` once, on the first modal widget (other than a message box) that
// becomes active after this call and whose class inherits `className` (empty: any).
// Use it to drive a dialog that a click opens with exec().
void onNextModal(const char *className, std::function<void(QWidget *)> action, int timeoutMs = 10000);

// Saves a picture of `w` as NAME.png into $QUILTOR_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget *w, const QString &name);

// The child of `parent` with the object name `name` and type T. Windows are reached by
// the names of their controls, which the system's documents fix; a missing one stops the run.
template <class T = QWidget>
T *namedChild(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}
