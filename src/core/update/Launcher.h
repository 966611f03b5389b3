#pragma once
// Starts an updater program and waits, for a bounded time, until it has ended.
// When the limit passes the program is left running: it may be halfway through
// writing a device.

#include <QString>
#include <QStringList>
#include <functional>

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

// Called about every 10 ms while the program runs, with the time waited so far.
using LaunchTick = std::function<void(qint64 elapsedMs)>;

// `parameters` is one command line: handed over unchanged on Windows, split into
// arguments (quotes group, no shell) elsewhere. `hidden` starts the program's
// window hidden where the platform has such a notion. `outputFile`: the file that
// takes the program's standard output and error (appended); empty, they are ours.
// The result is the only word on how the update went: it cannot be ignored.
[[nodiscard]] LaunchResult startProgramAndWait(const QString &program, const QString &parameters, bool hidden,
                                               int limitMs = kUpdaterWaitLimitMs, const LaunchTick &tick = {},
                                               const QString &outputFile = QString());

// The same with the arguments already separated; each reaches the program as it is.
[[nodiscard]] LaunchResult startProgramWithArguments(const QString &program, const QStringList &arguments,
                                                     bool hidden, int limitMs = kUpdaterWaitLimitMs,
                                                     const LaunchTick &tick = {},
                                                     const QString &outputFile = QString());
