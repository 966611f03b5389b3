/*
 * Test helpers that write and read files, make FIFOs and hard links, run a program under a time
 * limit, and check or end processes by id. ReadOnlyGuard strips the write bits from a path and, on
 * Linux, adds the immutable flag only when the path still proves writable. Its destructor undoes
 * both, clearing the flag before restoring the permissions. SmallFileSystem mounts a tmpfs, or an
 * ext4 image on a loop device, below a temporary folder that it removes when destroyed. fill()
 * only works after a successful mount, and release() deletes the filler files that fill() leaves
 * behind.
 */
#include "TestSupport.h"

#include <QProcess>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The result of mkpath is not checked; a parent folder that cannot be made shows up as the
    // open below failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, counts as failure just like a failed open.
    return f.write(bytes) == bytes.size();
}

bool makeFifo(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    // Mode 0600 gives only the owner read and write. Any existing entry at `path` makes mkfifo
    // fail, so the result is then false.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which callers cannot tell apart from an
    // empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {
#ifdef Q_OS_LINUX
bool setImmutable(const QString &path, bool on)
{
    // The descriptor is opened read-only and non-blocking, so no write permission is needed to
    // reach it. That matters because the guard has already stripped the write bits by the time
    // this runs.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    // This is a read-modify-write: the current flags are fetched first so that only
    // FS_IMMUTABLE_FL changes and every other attribute is kept. A file system without these flags
    // fails the ioctl and leaves `ok` false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
#endif

// Whether a new file can be created in `folder` (or `path` opened for writing when it is a file).
bool writable(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir()) {
        // A folder is tested by really creating a file in it, since permission bits do not show
        // whether root can write past them. The probe is removed again, so the folder is left as
        // it was found.
        QFile probe(QDir(path).filePath(QStringLiteral(".quiltor-probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }
    QFile f(path);
    // Append is used so that opening for writing does not truncate the file. The QFile destructor
    // closes it again.
    return f.open(QIODevice::ReadWrite | QIODevice::Append);
}
} // namespace

ReadOnlyGuard::ReadOnlyGuard(const QString &path)
    : m_path(path)
{
    // The old permissions are kept as a plain int so that the destructor can restore exactly the
    // bits that were there.
    m_oldPermissions = int(QFile::permissions(path));
    // Folders keep their execute bits so that their entries can still be listed and reached. Files
    // keep only their read bits.
    QFile::setPermissions(path, QFileInfo(path).isDir()
                                    ? (QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther)
                                    : (QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
#ifdef Q_OS_LINUX
    // The immutable flag is tried only when the permissions alone did not stop writing, as for
    // root. `m_immutable` records success, so the destructor clears only a flag this guard set.
    if (writable(path))
        m_immutable = setImmutable(path, true);
#endif
    // `active()` reflects the outcome, checked again, and not the calls made. It stays false when
    // the path is still writable after both steps, for example as root off Linux.
    m_active = !writable(path);
}

ReadOnlyGuard::~ReadOnlyGuard()
{
#ifdef Q_OS_LINUX
    // The flag is cleared before the permissions are restored, because an immutable file refuses
    // permission changes.
    if (m_immutable)
        setImmutable(m_path, false);
#endif
    QFile::setPermissions(m_path, QFileDevice::Permissions(m_oldPermissions));
}

CliRun runProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    // A program that cannot start makes waitForFinished return false, so it is reported the same
    // way as one that ran past the time limit.
    p.start(program, args);
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waiting after kill lets the child end before the QProcess goes out of scope.
        p.waitForFinished();
        r.err = QStringLiteral("<did not finish>");
        return r;
    }
    // A crash yields -1 even though exitCode() holds a value, so a signal is never mistaken for a
    // normal exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The raw bytes are kept beside `out` so tests can check output that is not valid UTF-8, whose
    // bytes would be replaced in the decoded text.
    r.rawOut = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.rawOut);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString cliPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli.exe");
#else
    return QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli");
#endif
}

bool processRunning(qint64 pid)
{
#ifdef Q_OS_WIN
    // The limited query right is enough for GetExitCodeProcess. A pid that cannot be opened counts
    // as not running.
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself hold ')' or blanks, so the last ')' is searched
    // for; the state letter lies two bytes past it. Example: "123 (sh) S 1 ..." has its last ')'
    // at index 7, so the state is 'S' at index 9.
    const qsizetype close = line.lastIndexOf(')');
    // A zombie ('Z') has ended but not yet been reaped, so it counts as not running.
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
#endif
}

void endProcess(qint64 pid)
{
#ifdef Q_OS_WIN
    if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        // The process is ended at once with exit code 1. When OpenProcess fails, nothing happens
        // and nothing is reported.
        TerminateProcess(h, 1);
        CloseHandle(h);
    }
#else
    ::kill(pid_t(pid), SIGTERM);
#endif
}

bool makeHardLink(const QString &target, const QString &link)
{
#ifdef Q_OS_WIN
    // The argument order differs between the platforms. CreateHardLinkW takes the new name first,
    // while link() takes the existing target first.
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(target).utf16()), nullptr);
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

SmallFileSystem::SmallFileSystem(Kind kind, int kilobytes)
{
#ifdef Q_OS_LINUX
    // Auto-remove is turned off because the folder must outlive this local object. The destructor
    // removes `m_base` only after unmounting.
    QTemporaryDir base;
    base.setAutoRemove(false);
    m_base = base.path();
    m_mountPoint = QDir(m_base).filePath(QStringLiteral("fs"));
    QDir().mkpath(m_mountPoint);
    const QByteArray target = QFile::encodeName(m_mountPoint);
    if (kind == Kind::Tmpfs) {
        // The size is given in kilobytes; for example, 1024 gives "size=1024k".
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        // mount(2) needs the privilege to mount. On failure, the errno text is kept in `m_reason`
        // so that the test can skip with it.
        if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_reason = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
        return;
    }
    // mkfs.ext4 usually lives in an sbin folder, which is often missing from an ordinary PATH, so
    // those folders are searched as well.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), {"/usr/sbin", "/sbin"});
    const QString mount = QStandardPaths::findExecutable(QStringLiteral("mount"));
    if (mkfs.isEmpty() || mount.isEmpty()) {
        m_reason = QStringLiteral("mkfs.ext4 or mount is not installed");
        return;
    }
    const QString image = QDir(m_base).filePath(QStringLiteral("fs.img"));
    QFile img(image);
    // The image is sized to the whole file system. The size is computed in qint64, so for example
    // 1024 kB gives 1048576 bytes without int overflow.
    if (!img.open(QIODevice::WriteOnly) || !img.resize(qint64(kilobytes) * 1024)) {
        m_reason = QStringLiteral("the image of the ext4 file system cannot be made");
        return;
    }
    img.close();
    QProcess p;
    // `-F` makes mkfs format a plain file rather than refuse a non-block device, and `-q` keeps it
    // quiet.
    p.start(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), image});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_reason = QStringLiteral("mkfs.ext4 failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError()));
        return;
    }
    // The "loop" option has mount attach the image to a loop device of its own.
    p.start(mount, {QStringLiteral("-o"), QStringLiteral("loop"), image, m_mountPoint});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_reason = QStringLiteral("an ext4 loop mount is not possible here: %1")
                       .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return;
    }
    // `m_mounted` is set only after a successful mount, so the destructor unmounts only what was
    // actually mounted.
    m_mounted = true;
