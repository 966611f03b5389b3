#pragma once
// Locks that keep two runs, of the program or of quiltor-cli, from stepping on each
// other. Both kinds are lock files that name the process holding them; the windows and
// quiltor-cli take the same ones:
// - Configuration: "bin.lock" in a configuration folder. Held from building the bank
//   files until the update that sends them has ended, so a set being sent is never
//   replaced, and two builds never mix their files.
// - Updater: "Ethernet_Update.lock" in the program folder. Held from writing the
//   network updater's parameter document until that updater has ended, so an updater
//   never starts on another run's document (and another device's address).
// A lock stays held while the updater started under it runs, even when the run that
// took it has ended (killed, or its wait ran out): holdWhileRunning() names that
// process beside the lock file. A lock left by a process that has ended is taken over.
// Taking a lock this process already holds succeeds at once (the holds are counted).

#include <QString>

#include <functional>
#include <memory>

// A held lock; released when the last hold of it is destroyed.
class WorkspaceLock
{
public:
    enum class Kind { Configuration, Updater };

    ~WorkspaceLock();
    WorkspaceLock(const WorkspaceLock &) = delete;
    WorkspaceLock &operator=(const WorkspaceLock &) = delete;

    // Takes the lock of `kind` on `folder`, waiting at most `waitMs` (0: one try).
    // `waiting`, when given, is called once if the wait begins, with the text saying
    // who holds the lock. Null when the lock could not be taken; `reason` then says who
    // holds it and how long was waited (`busy` true), or that the lock file cannot be
    // made in the folder (`busy` false).
    static std::unique_ptr<WorkspaceLock> acquire(Kind kind, const QString &folder, int waitMs, QString *reason,
                                                  const std::function<void(const QString &)> &waiting = {},
                                                  bool *busy = nullptr);

    // Keeps the lock held, after this run has let it go, until process `pid` has ended.
    void holdWhileRunning(qint64 pid);

    // What a process started under `locks` runs first, before its program (`program`):
    // it names itself beside each lock as holdWhileRunning() does, so that there is no
    // moment, not even when this run is killed as it starts it, at which it runs
    // unnamed. Only calls that are safe between fork and exec. Empty where processes
    // are not started that way (Windows: holdWhileRunning after the start does it).
    static std::function<void()> namingInChild(std::initializer_list<const WorkspaceLock *> locks,
                                               const QString &program);

    const QString &path() const { return m_path; }

private:
    explicit WorkspaceLock(const QString &path);
    QString m_path;
};

QString configurationLockPath(const QString &configFolder);   // configFolder + "bin.lock"
QString updaterLockPath(const QString &programFolder);        // programFolder + "Ethernet_Update.lock"

// How long the windows wait for a lock before they say who holds it.
constexpr int kWindowLockWaitMs = 2000;
// How long a core function waits for a lock its caller did not take.
constexpr int kDefaultLockWaitMs = 150000;
