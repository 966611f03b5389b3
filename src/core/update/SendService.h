#pragma once
// One send to a device, for the windows and quiltor-cli alike: the bank files built and
// written under the configuration's lock, then the check of what the updater is told,
// the updater's lock and document (network) or command line (serial, USB), the record
// of the send, the updater started and waited for, and the record finished with the
// outcome. The windows put a dialog in front of it, quiltor-cli its printed lines.

#include "ConfigurationLint.h"
#include "LaunchReport.h"
#include "Launcher.h"
#include "../model/Result.h"
#include "SendRecord.h"
#include "UpdaterDocument.h"
#include "WorkspaceLock.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// How long a lock is waited for, and how a refusal is worded.
struct LockWait
{
    int waitMs = kDefaultLockWaitMs;
    // A busy lock's message ends with "Try again when it has finished." (the windows: the
    // user can; quiltor-cli has waited already).
    bool tellRetry = false;
    // Told once, with the text naming the holder, when the wait begins.
    std::function<void(const QString &holder)> waiting;
};

// The bank files of a configuration as just built and written. The configuration stays
// locked as long as `lock` (or a copy of it) lives, so the set cannot change before it
// has been sent.
struct BuiltBanks
{
    struct File
    {
        QString name;
        qsizetype size = 0;
    };
    std::shared_ptr<WorkspaceLock> lock;
    int deviceVariant = 0;   // of the images they were written from
    QList<File> written;     // in the order written
};

// Locks `configFolder`, builds its images from the documents and writes the bank files of
// its device variant into its "bin" folder (the set replaced as a whole). The build command,
// update and the main window's send steps all go through here.
Result<BuiltBanks> buildBanksUnderLock(const QString &configFolder, const LockWait &wait);

enum class SendWay { Network, Serial, Usb };

struct SendRequest
{
    SendWay way = SendWay::Network;
    QString origin;            // "windows", "quiltor-cli": kept in the record
    QString programFolder;     // the updaters, their document and their lock
    QString masterFolder;      // the firmware images
    QString configFolder;
    bool firmware = true;
    bool readFirmware = true;
    bool configuration = true;
    bool readConfiguration = true;
    QString deviceAddress;     // network: the address checked, in canonical form
    QString port;              // serial, USB: the port's device path
    QString updater;           // serial, USB: the program; network: Ethernet_Update.exe beside its document
    // The banks just built for this send: their variant decides the updater's form and the
    // files named, and their lock is held until the updater has ended. Unset: the variant
    // is read from the configuration, and no lock of the configuration is held.
    std::optional<BuiltBanks> banks;
    LockWait updaterLock;      // network: the program folder's updater lock
    int limitMs = kUpdaterWaitLimitMs;
    int recordsKept = kDefaultSendRecordsKept;
    // The configuration's likely mistakes (lintConfiguration) stop a send of the configuration
    // until the user has seen them and chosen to send anyway.
    bool findingsAccepted = false;
};

// How a send ended once its updater was started (or failed to start).
struct SendReport
{
    SendOutcome outcome = SendOutcome::NotStarted;
    int exitCode = -1;
    QString message;           // the outcome as the user is told it
    QString program;
    QByteArray output;         // what the updater printed (its end, when long)
    bool recorded = false;
    QString recordFolder;
    QString recordError;       // when not recorded
};

// The files of the bank folder among `files` (an updater's instructions): those whose
// folder is the configuration's "bin" itself.
QStringList bankFilesAmong(const QStringList &files, const QString &configFolder);

class SendService : public QObject
{
    Q_OBJECT
public:
    explicit SendService(QObject *parent = nullptr);
    ~SendService() override;

    // Checks, locks, writes the updater's instructions, opens the record and starts the
    // updater. A failure stops the send before the updater was started and before
    // anything was recorded. Otherwise `finished` follows once, from the event loop.
    Status start(const SendRequest &request);
    bool isRunning() const;
    // Where the last start() that failed stopped.
    enum class Step { Busy, Findings, Check, UpdaterLock, Document, Record };
    Step refusedAt() const { return m_refusedAt; }
    // What stopped a send at Step::Findings: ask, then start again with findingsAccepted.
    const QList<ConfigurationFinding> &findings() const { return m_findings; }

    // The form of the network updater's document for `request` (its variant).
    static UpdaterForm formFor(const SendRequest &request);
    // The network updater's document for `request`, as it would be written.
    static QDomDocument updaterDocumentFor(const SendRequest &request);

signals:
    // Network: the updater's document is written at `path`.
    void documentWritten(const QString &path, UpdaterForm form);
    // The updater is about to start.
    void starting(const QString &program);
    // About every 250 ms while the updater runs.
    void progress(qint64 elapsedMs);
    // What the updater printed since the last time.
    void output(const QByteArray &more);
    void finished(const SendReport &report);

private:
    void ended(const LaunchResult &result);

    UpdaterRun *m_run = nullptr;
    std::unique_ptr<SendRecorder> m_recorder;
    std::shared_ptr<WorkspaceLock> m_updaterLock;
    std::shared_ptr<WorkspaceLock> m_bankLock;
    QString m_program;
    Step m_refusedAt = Step::Busy;
    QList<ConfigurationFinding> m_findings;
    int m_limitMs = kUpdaterWaitLimitMs;
    int m_recordsKept = kDefaultSendRecordsKept;
};
