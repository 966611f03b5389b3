#pragma once
// Helpers of the test programs: files, read-only and full file systems, processes. A program that links the
// widgets also gets the helpers for driving windows (WindowTestSupport.h), as QtTest itself adds its widget
// helpers when QT_WIDGETS_LIB is defined.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes `bytes` to `path`, creating parent folders; fails the test's QVERIFY on error.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// Makes a FIFO at `path`; false where the system keeps none among its files (Windows).
bool makeFifo(const QString &path);

// Makes a file or folder read-only for the life of the guard, for root as well:
// permissions alone do not stop root, so on Linux the immutable attribute is set too.
// `active()` is false when neither could be applied (the test should then skip).
class ReadOnlyGuard
{
public:
    explicit ReadOnlyGuard(const QString &path);
    ~ReadOnlyGuard();
    bool active() const { return m_active; }
    ReadOnlyGuard(const ReadOnlyGuard &) = delete;
    ReadOnlyGuard &operator=(const ReadOnlyGuard &) = delete;

private:
    QString m_path;
    bool m_active = false;
    bool m_immutable = false;
    int m_oldPermissions = 0;
};

// A small real file system mounted for the life of the guard at a folder of its own, to
// run writers on a disk that fills up: a tmpfs, or ext4 on a loop device. Needs the right
// to mount (root here); `reason()` says why it could not be mounted (the test then skips).
class SmallFileSystem
{
public:
    enum class Kind { Tmpfs, Ext4 };
    explicit SmallFileSystem(Kind kind = Kind::Tmpfs, int kilobytes = 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_mountPoint; }
    // Fills the file system until not one more byte fits but `leaveBytes` (room for a lock
    // file, say); false when it could not.
    bool fill(qint64 leaveBytes = 0);
    // Frees what fill() took.
    void release();

private:
    QString m_base;         // folder holding the mount point (and the ext4 image)
    QString m_mountPoint;
    QString m_reason;
    bool m_mounted = false;
};

// A program run to its end: exit code (-1 when it crashed or did not finish), standard output and error.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray rawOut;   // standard output as the bytes printed
};
CliRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000);
// The quiltor-cli of this build.
QString cliPath();

// Whether the process `pid` exists and has not ended (a zombie has ended).
bool processRunning(qint64 pid);
// Asks the process `pid` to end (SIGTERM; on Windows it is terminated).
void endProcess(qint64 pid);
// Gives the file `target` a second name, `link` (a hard link).
bool makeHardLink(const QString &target, const QString &link);

#ifdef QT_WIDGETS_LIB
#include "WindowTestSupport.h"
#endif
