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

// How every updater is started, blocking or not.
void prepare(QProcess *process, bool hidden, const LaunchHooks &hooks)
{
#ifdef Q_OS_WIN
    Q_UNUSED(hooks);   // nothing runs between fork and exec here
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
    // nobody reads could block it, and one closed at our exit would end it. A file
    // does neither, and keeps what it said for the record of the send.
    if (hooks.outputFile.isEmpty()) {
        process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        // One handle for both channels: two handles opened for appending would each write at the end they
        // saw (Windows emulates appending), and one channel's lines would overwrite the other's.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardOutputFile(hooks.outputFile, QIODevice::Append);
    }
    process->setStandardInputFile(QProcess::nullDevice());
}

// The process that starts `program` with its parameters: a Windows program off Windows goes through Wine.
// Null, with the reason in `error`, when the program cannot be started here at all.
QProcess *newProcess(const QString &program, const QString &parameters, QString *error)
{
    const StartCommand command = startCommandFor(program);
    if (command.program.isEmpty()) {
        *error = command.error;
        return nullptr;
    }
    auto *process = new QProcess;
    process->setProgram(command.program);
#ifdef Q_OS_WIN
    process->setNativeArguments(parameters);
#else
    process->setArguments(command.leadingArguments + QProcess::splitCommand(parameters));
#endif
    return process;
}

QProcess *newProcess(const QString &program, const QStringList &arguments, QString *error)
{
    const StartCommand command = startCommandFor(program);
    if (command.program.isEmpty()) {
        *error = command.error;
        return nullptr;
    }
    auto *process = new QProcess;
    process->setProgram(command.program);
    process->setArguments(command.leadingArguments + arguments);
    return process;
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
            return {QString(), {}, Str(StringId::WindowsProgramStartSystem).arg(QFileInfo(program).fileName())};
        return {wine, {program}, QString()};
    }
#endif
    return {program, {}, QString()};
}

UpdaterRun::UpdaterRun(QObject *parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    // The limit is a promise to the user (the updater had its full time): never early.
    m_limit.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(250);
    connect(&m_limit, &QTimer::timeout, this, [this] { end(LaunchResult::Outcome::StillRunning); });
    connect(&m_ticker, &QTimer::timeout, this, [this] { emit progress(m_clock.elapsed()); });
}

UpdaterRun::~UpdaterRun()
{
    if (m_process) {
        m_process->disconnect(this);
        abandon(m_process);
    }
}

void UpdaterRun::start(const QString &program, const QString &parameters, bool hidden, int limitMs,
                       const LaunchHooks &hooks)
{
    if (!m_process)
        begin(newProcess(program, parameters, &m_startError), hidden, limitMs, hooks);
}

void UpdaterRun::start(const QString &program, const QStringList &arguments, bool hidden, int limitMs,
                       const LaunchHooks &hooks)
{
    if (!m_process)
        begin(newProcess(program, arguments, &m_startError), hidden, limitMs, hooks);
}

void UpdaterRun::begin(QProcess *process, bool hidden, int limitMs, const LaunchHooks &hooks)
{
    if (!process) {
        // Nothing to start here (a Windows program without Wine): reported like any failed start.
        m_result = LaunchResult();
        m_result.error = m_startError;
        const LaunchResult result = m_result;
        QMetaObject::invokeMethod(this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
        return;
    }
    prepare(process, hidden, hooks);
    m_process = process;
    m_result = LaunchResult();
    connect(process, &QProcess::started, this, [this, started = hooks.started] {
        m_result.pid = m_process->processId();
        if (started)
            started(m_result.pid);
    });
    connect(process, &QProcess::finished, this, [this] { end(LaunchResult::Outcome::Finished); });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_result.error = m_process->errorString();
            end(LaunchResult::Outcome::NotStarted);
        }
    });
    m_clock.start();
    m_limit.start(limitMs);
    m_ticker.start();
    process->start();
}

void UpdaterRun::end(LaunchResult::Outcome outcome)
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    m_limit.stop();
    m_ticker.stop();
    process->disconnect(this);
    m_result.outcome = outcome;
    m_result.elapsedMs = m_clock.elapsed();
    if (outcome == LaunchResult::Outcome::Finished) {
        m_result.crashed = process->exitStatus() == QProcess::CrashExit;
        m_result.exitCode = process->exitCode();
    }
    if (outcome == LaunchResult::Outcome::StillRunning)
        abandon(process);
    else
        process->deleteLater();
    // A start that fails at once reports from inside start(); the caller hears it afterwards all the same.
    const LaunchResult result = m_result;
    QMetaObject::invokeMethod(this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
}
