/*
 * Implements the writers' file-system steps with Win32 or POSIX calls. writeNewFile creates its
 * file exclusively and removes it on any later failure. renameOver replaces a name and
 * exchangePaths swaps two names, each in one system call. linkOrCopy falls back from a hard link
 * to a recreated link or a byte copy, and removeTree descends folder by folder without following
 * links. Every failing step reports the system's error text through the optional reason pointer.
 */
#include "FileSteps.h"

#include "FaultPoints.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Wide strings with backslashes, as the W functions take them.
std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

bool isDiskFullError(DWORD e)
{
    return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL;
}
#else
// Encodes the path in the local 8-bit file name encoding, as QFile does.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Both running out of space and exceeding a quota count as a full disk.
bool isDiskFullError(int e)
{
    return e == ENOSPC || e == EDQUOT;
}
#endif

// Every reason output is optional: a null pointer drops the text.
void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

// CREATE_NEW and O_CREAT|O_EXCL both fail when anything, a dangling link included, exists at path.
// Once the file exists, every failure removes it again, so no partial file stays behind.
bool writeNewFile(const QString &path, const QByteArray &bytes, bool sync, QString *reason, bool *diskFull)
{
    if (diskFull)
        *diskFull = false;
#ifdef Q_OS_WIN
    const std::wstring name = native(path);
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        setReason(reason, qt_error_string(int(GetLastError())));
        return false;
    }
    auto fail = [&](DWORD e) {
        CloseHandle(h);
        DeleteFileW(name.c_str());
        setReason(reason, qt_error_string(int(e)));
        if (diskFull)
            *diskFull = isDiskFullError(e);
        return false;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD length, so at most 1 MiB goes per call; a 3 MiB buffer takes
        // three calls.
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes.constData() + done, chunk, &written, nullptr))
            return fail(GetLastError());
        // A write of zero bytes would loop forever, so it becomes a failure.
        if (written == 0)
            return fail(ERROR_WRITE_FAULT);
        done += written;
    }
    if (sync && !FlushFileBuffers(h))
        return fail(GetLastError());
    // The handle is gone whether or not CloseHandle succeeds, so this path only deletes the file,
    // and diskFull stays false.
    if (!CloseHandle(h)) {
        const DWORD e = GetLastError();
        DeleteFileW(name.c_str());
        setReason(reason, qt_error_string(int(e)));
        return false;
    }
    return true;
#else
    const QByteArray name = native(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        setReason(reason, qt_error_string(errno));
        return false;
    }
    auto fail = [&](int e, bool closeIt) {
        if (closeIt)
            ::close(fd);
        ::unlink(name.constData());
        setReason(reason, qt_error_string(e));
        if (diskFull)
            *diskFull = isDiskFullError(e);
        return false;
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // An interrupted write wrote nothing and is retried.
            if (errno == EINTR)
                continue;
            return fail(errno, true);
        }
        if (n == 0)
            return fail(EIO, true);
        done += n;
    }
    if (sync && ::fsync(fd) != 0)
        return fail(errno, true);
    // A failed close still unlinks the file, but fail is told not to close the descriptor again.
    if (::close(fd) != 0)
        return fail(errno, false);
    return true;
#endif
}

// Windows retries only access-denied and sharing-violation errors, 20 ms apart: 51 tries with 50
// waits, about one second in all. Neither branch allows a copy, so a move across volumes or file
// systems fails.
bool renameOver(const QString &from, const QString &to, QString *reason)
{
#ifdef Q_OS_WIN
    // While another process has the file open (a second run reading it, a virus scanner, the search
    // indexer) Windows refuses to replace it. Such holds last moments: they are waited out, up to a second.
    for (int attempt = 0; !MoveFileExW(native(from).c_str(), native(to).c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
         ++attempt) {
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 50) {
            setReason(reason, qt_error_string(int(error)));
            return false;
        }
        Sleep(20);
    }
#else
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        setReason(reason, qt_error_string(errno));
        return false;
    }
