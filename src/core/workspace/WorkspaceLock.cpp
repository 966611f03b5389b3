#include "WorkspaceLock.h"

#include "FileSteps.h"
#include "ReadLimits.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>

#include <map>

#include <array>
#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

struct Held
{
    std::unique_ptr<QLockFile> file;
    int holds = 0;
};

// The locks this process holds, by path.
std::map<QString, Held> &heldLocks()
{
    static std::map<QString, Held> held;
    return held;
}

// The file beside a lock that names a process the lock is held for.
QString runnerPath(const QString &lockPath)
{
    return lockPath + QStringLiteral(".process");
}

// A process as the runner file names it: its id, when it started (so that an id used
// again by another process is not mistaken for it) and its program's name.
struct Runner
{
    qint64 pid = 0;
    QByteArray started;
    QString program;
};

#ifdef Q_OS_LINUX
// The start time of a process in clock ticks since boot (field 22 of /proc/PID/stat).
QByteArray startTimeOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

QString programOf(qint64 pid)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}
#elif defined(Q_OS_WIN)
QByteArray startTimeOf(qint64 pid)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return {};
    FILETIME created, exited, kernel, user;
    QByteArray out;
    if (GetProcessTimes(h, &created, &exited, &kernel, &user))
        out = QByteArray::number((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
    CloseHandle(h);
    return out;
}

QString programOf(qint64)
{
    return QString();
}
#else
QByteArray startTimeOf(qint64)
{
    return {};
}

QString programOf(qint64)
{
    return QString();
}
#endif

// Whether process `pid` exists and has not ended.
bool processExists(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
#ifdef Q_OS_LINUX
    // A zombie has ended; only its parent has not collected it yet (a parent busy elsewhere
    // would otherwise keep the lock held for as long as it does not look).
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(1024);
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && (line.at(close + 2) == 'Z' || line.at(close + 2) == 'X'))
            return false;
    }
#endif
    return true;
#endif
}

bool isRunning(const Runner &r)
{
    if (!processExists(r.pid))
        return false;
    // Where the start time can be read, a runner file must name it and it must match: an id
    // alone (a hand-made "1", or an id used again) names no process we started.
    const QByteArray now = startTimeOf(r.pid);
    return now.isEmpty() || now == r.started;
}

