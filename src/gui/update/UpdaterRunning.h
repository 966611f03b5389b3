#pragma once
// A small modal window shown while an updater program runs: the windows behind
// it keep repainting, but take no input until the updater ends or the wait ends.

#include "Launcher.h"

#include <QDialog>
#include <functional>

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

// Shows the indicator, runs `launch` with a tick that keeps it and every other
// window painted, and returns what `launch` returned.
[[nodiscard]] LaunchResult runWithUpdaterIndicator(QWidget *parent, const QString &program,
                                     const std::function<LaunchResult(const LaunchTick &)> &launch);
