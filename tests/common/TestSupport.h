#pragma once
// Helpers for driving the real windows under the offscreen platform.

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Answers every message box that becomes active while it lives, recording the
// text and icon of each. Modal boxes block the test's call, so the answers are
// given from a polling timer.
class BoxAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~BoxAnswerer() override;

    // Answers for the next boxes, in order; when used up, `answer` from the constructor.
    void queue(QList<QMessageBox::StandardButton> answers) { m_queue = answers; }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    void poll();
    QTimer m_timer;
    QMessageBox::StandardButton m_default;
    QList<QMessageBox::StandardButton> m_queue;
};

// Runs `action` once, on the first modal widget (other than a message box) that
// becomes active after this call and whose class inherits `className` (empty: any).
// Use it to drive a dialog that a click opens with exec().
void onNextModal(const char *className, std::function<void(QWidget *)> action, int timeoutMs = 10000);

// Saves a picture of `w` as NAME.png into $QUILTOR_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget *w, const QString &name);

// Writes `bytes` to `path`, creating parent folders; fails the test's QVERIFY on error.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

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

// The child of `parent` with the object name `name` and type T. Windows are reached by
// the names of their controls, which the system's documents fix; a missing one stops the run.
template <class T = QWidget>
T *namedChild(const QObject *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return child;
}