#else
    Q_UNUSED(kind);
    Q_UNUSED(kilobytes);
    m_reason = QStringLiteral("file systems are mounted by the tests on Linux only");
#endif
}

SmallFileSystem::~SmallFileSystem()
{
#ifdef Q_OS_LINUX
    if (m_mounted) {
        // A loop device is released with the last unmount (mount -o loop sets autoclear).
        if (::umount2(QFile::encodeName(m_mountPoint).constData(), 0) != 0)
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
#endif
    // `m_base` is set only on Linux. It is removed even when mounting failed, which also takes
    // away the ext4 image.
    if (!m_base.isEmpty())
        QDir(m_base).removeRecursively();
}

bool SmallFileSystem::fill(qint64 leaveBytes)
{
    // Filling needs a mounted file system. Without one the call fails at once and writes nothing.
    if (!m_mounted)
        return false;
    // The room to leave is taken first by a spare file, which goes once the rest is full.
    const QString spare = QDir(m_mountPoint).filePath(QStringLiteral(".filler-spare"));
    // The spare file is written and flushed before any filler, so its blocks are already taken
    // when the fillers run the disk full.
    if (leaveBytes > 0) {
        QFile f(spare);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(int(leaveBytes), 's')) != leaveBytes || !f.flush())
            return false;
    }
    // The destructor runs on every return, so the spare goes whether filling worked or not,
    // leaving about `leaveBytes` free. With no spare file written, the remove simply does nothing.
    struct RemoveSpare
    {
        QString path;
        ~RemoveSpare() { QFile::remove(path); }
    } removeSpare {spare};
    // Large pieces first, then ever smaller ones, until not even one byte fits.
    for (int i = 0;; ++i) {
        QFile f(QDir(m_mountPoint).filePath(QStringLiteral(".filler%1").arg(i)));
        // The file is unbuffered so each write reaches the file system at once and a short write
        // shows up at once.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return i > 0;
        // The chunk starts at 64 KiB and is halved after each failed write, down to one byte. With
        // about 100 KiB free: 64 fits, 64 fails, 32 fits, 32, 16 and 8 fail, 4 fits, then 4, 2 and
        // 1 fail, ending the loop.
        qint64 chunk = 64 * 1024;
        qint64 written = 0;
        while (chunk > 0) {
            const QByteArray bytes(int(chunk), 'f');
            // A partial write counts as failed. Its bytes may stay in the file but are not added
            // to `written`, and only whether `written` is zero matters below.
            if (f.write(bytes) == chunk)
                written += chunk;
            else
                chunk /= 2;
        }
        f.close();
        // A file that took nothing means not even one byte fits any more, so the file system is
        // full.
        if (written == 0)
            return true;
    }
}

void SmallFileSystem::release()
{
    // The Hidden filter is needed because the filler names start with a dot. Every match goes,
    // including fillers left from an earlier fill().
    const QStringList fillers = QDir(m_mountPoint).entryList({QStringLiteral(".filler*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : fillers)
        QFile::remove(QDir(m_mountPoint).filePath(name));
}