#endif
    return true;
}

// Only Linux builds that define RENAME_EXCHANGE can swap. EINVAL, ENOSYS and ENOTSUP map to
// Unsupported; any other error is Failed with a reason.
ExchangeResult exchangePaths(const QString &a, const QString &b, QString *reason)
{
    if (faultSwitch("no-rename-exchange"))
        return ExchangeResult::Unsupported;
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    if (::renameat2(AT_FDCWD, native(a).constData(), AT_FDCWD, native(b).constData(), RENAME_EXCHANGE) == 0)
        return ExchangeResult::Done;
    const int e = errno;
    if (e == EINVAL || e == ENOSYS || e == ENOTSUP)
        return ExchangeResult::Unsupported;
    setReason(reason, qt_error_string(e));
    return ExchangeResult::Failed;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    Q_UNUSED(reason);
    return ExchangeResult::Unsupported;
#endif
}

#ifdef Q_OS_WIN
// Symbolic links, junctions or mount points and the Linux subsystem's links count as links; any
// other reparse tag does not.
bool isLinkReparseTag(unsigned long tag)
{
    constexpr unsigned long kLinuxSubsystemLink = 0xA000001DUL;   // IO_REPARSE_TAG_LX_SYMLINK
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == kLinuxSubsystemLink;
}
#endif

