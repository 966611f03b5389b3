#include "SendRecord.h"

#include "BankInspect.h"
#include "FileSteps.h"
#include "ReadLimits.h"
#include "UComon.h"
#include "ULanguage.h"
#include "WorkspaceLock.h"
#include "XmlDocs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>

namespace {

constexpr char kSummaryFile[] = "send.json";
constexpr char kOutputFile[] = "output.txt";
constexpr char kCommandLineFile[] = "command-line.txt";
constexpr char kUpdaterDocumentFile[] = "Ethernet_Update.xml";
constexpr char kBankFolder[] = "bin";
constexpr int kSummaryFormat = 1;
constexpr qint64 kMaxSummaryBytes = 1024 * 1024;
// What an updater prints is kept up to this much (its end, where the verdict stands).
constexpr qint64 kOutputKept = 1024 * 1024;
// A hidden folder of a write this old was cut short (no write takes minutes).
constexpr qint64 kStaleLeftoverSeconds = 3600;

const QRegularExpression &recordNamePattern()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.\\d{3}Z(-\\d+)?$"));
    return re;
}

QString stampOf(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz")) + QLatin1Char('Z');
}

QString kindKey(SendRecord::Kind kind)
{
    return kind == SendRecord::Kind::BeforeRestore ? QStringLiteral("before-restore") : QStringLiteral("send");
}

