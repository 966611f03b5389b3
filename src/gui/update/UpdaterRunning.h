#pragma once
// A small modal window shown while an updater program runs: the windows behind
// it keep repainting, but take no input until the updater ends or the wait ends.

#include "Launcher.h"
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

// Starts updaters for the windows. Start_Program returns at once; the indicator,
// modal over every window, holds input back until the updater ends or the limit
// passes, while the one event loop keeps everything painted.
class TUpdaterLauncher : public QObject, public UpdaterLauncher
{
    Q_OBJECT
public:
    // `window`: the indicator's parent.
    explicit TUpdaterLauncher(QWidget *window);

    // `done` is told when the updater has ended or the limit has passed. A start while
    // one runs is ignored (the indicator holds the windows' input back meanwhile).
    void Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo, const LaunchHooks &hooks,
                       const UpdaterDone &done) override;
    void Start_Program(const QString &NomeSW, const QStringList &Arguments, bool tipo, const LaunchHooks &hooks,
                       const UpdaterDone &done) override;
    int waitLimitMs() const override { return LimitMs; }
    bool isRunning() const { return m_run->isRunning(); }

    // Limit of the wait (150 s); tests shorten it.
    int LimitMs = kUpdaterWaitLimitMs;

signals:
    void programEnded(const LaunchResult &result);

private:
    void showIndicator(const QString &program);

    QWidget *m_window;
    UpdaterRun *m_run;
    QPointer<TFUpdaterRunning> m_indicator;
    UpdaterDone m_done;
};
