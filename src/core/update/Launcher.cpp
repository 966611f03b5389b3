#include "Launcher.h"

#include "ULanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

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

LaunchResult run(QProcess *process, bool hidden, int limitMs, const LaunchTick &tick, const QString &outputFile)
{
#ifdef Q_OS_WIN
    process->setCreateProcessArgumentsModifier([hidden](QProcess::CreateProcessArguments *a) {
        a->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
        a->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        a->startupInfo->wShowWindow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    });
#else
    Q_UNUSED(hidden);
#endif
    // The updater talks to the user through its own window or the terminal; a pipe
    // nobody reads could block it, and one closed at our exit would end it. A file
    // does neither, and keeps what it said for the record of the send.
    if (outputFile.isEmpty()) {
        process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process->setStandardOutputFile(outputFile, QIODevice::Append);
        process->setStandardErrorFile(outputFile, QIODevice::Append);
    }
    process->setStandardInputFile(QProcess::nullDevice());

    LaunchResult result;
    process->start();
    if (!process->waitForStarted(30000)) {
        result.error = process->errorString();
        delete process;
        return result;
    }
    result.pid = process->processId();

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

LaunchResult notStarted(const QString &error)
{
    LaunchResult result;
    result.error = error;
    return result;
}

} // namespace

bool isWindowsProgram(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dosHeader = f.read(64);
    if (dosHeader.size() < 64 || !dosHeader.startsWith("MZ"))
        return false;
    const quint32 peOffset = qFromLittleEndian<quint32>(dosHeader.constData() + 0x3C);
    if (peOffset < 64 || peOffset > 0x100000 || !f.seek(peOffset))
        return false;
    return f.read(4) == QByteArray("PE\0\0", 4);
}

StartCommand startCommandFor(const QString &program)
{
#ifndef Q_OS_WIN
    if (isWindowsProgram(program)) {
        const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (wine.isEmpty())
            return {QString(), {}, Str(1100).arg(QFileInfo(program).fileName())};
        return {wine, {program}, QString()};
    }
#endif
    return {program, {}, QString()};
}

LaunchResult startProgramAndWait(const QString &program, const QString &parameters, bool hidden, int limitMs,
                                 const LaunchTick &tick, const QString &outputFile)
{
    const StartCommand command = startCommandFor(program);
    if (command.program.isEmpty())
        return notStarted(command.error);
    auto *process = new QProcess;
    process->setProgram(command.program);
#ifdef Q_OS_WIN
    process->setNativeArguments(parameters);
#else
    process->setArguments(command.leadingArguments + QProcess::splitCommand(parameters));
#endif
    return run(process, hidden, limitMs, tick, outputFile);
}

LaunchResult startProgramWithArguments(const QString &program, const QStringList &arguments, bool hidden,
                                       int limitMs, const LaunchTick &tick, const QString &outputFile)
{
    const StartCommand command = startCommandFor(program);
    if (command.program.isEmpty())
        return notStarted(command.error);
    auto *process = new QProcess;
    process->setProgram(command.program);
    process->setArguments(command.leadingArguments + arguments);
    return run(process, hidden, limitMs, tick, outputFile);
}