QByteArray summaryJson(const SendRecord &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), kSummaryFormat);
    o.insert(QStringLiteral("kind"), kindKey(r.kind));
    o.insert(QStringLiteral("time"), r.time.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("program"), QStringLiteral("%1 %2").arg(SoftwareCode, SoftwareVersion));
    o.insert(QStringLiteral("documents"), QJsonArray::fromStringList(r.documents.keys()));
    if (r.kind == SendRecord::Kind::BeforeRestore) {
        o.insert(QStringLiteral("restoredFrom"), r.restoredFrom);
    } else {
        o.insert(QStringLiteral("via"), r.via);
        o.insert(QStringLiteral("origin"), r.origin);
        o.insert(QStringLiteral("target"), r.target);
        o.insert(QStringLiteral("updater"), QDir::toNativeSeparators(r.updater));
        if (!r.commandLine.isEmpty())
            o.insert(QStringLiteral("commandLine"), r.commandLine);
        o.insert(QStringLiteral("bankFiles"), QJsonArray::fromStringList(r.bankFiles.keys()));
        o.insert(QStringLiteral("outcome"), sendOutcomeKey(r.outcome));
        if (r.outcome == SendOutcome::Succeeded || r.outcome == SendOutcome::ExitCode)
            o.insert(QStringLiteral("exitCode"), r.exitCode);
        o.insert(QStringLiteral("elapsedMs"), r.elapsedMs);
        o.insert(QStringLiteral("message"), r.message);
        o.insert(QStringLiteral("outputBytes"), r.output.size());
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool writeInto(const QString &folder, const QString &name, const QByteArray &bytes, QString *error)
{
    QString reason;
    if (saveFileAtomically(joinPath(folder, name), bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(joinPath(folder, name)), reason);
    return false;
}

// Moves a folder out of sight before deleting it, so that a deletion cut short never
// leaves a half record that looks whole. Nothing is followed: a link is removed as a link.
void removeFolder(const QString &history, const QString &name)
{
    QDir dir(history);
    const QString hidden = QStringLiteral(".%1.removing").arg(name);
    if (dir.rename(name, hidden))
        removeTree(dir.filePath(hidden));
}

// Every entry of `history`, links and files included, by name.
QStringList allEntries(const QString &history)
{
    return QDir(history).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList recordNames(const QString &history)
{
    QStringList names;
    if (isLink(history))
        return names;
    for (const QString &name : QDir(history).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = QDir(history).filePath(name);
        // A link is no record, whatever it is named: nothing is read or removed through it.
        if (recordNamePattern().match(name).hasMatch() && !isLink(path) && QFileInfo(path).isDir()
            && QFileInfo::exists(QDir(path).filePath(QLatin1String(kSummaryFile))))
            names << name;
    }
    return names;   // oldest first: the names sort by time
}

// A file the program keeps in a configuration or a record: a regular file, no link, within `maxBytes`.
// Missing is no failure; `exists` tells it.
bool readKept(const QString &folder, const QString &name, qint64 maxBytes, QByteArray *bytes, bool *exists,
              QString *reason)
{
    *exists = false;
    switch (readFileInside(folder, name, maxBytes, bytes, reason)) {
    case FileRead::Missing:
        return true;
    case FileRead::Refused:
        return false;
    case FileRead::Ok:
        break;
    }
    *exists = true;
    return true;
}

// The documents of `folder` (a configuration or a record) as they can be opened: each within the
// documents' limits and well-formed. False, naming the document, when one is there but cannot be.
bool readDocuments(const QString &folder, const QStringList &names, QMap<QString, QByteArray> *out, QString *error)
{
    for (const QString &name : names) {
        QByteArray bytes;
        bool exists = false;
        QString reason;
        if (readKept(folder, name, kMaxDocumentBytes, &bytes, &exists, &reason) && exists) {
            const LoadedDocument parsed = parseXmlDocument(bytes);
            if (parsed.status != LoadStatus::Ok)
                reason = parsed.error;
        }
        if (!reason.isEmpty()) {
            if (error)
                *error = Str(StringId::DocumentCouldNotRead).arg(QDir::toNativeSeparators(joinPath(folder, name)), reason);
            return false;
        }
        if (exists)
            out->insert(name, bytes);
    }
    return true;
}

} // namespace

QStringList configurationDocumentNames()
{
    return {QStringLiteral("ParGen.xml"), QStringLiteral("var.xml"), QStringLiteral("EnableFunctions.xml")};
}

QString historyFolder(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("history"));
}

QString sendRecordProblem(const QString &configFolder)
{
    const QString history = historyFolder(configFolder);
    if (isLink(history))
        return Str(StringId::HistoryFolderLinkRecords).arg(QDir::toNativeSeparators(history));
    return QString();
}

bool writeSendRecord(const QString &configFolder, const SendRecord &record, int keep, QString *recordFolder,
                     QString *error)
{
    const QString history = historyFolder(configFolder);
    if (!QFileInfo(configFolder).isDir()) {
        if (error)
            *error = Str(StringId::ConfigurationFolderDoesNotExist).arg(QDir::toNativeSeparators(configFolder));
        return false;
    }
    // Records go only into a folder of the configuration itself, never through a link to another.
    if (const QString problem = sendRecordProblem(configFolder); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    if (!QDir().mkpath(history) || isLink(history)) {
        if (error)
            *error = Str(StringId::FolderCouldNotCreated).arg(QDir::toNativeSeparators(history));
        return false;
    }

    // Two records in the same millisecond (a restore and its undo record) get a suffix.
    const QString stamp = stampOf(record.time.isValid() ? record.time : QDateTime::currentDateTimeUtc());
    QString name = stamp;
    for (int n = 2; QFileInfo::exists(joinPath(history, name)) || isLink(joinPath(history, name)); ++n)
        name = stamp + QLatin1Char('-') + QString::number(n);

    // Hidden while it is written, named by the time the write begins (a later prune tells a write
    // cut short from one under way by it); the process id keeps parallel writers apart.
    const QString staging = joinPath(history, QStringLiteral(".%1.%2.partial")
                                                  .arg(stampOf(QDateTime::currentDateTimeUtc()))
                                                  .arg(QCoreApplication::applicationPid()));
    removeTree(staging);
    if (!QDir().mkdir(staging)) {
        if (error)
            *error = Str(StringId::FolderCouldNotCreated).arg(QDir::toNativeSeparators(history));
        return false;
    }

    auto fail = [&](const QString &reason) {
        removeTree(staging);
        if (error)
            *error = reason;
        return false;
    };
    QString reason;
    for (auto it = record.documents.begin(); it != record.documents.end(); ++it)
        if (!writeInto(staging, it.key(), it.value(), &reason))
            return fail(reason);
    if (!record.bankFiles.isEmpty()) {
        const QString bin = joinPath(staging, QLatin1String(kBankFolder));
        if (!QDir().mkdir(bin))
            return fail(Str(StringId::FolderCouldNotCreated).arg(QDir::toNativeSeparators(bin)));
        for (auto it = record.bankFiles.begin(); it != record.bankFiles.end(); ++it)
            if (!writeInto(bin, it.key(), it.value(), &reason))
                return fail(reason);
    }
    if (record.kind == SendRecord::Kind::Send) {
        if (!record.updaterDocument.isEmpty()
            && !writeInto(staging, QLatin1String(kUpdaterDocumentFile), record.updaterDocument, &reason))
            return fail(reason);
        if (!record.commandLine.isEmpty()
            && !writeInto(staging, QLatin1String(kCommandLineFile), record.commandLine.toUtf8() + '\n', &reason))
            return fail(reason);
        if (!writeInto(staging, QLatin1String(kOutputFile), record.output, &reason))
            return fail(reason);
    }
    // The summary last: a folder holding one is a whole record.
    if (!writeInto(staging, QLatin1String(kSummaryFile), summaryJson(record), &reason))
        return fail(reason);
    if (!QDir(history).rename(QFileInfo(staging).fileName(), name))
        return fail(Str(StringId::FolderCouldNotCreated).arg(QDir::toNativeSeparators(joinPath(history, name))));

    // Spelled as the listing spells it (readSendRecordSummary), so the two compare equal on Windows too.
    if (recordFolder)
        *recordFolder = QFileInfo(joinPath(history, name)).absoluteFilePath();
    pruneSendRecords(configFolder, keep);
    return true;
}

bool readSendRecordSummary(const QString &folder, SendRecordSummary *summary)
{
    // A summary is a few hundred bytes; anything far larger is not one of ours.
    QByteArray bytes;
    QString reason;
    if (folder.isEmpty() || isLink(folder)
        || readRegularFile(joinPath(folder, QLatin1String(kSummaryFile)), kMaxSummaryBytes, &bytes, &reason,
                           Links::Refuse)
               != FileRead::Ok)
        return false;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    SendRecordSummary s;
    s.folder = QFileInfo(folder).absoluteFilePath();
    s.id = QFileInfo(folder).fileName();
    s.kind = o.value(QStringLiteral("kind")).toString() == QLatin1String("before-restore")
               ? SendRecord::Kind::BeforeRestore
               : SendRecord::Kind::Send;
    s.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (!s.time.isValid())
        return false;
    s.via = o.value(QStringLiteral("via")).toString();
    s.origin = o.value(QStringLiteral("origin")).toString();
    s.target = o.value(QStringLiteral("target")).toString();
    s.updater = o.value(QStringLiteral("updater")).toString();
    s.commandLine = o.value(QStringLiteral("commandLine")).toString();
    s.outcome = sendOutcomeFromKey(o.value(QStringLiteral("outcome")).toString());
    s.exitCode = o.value(QStringLiteral("exitCode")).toInt(-1);
    s.elapsedMs = qint64(o.value(QStringLiteral("elapsedMs")).toDouble());
    s.message = o.value(QStringLiteral("message")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("documents")).toArray())
        s.documents << v.toString();
    for (const QJsonValue &v : o.value(QStringLiteral("bankFiles")).toArray())
        s.bankFiles << v.toString();
    s.restoredFrom = o.value(QStringLiteral("restoredFrom")).toString();
    *summary = s;
    return true;
}

bool isSendRecordFolder(const QString &folder)
{
    SendRecordSummary s;
    return readSendRecordSummary(folder, &s);
}

QList<SendRecordSummary> listSendRecords(const QString &configFolder)
{
    const QString history = historyFolder(configFolder);
    QList<SendRecordSummary> out;
    const QStringList names = recordNames(history);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        SendRecordSummary s;
        if (readSendRecordSummary(joinPath(history, *it), &s))
            out << s;
    }
    return out;
}

