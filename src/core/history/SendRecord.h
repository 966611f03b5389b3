#pragma once
// The record of every send: what was handed to an updater and what became of it, kept
// in the configuration's "history" folder, one folder per send named by its UTC time:
//
//   history/2025-03-14T09-26-53.120Z/
//     send.json                the summary (time, way, target, updater, outcome)
//     ParGen.xml var.xml EnableFunctions.xml   the documents as they were (a missing one is absent)
//     bin/*.bin                the bank files sent
//     Ethernet_Update.xml      the network updater's document, or
//     command-line.txt         the serial or USB updater's command line
//     output.txt               what the updater printed
//
// A record appears whole or not at all: it is written into a hidden folder beside the
// others and renamed into place once every file is on disk. The oldest records are
// removed beyond a bound, so the folder cannot grow without end.

#include "LaunchReport.h"
#include "WorkspaceLock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

constexpr int kDefaultSendRecordsKept = 100;

// The three documents of a configuration, in the order they are kept.
QStringList configurationDocumentNames();

struct SendRecord
{
    enum class Kind {
        Send,           // an updater was started (or could not be)
        BeforeRestore,  // the documents a restore replaced, so that it can be undone
    };
    Kind kind = Kind::Send;
    QDateTime time;                 // UTC
    QString via;                    // "network", "serial", "usb"
    QString origin;                 // "windows", "quiltor-cli"
    QString target;                 // the device address, or the port
    QString updater;                // the program started
    QString commandLine;            // serial and USB: the updater's command line
    QByteArray updaterDocument;     // network: the updater's document as written
    QMap<QString, QByteArray> documents;   // by file name
    QMap<QString, QByteArray> bankFiles;   // by file name
    SendOutcome outcome = SendOutcome::NotStarted;
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString message;                // the outcome as the user was told it
    QByteArray output;              // what the updater printed
    QString restoredFrom;           // BeforeRestore: the record whose documents were put back
};

// A record as listed: its summary, without the files' contents.
struct SendRecordSummary
{
    QString folder;                 // absolute path of the record's folder
    QString id;                     // the folder's name
    SendRecord::Kind kind = SendRecord::Kind::Send;
    QDateTime time;
    QString via;
    QString origin;
    QString target;
    QString updater;
    QString commandLine;
    SendOutcome outcome = SendOutcome::NotStarted;
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QString message;
    QStringList documents;
    QStringList bankFiles;
    QString restoredFrom;

    bool succeeded() const { return kind == SendRecord::Kind::Send && outcome == SendOutcome::Succeeded; }
};

// The line of a record that lists its bank files, worded by what became of them: sent (the
// updater reported success), given to the updater (it ran but did not report success), or
// prepared and not sent (no updater ran).
QString bankFilesLine(const SendRecordSummary &summary);

// configFolder + "history".
QString historyFolder(const QString &configFolder);

// Why no record can be kept for `configFolder` (its "history" is a link: records are
// neither written nor removed through one); empty when records can be kept. A send checks
// this before it starts, so that no send goes unrecorded.
QString sendRecordProblem(const QString &configFolder);

// Writes `record` into the configuration's history and removes the oldest records beyond
// `keep`. On success `recordFolder` gets the new record's folder. Refused when the history
// folder is a link (sendRecordProblem).
bool writeSendRecord(const QString &configFolder, const SendRecord &record, int keep, QString *recordFolder,
                     QString *error);

// The records of a configuration, newest first. Folders that are not records are left out.
QList<SendRecordSummary> listSendRecords(const QString &configFolder);
// The newest send of a configuration (records of a restore are passed over): false when
// it has none. Reads only the summaries it needs, newest first, so it suits a list of
// many configurations.
bool readLastSend(const QString &configFolder, SendRecordSummary *summary);
// One record's summary; false when `folder` holds no readable summary.
bool readSendRecordSummary(const QString &folder, SendRecordSummary *summary);
// Whether `folder` is a send record (rather than a configuration).
bool isSendRecordFolder(const QString &folder);

// The file of a record that holds what the updater printed, and the text of it.
QByteArray readSendRecordOutput(const QString &folder);

// Removes the oldest records beyond `keep`, and hidden leftovers of writes that were cut short.
// Nothing is removed through a link: a link in the history folder is removed as a link,
// and a history folder that is a link is left alone.
void pruneSendRecords(const QString &configFolder, int keep);

// A short line for a record in a list: its outcome in the user's language.
QString sendRecordOutcomeLabel(const SendRecordSummary &summary);

// Puts the documents of the record in `recordFolder` back into `configFolder` (a document
// the record does not hold is removed). The documents it replaces are first kept as a
// record of their own, returned in `undoRecord`, so restoring that one undoes this.
// Documents are read as the configuration's own are: no link followed, within the limits,
// well-formed; nothing changes when one of the record or of the configuration is not.
// Holds the configuration's lock meanwhile, waiting for it at most `lockWaitMs`.
bool restoreSendRecord(const QString &configFolder, const QString &recordFolder, int keep, QString *undoRecord,
                       QString *error, int lockWaitMs = kWindowLockWaitMs);

// Collects one send's record around the updater's run: the documents and bank files as
// they stand before the start, a file that takes what the updater prints, and, when it
// has ended, the outcome; then writes the record.
class SendRecorder
{
public:
    SendRecorder(const QString &configFolder, const QString &via, const QString &origin);
    ~SendRecorder();
    SendRecorder(const SendRecorder &) = delete;
    SendRecorder &operator=(const SendRecorder &) = delete;

    SendRecord &record() { return m_record; }
    const SendRecord &record() const { return m_record; }

    // Keeps the configuration's documents and the files `bankPaths` as they are now. False,
    // with problem() saying why, when the record could not be kept whole (the history
    // folder is a link, a document or bank file is not a regular file within its limits):
    // the send should not start then.
    bool snapshot(const QStringList &bankPaths);
    QString problem() const { return m_problem; }

    // Where the updater's standard output and error go; empty when no file could be made.
    QString outputFile() const { return m_outputFile; }
    // What arrived in the output file since the last call.
    QByteArray readNewOutput();

    // Completes the record with the run's result and its text (the time of the start was
    // noted when the recorder was made) and writes it.
    bool finish(const LaunchResult &result, const QString &program, int limitMs, int keep, QString *error);
    QString recordFolder() const { return m_recordFolder; }
    const QByteArray &output() const { return m_record.output; }

private:
    QString m_configFolder;
    QString m_outputFile;
    qint64 m_outputRead = 0;
    QString m_recordFolder;
    QString m_problem;
    SendRecord m_record;
};