// Files a holder of the lock at `lockPath` may leave when it is killed while naming its updater:
// the temporary of the runner file (".bin.lock.process.*.tmp") and a child's own copy
// ("bin.lock.process.<pid>") before its rename. Called with the lock taken and no updater running
// under it, so nobody is writing them; a child's copy stays while its process still runs.
void removeRunnerLeftovers(const QString &lockPath)
{
    const QFileInfo runner(runnerPath(lockPath));
    const QDir folder = runner.absoluteDir();
    const QString name = runner.fileName();
    const QStringList found = folder.entryList({QLatin1Char('.') + name + QStringLiteral("*.tmp"), name + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : found) {
        if (!entry.startsWith(QLatin1Char('.'))) {
            bool number = false;
            const qint64 pid = QStringView(entry).mid(name.size() + 1).toLongLong(&number);
            if (!number || processExists(pid))
                continue;
        }
        QFile::remove(folder.filePath(entry));
    }
}

// The process the lock at `lockPath` is held for beyond its taker, when it still runs.
bool runnerStillRunning(const QString &lockPath, Runner *out)
{
    QByteArray bytes;
    if (readRegularFile(runnerPath(lockPath), 4096, &bytes, nullptr, Links::Refuse) != FileRead::Ok)
        return false;
    const QList<QByteArray> lines = bytes.split('\n');
    Runner r;
    r.pid = lines.value(0).toLongLong();
    r.started = lines.value(1);
    r.program = QString::fromUtf8(lines.value(2));
    if (!isRunning(r))
        return false;
    *out = r;
    return true;
}

QString holderText(WorkspaceLock::Kind kind, const QString &folder, const QString &program, qint64 pid,
                   const QString &host)
{
    const int text = kind == WorkspaceLock::Kind::Configuration ? StringId::ConfigurationBeingBuiltSent : StringId::UpdaterUseProcess;
    return Str(text).arg(QDir::toNativeSeparators(folder), program).arg(pid).arg(host);
}

// A lock file as QLockFile writes it: the process id, the program, the host, the machine's id.
// Read here rather than by QLockFile, within a lock's size and never through a link, so that
// what is planted at the name cannot make the reading wait or grow.
constexpr qint64 kMaxLockFileBytes = 4096;

struct LockInfo
{
    bool valid = false;
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray bytes;
};

LockInfo readLockInfo(const QString &path)
{
    LockInfo info;
    if (readRegularFile(path, kMaxLockFileBytes, &info.bytes, nullptr, Links::Refuse) != FileRead::Ok)
        return info;
    const QList<QByteArray> lines = info.bytes.split('\n');
    bool number = false;
    info.pid = lines.value(0).trimmed().toLongLong(&number);
    info.program = QString::fromUtf8(lines.value(1).trimmed());
    info.host = QString::fromUtf8(lines.value(2).trimmed());
    info.valid = number && info.pid > 0 && lines.size() >= 3;
    return info;
}

QString holderText(WorkspaceLock::Kind kind, const QString &folder, const LockInfo &info)
{
    const QString program = info.valid && !info.program.isEmpty() ? QFileInfo(info.program).fileName()
                                                                  : QStringLiteral("?");
    return holderText(kind, folder, program, info.valid ? info.pid : 0, info.host);
}

// Removes the entry at `path` by its name: a file or a link, or an empty folder; nothing
// is followed and a folder with something in it stays.
bool removeName(const QString &path)
{
#ifdef Q_OS_WIN
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return DeleteFileW(name.c_str()) || RemoveDirectoryW(name.c_str());
#else
    const QByteArray name = QFile::encodeName(path);
    return ::unlink(name.constData()) == 0 || ::rmdir(name.constData()) == 0;
#endif
}

// What stands at a lock's name when it cannot be a lock file: a link (dangling, or to a
// device or a FIFO, which QLockFile would open and wait on or read without end), a FIFO, a
// device, a folder, or a file far larger than any lock.
enum class LockName { Free, Lock, NotALock, Folder };

LockName lookAtLockName(const QString &path)
{
    if (isLink(path))
        return LockName::NotALock;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.exists())
        return LockName::Free;
    if (info.isDir())
        return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 ? LockName::NotALock
                 : LockName::Folder;
    return info.isFile() && info.size() <= kMaxLockFileBytes ? LockName::Lock : LockName::NotALock;
#else
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return LockName::Free;
    if (S_ISDIR(st.st_mode))
        return QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                 ? LockName::NotALock
                 : LockName::Folder;
    return S_ISREG(st.st_mode) && st.st_size <= kMaxLockFileBytes ? LockName::Lock : LockName::NotALock;
#endif
}

// Clears what is at the lock's name (and at the name of its remover lock) when it cannot be
// a lock, so that the lock can be taken. One remover at a time, as QLockFile does for stale
// locks, and only after looking again under the remover: a lock made meanwhile stays. False,
// with the reason, when a folder with something in it is there.
bool clearLockName(const QString &path, QString *reason)
{
    const QString remover = path + QStringLiteral(".rmlock");
    if (lookAtLockName(remover) == LockName::NotALock)
        removeName(remover);
    switch (lookAtLockName(path)) {
    case LockName::Free:
    case LockName::Lock:
        return true;
    case LockName::Folder:
        if (reason)
            *reason = Str(StringId::NotLockFileFolder).arg(QDir::toNativeSeparators(path));
        return false;
    case LockName::NotALock:
        break;
    }
    QLockFile rmlock(remover);
    if (rmlock.tryLock(0) && lookAtLockName(path) == LockName::NotALock)
        removeName(path);
    return true;
}

// A lock of this computer whose process has ended, however QLockFile judges it (it keeps a
// lock whose machine id or last line it cannot match). Removed under the remover lock when the
// file still says the same; true when it was.
bool removeDeadLock(const QString &path, const LockInfo &info)
{
    // An id used again by another process keeps the lock looking held (QLockFile's own judgement,
    // which compares programs, still frees it): a live holder is never mistaken for a dead one.
    if (!info.valid || info.host != lockHostName() || processExists(info.pid))
        return false;
    QLockFile rmlock(path + QStringLiteral(".rmlock"));
    return rmlock.tryLock(0) && readLockInfo(path).bytes == info.bytes && QFile::remove(path);
}