bool readLastSend(const QString &configFolder, SendRecordSummary *summary)
{
    const QString history = historyFolder(configFolder);
    const QStringList names = recordNames(history);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        SendRecordSummary s;
        if (readSendRecordSummary(joinPath(history, *it), &s) && s.kind == SendRecord::Kind::Send) {
            *summary = s;
            return true;
        }
    }
    return false;
}

QByteArray readSendRecordOutput(const QString &folder)
{
    // Kept up to kOutputKept when written; a larger file is not one we wrote.
    QByteArray bytes;
    if (isLink(folder)
        || readFileInside(folder, QLatin1String(kOutputFile), kOutputKept + 4096, &bytes, nullptr) != FileRead::Ok)
        return {};
    return bytes;
}

void pruneSendRecords(const QString &configFolder, int keep)
{
    const QString history = historyFolder(configFolder);
    if (isLink(history) || !QFileInfo(history).isDir())
        return;
    const QStringList names = recordNames(history);
    for (qsizetype i = 0; i < names.size() - qMax(keep, 1); ++i)
        removeFolder(history, names.at(i));

    // Writes and deletions that were cut short leave hidden folders; none is in use for long.
    // A link among them, or named as a record, is none of ours: it is removed as a link, never followed.
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kStaleLeftoverSeconds);
    for (const QString &entry : allEntries(history)) {
        const QString path = joinPath(history, entry);
        const bool leftover = entry.startsWith(QLatin1Char('.'))
                           && (entry.endsWith(QLatin1String(".partial")) || entry.endsWith(QLatin1String(".removing")));
        if (isLink(path)) {
            if (leftover || recordNamePattern().match(entry).hasMatch())
                removeTree(path);
            continue;
        }
        if (!leftover || !QFileInfo(path).isDir())
            continue;
        // A write's folder is named by the time the write began; one that tells none goes by its date.
        const QString name = entry.mid(1);
        QDateTime started = QDateTime::fromString(name.left(23), QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"));
        started.setTimeSpec(Qt::UTC);
        if (!started.isValid() || name.mid(23, 1) != QLatin1String("Z"))
            started = QFileInfo(path).lastModified().toUTC();
        if (entry.endsWith(QLatin1String(".removing")) || started < stale)
            removeTree(path);
    }
}

