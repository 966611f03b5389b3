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

// Called about every 10 ms while the program runs, with the time waited so far.
using LaunchTick = std::function<void(qint64 elapsedMs)>;
// Called once the program has started, with its process id.
using LaunchStarted = std::function<void(qint64 pid)>;

// What the program's process may do first, on Unix, between fork and exec (only calls
// that are safe there). Ignored elsewhere.
struct LaunchHooks
{
    LaunchStarted started;
    std::function<void()> inChild;
};

// `parameters` is one command line: handed over unchanged on Windows, split into
// arguments (quotes group, no shell) elsewhere. `hidden` starts the program's
// window hidden where the platform has such a notion.
LaunchResult startProgramAndWait(const QString &program, const QString &parameters, bool hidden,
                                 int limitMs = kUpdaterWaitLimitMs, const LaunchTick &tick = {},
                                 const LaunchHooks &hooks = {});

// The same with the arguments already separated; each reaches the program as it is.
LaunchResult startProgramWithArguments(const QString &program, const QStringList &arguments, bool hidden,
                                       int limitMs = kUpdaterWaitLimitMs, const LaunchTick &tick = {},
                                       const LaunchHooks &hooks = {});