// A lock file that names no process: its taker was killed between creating it and
// writing into it. No process will ever be found dead to free it, so once it is older
// than that moment can last it is removed (one remover at a time, as QLockFile does
// for stale locks). True when it was removed.
bool removeNamelessLock(const QString &path)
{
    constexpr qint64 kWritingMs = 5000;
    auto nameless = [&path] {
        if (lookAtLockName(path) != LockName::Lock || readLockInfo(path).valid)
            return false;
        const QFileInfo info(path);
        return qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) > kWritingMs;
    };
    if (!nameless())
        return false;
    QLockFile remover(path + QStringLiteral(".rmlock"));
    return remover.tryLock(0) && nameless() && QFile::remove(path);
}

// Whether the disk holding `folder` is full: the reason a lock file cannot be written there
// most often has, and one the user can act on.
bool diskFullAt(const QString &folder)
{
#ifndef Q_OS_WIN
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail == 0)
        return true;
#endif
    bool full = false;
    const QString probe = joinPath(folder, uniqueName(QStringLiteral(".quiltor-space")));
    if (writeNewFile(probe, QByteArray(512, '\0'), true, nullptr, &full))
        QFile::remove(probe);
    return full;
}

} // namespace

QString lockHostName()
{
#ifdef Q_OS_WIN
    // QLockFile's choice on Windows: the computer's name, not its host name (which may need name resolution).
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    if (!name.isEmpty())
        return name;
#endif
    return QSysInfo::machineHostName();
}

QString configurationLockPath(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("bin.lock"));
}

QString updaterLockPath(const QString &programFolder)
{
    return joinPath(programFolder, QStringLiteral("Ethernet_Update.lock"));
}

WorkspaceLock::WorkspaceLock(const QString &path)
    : m_path(path)
{
}

WorkspaceLock::~WorkspaceLock()
{
    auto &held = heldLocks();
    const auto it = held.find(m_path);
    if (it == held.end() || --it->second.holds > 0)
        return;
    Runner runner;
    if (!runnerStillRunning(m_path, &runner))
        QFile::remove(runnerPath(m_path));
    held.erase(it);   // the QLockFile removes its file
}

void WorkspaceLock::holdWhileRunning(qint64 pid)
{
    const QByteArray text = QByteArray::number(pid) + '\n' + startTimeOf(pid) + '\n' + programOf(pid).toUtf8() + '\n';
    saveFileAtomically(runnerPath(m_path), text, nullptr);
}

std::function<void()> WorkspaceLock::namingInChild(std::initializer_list<const WorkspaceLock *> locks,
                                                   const QString &program)
{
#ifdef Q_OS_WIN
    Q_UNUSED(locks);
    Q_UNUSED(program);
    return {};
#else
    // Everything the child needs is laid out here, in the parent: the child only copies
    // bytes and calls open, read, write, rename and close.
    struct Naming
    {
        std::array<std::array<char, 4096>, 2> paths {};
        int count = 0;
        std::array<char, 256> program {};
    };
    Naming n;
    for (const WorkspaceLock *lock : locks) {
        if (!lock || n.count == int(n.paths.size()))
            continue;
        const QByteArray path = QFile::encodeName(runnerPath(lock->path()));
        if (path.size() + 24 >= qsizetype(n.paths[0].size()))
            continue;
        std::memcpy(n.paths[n.count++].data(), path.constData(), size_t(path.size()));
    }
    const QByteArray name = QFileInfo(program).fileName().toUtf8().left(int(n.program.size()) - 1);
    std::memcpy(n.program.data(), name.constData(), size_t(name.size()));
    return [n] {
        auto appendNumber = [](char *out, size_t at, long long v) {
            char digits[24];
            int d = 0;
            do {
                digits[d++] = char('0' + v % 10);
                v /= 10;
            } while (v > 0 && d < 24);
            while (d > 0)
                out[at++] = digits[--d];
            return at;
        };
        char text[512];
        size_t len = appendNumber(text, 0, ::getpid());
        text[len++] = '\n';
        // The start time: field 22 of /proc/self/stat, the 20th after the name in parentheses.
        char stat[1024];
        const int statFd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
        const ssize_t statLen = statFd >= 0 ? ::read(statFd, stat, sizeof stat - 1) : -1;
        if (statFd >= 0)
            ::close(statFd);
        if (statLen > 0) {
            stat[statLen] = '\0';
            const char *p = std::strrchr(stat, ')');
            for (int field = 0; p && field < 20; ++field)
                p = std::strchr(p + 1, ' ');
            if (p) {
                ++p;
                while (*p && *p != ' ' && len < 100)
                    text[len++] = *p++;
            }
        }
        text[len++] = '\n';
        for (size_t i = 0; n.program[i] && len < sizeof text - 2; ++i)
            text[len++] = n.program[i];
        text[len++] = '\n';
        for (int i = 0; i < n.count; ++i) {
            char temp[4096 + 32];
            const size_t pathLen = std::strlen(n.paths[i].data());
            std::memcpy(temp, n.paths[i].data(), pathLen);
            temp[pathLen] = '.';
            const size_t end = appendNumber(temp, pathLen + 1, ::getpid());
            temp[end] = '\0';
            const int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            const bool whole = ::write(fd, text, len) == ssize_t(len);
            if (::close(fd) == 0 && whole)
                ::rename(temp, n.paths[i].data());
            else
                ::unlink(temp);
        }
    };
#endif
}