QString sendRecordOutcomeLabel(const SendRecordSummary &summary)
{
    if (summary.kind == SendRecord::Kind::BeforeRestore)
        return Str(StringId::KeptBeforeRestore);
    return sendOutcomeLabel(summary.outcome, summary.exitCode);
}

bool restoreSendRecord(const QString &configFolder, const QString &recordFolder, int keep, QString *undoRecord,
                       QString *error, int lockWaitMs)
{
    // Not while a build or a send reads the documents: it would take some old and some new.
    QString busy;
    const std::unique_ptr<WorkspaceLock> lock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, lockWaitMs, &busy);
    if (!lock) {
        if (error)
            *error = busy;
        return false;
    }
    SendRecordSummary from;
    if (!readSendRecordSummary(recordFolder, &from)) {
        if (error)
            *error = Str(StringId::NotReadableRecordSend).arg(QDir::toNativeSeparators(recordFolder));
        return false;
    }
    // Read everything first: nothing in the configuration changes unless the record is whole and
    // every document of it opens (no link followed, within the documents' limits, well-formed).
    QStringList held;
    for (const QString &name : configurationDocumentNames())
        if (from.documents.contains(name))
            held << name;
    QMap<QString, QByteArray> restored;
    if (!readDocuments(recordFolder, held, &restored, error))
        return false;
    for (const QString &name : held) {
        if (!restored.contains(name)) {
            if (error)
                *error = Str(StringId::NotReadableRecordSend).arg(QDir::toNativeSeparators(joinPath(recordFolder, name)));
            return false;
        }
    }

    // The documents replaced are kept first; one that cannot be kept stops the restore, as it would be lost.
    SendRecord undo;
    undo.kind = SendRecord::Kind::BeforeRestore;
    undo.time = QDateTime::currentDateTimeUtc();
    undo.restoredFrom = from.id;
    for (const QString &name : configurationDocumentNames()) {
        QByteArray bytes;
        bool exists = false;
        QString reason;
        if (!readKept(configFolder, name, kMaxDocumentBytes, &bytes, &exists, &reason)) {
            if (error)
                *error = Str(StringId::DocumentCannotKeptBefore).arg(QDir::toNativeSeparators(joinPath(configFolder, name)), reason);
            return false;
        }
        if (exists)
            undo.documents.insert(name, bytes);
    }
    QString undoFolder;
    if (!writeSendRecord(configFolder, undo, keep, &undoFolder, error))
        return false;
    if (undoRecord)
        *undoRecord = undoFolder;

    for (const QString &name : configurationDocumentNames()) {
        const QString path = joinPath(configFolder, name);
        QString reason;
        if (restored.contains(name)) {
            if (!saveFileAtomically(path, restored.value(name), &reason)) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
                return false;
            }
        } else if ((QFileInfo::exists(path) || isLink(path)) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), Str(StringId::FileCouldNotRemoved));
            return false;
        }
    }
    return true;
}

