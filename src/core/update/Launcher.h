#pragma once
// Starts an updater program and waits, for a bounded time, until it has ended.
// When the limit passes the program is left running: it may be halfway through
// writing a device.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QProcess;

constexpr int kUpdaterWaitLimitMs = 150000;

struct LaunchResult
{
    enum class Outcome { NotStarted, Finished, StillRunning };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;       // when Finished
    bool crashed = false;    // when Finished: ended by a signal or a crash
    qint64 pid = 0;          // when started
    qint64 elapsedMs = 0;    // time spent waiting
    QString error;           // when NotStarted: why
};

// What is started for `program`. Off Windows, a Windows program (a PE image, which the
// system cannot start itself) runs through Wine: `program` becomes "wine" and the
// updater's path its first argument. When Wine is not installed, `program` is empty
// and `error` says what to install. Anything else is started as it is.
struct StartCommand
{
    QString program;                // empty: nothing can start it here
    QStringList leadingArguments;   // go before the program's own arguments
    QString error;
};
StartCommand startCommandFor(const QString &program);

// Whether `path` is a Windows program: an "MZ" header pointing to a "PE" signature.
bool isWindowsProgram(const QString &path);

// Called once the program has started, with its process id.
using LaunchStarted = std::function<void(qint64 pid)>;

// What the program's process may do first, on Unix, between fork and exec (only calls
// that are safe there). Ignored elsewhere.
// `outputFile`: the file that takes the program's standard output and error (appended);
// empty, they are ours.
struct LaunchHooks
{
    LaunchStarted started;
    std::function<void()> inChild;
    QString outputFile;
};

// The one launcher: the wait is driven by the process's signals and a timer from the event
// loop (the windows' own, or the one quiltor-cli runs), so nothing blocks and no loop is
// nested. A command line (`parameters`) is handed over unchanged on Windows and split into
// arguments (quotes group, no shell) elsewhere; `hidden` starts the program's window hidden
// where the platform has such a notion.
class UpdaterRun : public QObject
{
    Q_OBJECT
public:
    explicit UpdaterRun(QObject *parent = nullptr);
    // A program still running is left running.
    ~UpdaterRun() override;

    // Starts the program; `finished` follows once, never from inside these calls.
    // Ignored while an earlier start has not finished.
    void start(const QString &program, const QString &parameters, bool hidden, int limitMs = kUpdaterWaitLimitMs,
               const LaunchHooks &hooks = {});
    void start(const QString &program, const QStringList &arguments, bool hidden,
               int limitMs = kUpdaterWaitLimitMs, const LaunchHooks &hooks = {});
    bool isRunning() const { return m_process != nullptr; }

signals:
    // About every 250 ms while the program runs.
    void progress(qint64 elapsedMs);
    void finished(const LaunchResult &result);

private:
    void begin(QProcess *process, bool hidden, int limitMs, const LaunchHooks &hooks);
    void end(LaunchResult::Outcome outcome);

    QProcess *m_process = nullptr;
    LaunchResult m_result;
    QString m_startError;   // why newProcess could not make a process
    QElapsedTimer m_clock;
    QTimer m_limit;
    QTimer m_ticker;
};