std::unique_ptr<WorkspaceLock> WorkspaceLock::acquire(Kind kind, const QString &folder, int waitMs, QString *reason,
                                                      const std::function<void(const QString &)> &waiting, bool *busy)
{
    if (busy)
        *busy = false;
    const QString path = QFileInfo(kind == Kind::Configuration ? configurationLockPath(folder)
                                                               : updaterLockPath(folder))
                             .absoluteFilePath();
    auto &held = heldLocks();
    if (const auto it = held.find(path); it != held.end()) {
        ++it->second.holds;
        return std::unique_ptr<WorkspaceLock>(new WorkspaceLock(path));
    }

    auto file = std::make_unique<QLockFile>(path);
    // Only a holder that has ended leaves a stale lock; an update may hold one for minutes.
    file->setStaleLockTime(0);
    const QDeadlineTimer deadline(waitMs);
    QString holder;
    bool announced = false;
    for (;;) {
        if (!clearLockName(path, reason))
            return nullptr;
        if (file->tryLock(0)) {
            Runner runner;
            if (!runnerStillRunning(path, &runner)) {
                QFile::remove(runnerPath(path));
                removeRunnerLeftovers(path);
                break;
            }
            // Free, but an updater started under it still runs.
            file->unlock();
            holder = holderText(kind, folder, runner.program.isEmpty() ? QStringLiteral("?") : runner.program,
                                runner.pid, lockHostName());
        } else if (file->error() == QLockFile::LockFailedError) {
            const LockInfo info = readLockInfo(path);
            if (removeDeadLock(path, info) || removeNamelessLock(path))
                continue;
            // Something that is no lock and could not be cleared (yet) is named as such, not as a holder.
            holder = lookAtLockName(path) == LockName::Lock ? holderText(kind, folder, info)
                                                            : Str(StringId::NotLockFileFolder).arg(QDir::toNativeSeparators(path));
        } else {
            if (reason)
                *reason = diskFullAt(QFileInfo(path).absolutePath()) ? Str(StringId::LockFileCannotCreatedDisk).arg(QDir::toNativeSeparators(path))
                                                                     : Str(StringId::LockFileCannotCreated).arg(QDir::toNativeSeparators(path));
            return nullptr;
        }
        if (deadline.hasExpired()) {
            if (reason)
                *reason = holder + QLatin1Char(' ') + Str(StringId::DidNotFinishWithin).arg((waitMs + 999) / 1000);
            if (busy)
                *busy = true;
            return nullptr;
        }
        if (waiting && !announced) {
            waiting(holder);
            announced = true;
        }
        QThread::msleep(quint64(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
    held.emplace(path, Held {std::move(file), 1});
    return std::unique_ptr<WorkspaceLock>(new WorkspaceLock(path));
}