SendRecorder::SendRecorder(const QString &configFolder, const QString &via, const QString &origin)
    : m_configFolder(configFolder)
{
    m_record.time = QDateTime::currentDateTimeUtc();
    m_record.via = via;
    m_record.origin = origin;
    QTemporaryFile file(joinPath(QDir::tempPath(), QStringLiteral("quiltor-updater-XXXXXX.txt")));
    file.setAutoRemove(false);
    if (file.open()) {
        m_outputFile = file.fileName();
        file.close();
    }
}

SendRecorder::~SendRecorder()
{
    // An updater left running may still hold it (Windows refuses then): the temporary folder's own cleaning takes it.
    if (!m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
}

bool SendRecorder::snapshot(const QStringList &bankPaths)
{
    m_record.documents.clear();
    m_record.bankFiles.clear();
    m_problem = sendRecordProblem(m_configFolder);
    // What is kept is what the build read: regular files of the configuration itself, within their limits.
    for (const QString &name : configurationDocumentNames()) {
        QByteArray bytes;
        bool exists = false;
        QString reason;
        if (!readKept(m_configFolder, name, kMaxDocumentBytes, &bytes, &exists, &reason) && m_problem.isEmpty())
            m_problem = Str(StringId::DocumentCouldNotRead).arg(QDir::toNativeSeparators(joinPath(m_configFolder, name)), reason);
        if (exists)
            m_record.documents.insert(name, bytes);
    }
    for (const QString &path : bankPaths) {
        QByteArray bytes;
        QString reason;
        const FileRead read = readRegularFile(path, kMaxBankFileBytes, &bytes, &reason, Links::Refuse);
        if (read == FileRead::Ok)
            m_record.bankFiles.insert(QFileInfo(path).fileName(), bytes);
        else if (read == FileRead::Refused && m_problem.isEmpty())
            m_problem = Str(StringId::DocumentCouldNotRead).arg(QDir::toNativeSeparators(path), reason);
    }
    return m_problem.isEmpty();
}

QByteArray SendRecorder::readNewOutput()
{
    if (m_outputFile.isEmpty())
        return {};
    QFile f(m_outputFile);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_outputRead))
        return {};
    const QByteArray bytes = f.readAll();
    m_outputRead += bytes.size();
    return bytes;
}

bool SendRecorder::finish(const LaunchResult &result, const QString &program, int limitMs, int keep, QString *error)
{
    SendRecord &r = m_record;
    r.updater = program;
    r.outcome = sendOutcome(result, program);
    r.exitCode = result.exitCode;
    r.elapsedMs = result.elapsedMs;
    r.message = describeLaunch(r.outcome, result, program, limitMs);
    if (!m_outputFile.isEmpty()) {
        QFile f(m_outputFile);
        if (f.open(QIODevice::ReadOnly)) {
            const qint64 size = f.size();
            if (size > kOutputKept)
                f.seek(size - kOutputKept);
            r.output = f.readAll();
        }
    }
    return writeSendRecord(m_configFolder, r, keep, &m_recordFolder, error);
}

QString bankFilesLine(const SendRecordSummary &summary)
{
    const QString files = summary.bankFiles.isEmpty() ? QStringLiteral("-") : summary.bankFiles.join(QStringLiteral(", "));
    switch (summary.outcome) {
    case SendOutcome::Succeeded:
        return Str(StringId::BankFilesSent).arg(files);
    case SendOutcome::NotFound:
    case SendOutcome::NotStarted:
        return Str(StringId::BankFilesPreparedNotSent).arg(files);
    case SendOutcome::ExitCode:
    case SendOutcome::Crashed:
    case SendOutcome::StillRunning:
        break;
    }
    return Str(StringId::BankFilesGivenToUpdater).arg(files);
}