bool isLink(const QString &path)
{
#ifdef Q_OS_WIN
    // The reparse point's tag tells a link (symbolic, junction or mount point, the Linux
    // subsystem's link) from a file kept elsewhere by a cloud client, which is a file here.
    WIN32_FIND_DATAW data;
    // FindFirstFileW describes the entry itself rather than its target, and for a reparse point
    // dwReserved0 holds the tag. A missing path is no link.
    const HANDLE h = FindFirstFileW(native(path).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkReparseTag(data.dwReserved0);
#else
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

bool linkOrCopy(const QString &from, const QString &to, QString *reason)
{
#ifdef Q_OS_WIN
    // Windows tries a hard link first; if from is a link, a new link to the same target is made
    // instead; otherwise the file is copied, and TRUE makes the copy fail when to exists.
    if (CreateHardLinkW(native(to).c_str(), native(from).c_str(), nullptr))
        return true;
    if (isLink(from)) {
        if (QFile::link(QFileInfo(from).symLinkTarget(), to))
            return true;
        setReason(reason, qt_error_string(int(GetLastError())));
        return false;
    }
    if (CopyFileW(native(from).c_str(), native(to).c_str(), TRUE))
        return true;
    setReason(reason, qt_error_string(int(GetLastError())));
    return false;
#else
    // On Linux link() links a symbolic link itself, never its target.
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    const int e = errno;
    // Only these three errors lead to the fallbacks; any other error, such as an existing to, is
    // reported as it stands.
    if (e != EPERM && e != EOPNOTSUPP && e != EMLINK) {
        setReason(reason, qt_error_string(e));
        return false;
    }
    struct stat st;
    if (::lstat(native(from).constData(), &st) != 0) {
        setReason(reason, qt_error_string(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        // A link's st_size is the length of its target; a size of 0 falls back to a 4096-byte
        // buffer. readlink adds no terminator, so only n bytes are used.
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(native(from).constData(), target.data(), size_t(target.size()));
        if (n < 0 || ::symlink(QByteArray(target.constData(), n).constData(), native(to).constData()) != 0) {
            setReason(reason, qt_error_string(errno));
            return false;
        }
        return true;
    }
    // Folders and special files are not copied; the original link error is reported.
    if (!S_ISREG(st.st_mode)) {
        setReason(reason, qt_error_string(e));
        return false;
    }
    // O_NOFOLLOW makes the open fail if from has become a link since lstat.
    const int fd = ::open(native(from).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, qt_error_string(errno));
        return false;
    }
    QFile in;
    // AutoCloseHandle gives fd to QFile, which closes it when in is destroyed; only a failed open
    // closes it here.
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setReason(reason, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        setReason(reason, in.errorString());
        return false;
    }
    // The copy goes through writeNewFile's exclusive create without sync, so an existing to also
    // fails here.
    return writeNewFile(to, bytes, false, reason);
#endif
}

#ifndef Q_OS_WIN
namespace {

// Deeper than any folder the program makes; a tree deeper still is left (one descriptor per level).
constexpr int kMaxRemoveDepth = 64;

// Removes `name` in the folder `dirfd`: a file or a link by its name, a folder by what is
// in it first. Every folder is opened with O_NOFOLLOW, relative to the one above it, so a
// folder swapped for a link at any moment is removed as a link, never entered.
bool removeAt(int dirfd, const char *name, int depth)
{
    // A file or link goes with this first unlinkat; a name already gone counts as removed.
    if (::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT)
        return true;
    // Only EISDIR or EPERM suggest a folder; any other error stops here.
    if (errno != EISDIR && errno != EPERM)
        return false;
    // The top name has depth 0, so 65 levels are emptied; anything deeper makes the removal report
    // false.
    if (depth > kMaxRemoveDepth)
        return false;
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)   // no folder (any longer): the name goes
            return ::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT;
        return errno == ENOENT;
    }
    // On success, fdopendir takes over fd and closedir later closes it.
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // The names first, then the removals: a folder read while it changes may skip entries.
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    bool ok = true;
    // Each child is tried even after a failure, and ok keeps any failure.
    for (const QByteArray &child : std::as_const(names))
        ok = removeAt(::dirfd(dir), child.constData(), depth + 1) && ok;
    ::closedir(dir);
    // The folder goes last; if it has already vanished, the children's result stands.
    return ::unlinkat(dirfd, name, AT_REMOVEDIR) == 0 ? ok : (errno == ENOENT && ok);
}

} // namespace
#endif

// An empty path is refused. Windows checks each entry for a link before descending with
// QDirIterator; POSIX opens the parent folder and passes the last name to removeAt.
bool removeTree(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    if (isLink(path)) {
        const std::wstring name = native(path);
        // A folder link or junction needs RemoveDirectoryW and a file link needs DeleteFileW;
        // trying both covers either kind.
        return DeleteFileW(name.c_str()) || RemoveDirectoryW(name.c_str());
    }
    const QFileInfo info(path);
    // Nothing there counts as removed.
    if (!info.exists())
        return true;
    if (!info.isDir())
        return QFile::remove(path);
    bool ok = true;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        ok = removeTree(it.next()) && ok;
    return QDir().rmdir(path) && ok;
#else
    // The folder holding `path` is the caller's; from there down nothing is followed.
    const QFileInfo info(path);
    const QByteArray name = native(info.fileName());
    // Example: "/tmp/x/" has an empty last name and is refused, as are "." and "..", so the parent
    // folder itself is never removed through such a name.
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    const int parent = ::open(native(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A missing parent means there is nothing to remove.
    if (parent < 0)
        return errno == ENOENT;
    const bool ok = removeAt(parent, name.constData(), 0);
    ::close(parent);
    return ok;
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    // An fsync on the folder's own descriptor commits its entries; on Windows nothing is done.
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

QString uniqueName(const QString &stem)
{
    // The 64-bit value is padded with zeros to 16 hex digits, so stem "data" may give
    // "data.0000000000000a3f".
    return stem + QLatin1Char('.')
         + QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString joinPath(const QString &folder, const QString &name)
{
    QString f = folder;
    // Example: "a/b//" becomes "a/b" and joins to "a/b/name" on POSIX; the loop stops at one
    // character, so a lone separator is kept.
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QDir::separator())))
        f.chop(1);
    return f + QDir::separator() + name;
}
