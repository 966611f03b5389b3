#pragma once
// A small modal window shown while an updater program runs: the windows behind
// it keep repainting, but take no input until the updater ends or the wait ends.

#include "SendService.h"
#include "UpdaterLauncher.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

class TFUpdaterRunning : public QDialog
{
    Q_OBJECT
public:
    TFUpdaterRunning(QWidget *parent, const QString &program);
    void setElapsed(qint64 elapsedMs);

    QLabel *L_Running = nullptr;
    QLabel *L_Elapsed = nullptr;
    QProgressBar *PB_Busy = nullptr;

public slots:
    void reject() override {}   // Escape does not close it

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    qint64 m_shownSeconds = -1;
};

// Sends for the windows through the one send service. Start_Program returns once the
// updater has started (or the send was refused); the indicator, modal over every window,
// holds input back until the updater ends or the limit passes, while the one event loop
// keeps everything painted.
class TUpdaterLauncher : public QObject, public UpdaterLauncher
{
    Q_OBJECT
public:
    // `window`: the indicator's parent.
    explicit TUpdaterLauncher(QWidget *window);

    // `done` is told when the updater has ended or the limit has passed. A send while one
    // runs is refused (the indicator holds the windows' input back meanwhile).
    Status Start_Program(SendRequest request, const SendDone &done) override;
    bool isRunning() const { return m_send->isRunning(); }

    // Limit of the wait (150 s); tests shorten it.
    int LimitMs = kUpdaterWaitLimitMs;

private:
    void showIndicator(const QString &program);

    QWidget *m_window;
    SendService *m_send;
    QPointer<TFUpdaterRunning> m_indicator;
    SendDone m_done;
};
