#include "Launcher.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// A QProcess destroyed while its child runs kills the child, so processes that
// outlive the wait are parked here and only released once they have ended.
QList<QProcess *> *abandonedProcesses()
{
    static auto *list = new QList<QProcess *>;
    return list;
}

void abandon(QProcess *process)
{
    abandonedProcesses()->append(process);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QObject::destroyed, [process] { abandonedProcesses()->removeOne(process); });
}

LaunchResult run(QProcess *process, bool hidden, int limitMs, const LaunchTick &tick, const LaunchHooks &hooks)
{
#ifdef Q_OS_WIN
    process->setCreateProcessArgumentsModifier([hidden](QProcess::CreateProcessArguments *a) {
        a->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
        a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        a->startupInfo->wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    });
#else
    Q_UNUSED(hidden);
    if (hooks.inChild)
        process->setChildProcessModifier(hooks.inChild);
#endif
    // The updater talks to the user through its own window or the terminal; a pipe
    // nobody reads could block it, and one closed at our exit would end it.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());

    LaunchResult result;
    process->start();
    if (!process->waitForStarted(30000)) {
        result.error = process->errorString();
        delete process;
        return result;
    }
    result.pid = process->processId();
    if (hooks.started)
        hooks.started(result.pid);

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const bool ended = process->waitForFinished(10) || process->state() == QProcess::NotRunning;
        result.elapsedMs = clock.elapsed();
        if (ended) {
            result.outcome = LaunchResult::Outcome::Finished;
            result.crashed = process->exitStatus() == QProcess::CrashExit;
            result.exitCode = process->exitCode();
            delete process;
            return result;
        }
        if (result.elapsedMs > limitMs - 1) {
            result.outcome = LaunchResult::Outcome::StillRunning;
            abandon(process);
            return result;
        }
        if (tick)
            tick(result.elapsedMs);
    }
}

} // namespace

LaunchResult startProgramAndWait(const QString &program, const QString &parameters, bool hidden, int limitMs,
                                 const LaunchTick &tick, const LaunchHooks &hooks)
{
    auto *process = new QProcess;
    process->setProgram(program);
#ifdef Q_OS_WIN
    process->setNativeArguments(parameters);
#else
    process->setArguments(QProcess::splitCommand(parameters));
#endif
    return run(process, hidden, limitMs, tick, hooks);
}

LaunchResult startProgramWithArguments(const QString &program, const QStringList &arguments, bool hidden,
                                       int limitMs, const LaunchTick &tick, const LaunchHooks &hooks)
{
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    return run(process, hidden, limitMs, tick, hooks);
}
