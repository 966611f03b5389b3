#include "SendRecord.h"

#include "ReadLimits.h"
#include "UComon.h"
#include "ULanguage.h"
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
// leaves a half record that looks whole.
void removeFolder(const QString &history, const QString &name)
{
    QDir dir(history);
    const QString hidden = QStringLiteral(".%1.removing").arg(name);
    if (dir.rename(name, hidden))
        QDir(dir.filePath(hidden)).removeRecursively();
}

QStringList recordNames(const QString &history)
{
    QStringList names;
    for (const QString &name : QDir(history).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (recordNamePattern().match(name).hasMatch() && QFileInfo(QDir(history).filePath(name)).isDir()
            && QFileInfo::exists(QDir(history).filePath(name + QLatin1Char('/') + QLatin1String(kSummaryFile))))
            names << name;
    }
    return names;   // oldest first: the names sort by time
}

QByteArray readWhole(const QString &path, bool *exists = nullptr)
{
    QFile f(path);
    const bool there = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = there;
    return there ? f.readAll() : QByteArray();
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

bool writeSendRecord(const QString &configFolder, const SendRecord &record, int keep, QString *recordFolder,
                     QString *error)
{
    const QString history = historyFolder(configFolder);
    if (!QFileInfo(configFolder).isDir()) {
        if (error)
            *error = Str(832).arg(QDir::toNativeSeparators(configFolder));
        return false;
    }
    if (!QDir().mkpath(history)) {
        if (error)
            *error = Str(833).arg(QDir::toNativeSeparators(history));
        return false;
    }

    // Two records in the same millisecond (a restore and its undo record) get a suffix.
    const QString stamp = stampOf(record.time.isValid() ? record.time : QDateTime::currentDateTimeUtc());
    QString name = stamp;
    for (int n = 2; QFileInfo::exists(joinPath(history, name)); ++n)
        name = stamp + QLatin1Char('-') + QString::number(n);

    // Hidden while it is written, named by the time the write begins (a later prune tells a write
    // cut short from one under way by it); the process id keeps parallel writers apart.
    const QString staging = joinPath(history, QStringLiteral(".%1.%2.partial")
                                                  .arg(stampOf(QDateTime::currentDateTimeUtc()))
                                                  .arg(QCoreApplication::applicationPid()));
    QDir(staging).removeRecursively();
    if (!QDir().mkdir(staging)) {
        if (error)
            *error = Str(833).arg(QDir::toNativeSeparators(history));
        return false;
    }

    auto fail = [&](const QString &reason) {
        QDir(staging).removeRecursively();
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
            return fail(Str(833).arg(QDir::toNativeSeparators(bin)));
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
        return fail(Str(833).arg(QDir::toNativeSeparators(joinPath(history, name))));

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
    if (readRegularFile(joinPath(folder, QLatin1String(kSummaryFile)), kMaxSummaryBytes, &bytes, &reason)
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
    return readWhole(joinPath(folder, QLatin1String(kOutputFile)));
}

void pruneSendRecords(const QString &configFolder, int keep)
{
    const QString history = historyFolder(configFolder);
    if (!QFileInfo(history).isDir())
        return;
    const QStringList names = recordNames(history);
    for (qsizetype i = 0; i < names.size() - qMax(keep, 1); ++i)
        removeFolder(history, names.at(i));

    // Writes and deletions that were cut short leave hidden folders; none is in use for long.
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kStaleLeftoverSeconds);
    const QFileInfoList hidden = QDir(history).entryInfoList({QStringLiteral(".*.partial"), QStringLiteral(".*.removing")},
                                                             QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : hidden) {
        // A write's folder is named by the time the write began; one that tells none goes by its date.
        const QString name = info.fileName().mid(1);
        QDateTime started = QDateTime::fromString(name.left(23), QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"));
        started.setTimeSpec(Qt::UTC);
        if (!started.isValid() || name.mid(23, 1) != QLatin1String("Z"))
            started = info.lastModified().toUTC();
        if (info.fileName().endsWith(QLatin1String(".removing")) || started < stale)
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

QString sendRecordOutcomeLabel(const SendRecordSummary &summary)
{
    if (summary.kind == SendRecord::Kind::BeforeRestore)
        return Str(834);
    return sendOutcomeLabel(summary.outcome, summary.exitCode);
}

bool restoreSendRecord(const QString &configFolder, const QString &recordFolder, int keep, QString *undoRecord,
                       QString *error)
{
    SendRecordSummary from;
    if (!readSendRecordSummary(recordFolder, &from)) {
        if (error)
            *error = Str(835).arg(QDir::toNativeSeparators(recordFolder));
        return false;
    }
    // Read everything first: nothing in the configuration changes unless the record is whole.
    QMap<QString, QByteArray> restored;
    for (const QString &name : configurationDocumentNames()) {
        if (!from.documents.contains(name))
            continue;
        bool exists = false;
        const QByteArray bytes = readWhole(joinPath(recordFolder, name), &exists);
        if (!exists) {
            if (error)
                *error = Str(835).arg(QDir::toNativeSeparators(joinPath(recordFolder, name)));
            return false;
        }
        restored.insert(name, bytes);
    }

    SendRecord undo;
    undo.kind = SendRecord::Kind::BeforeRestore;
    undo.time = QDateTime::currentDateTimeUtc();
    undo.restoredFrom = from.id;
    for (const QString &name : configurationDocumentNames()) {
        bool exists = false;
        const QByteArray bytes = readWhole(joinPath(configFolder, name), &exists);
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
        } else if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), Str(836));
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

void SendRecorder::snapshot(const QStringList &bankPaths)
{
    m_record.documents.clear();
    m_record.bankFiles.clear();
    for (const QString &name : configurationDocumentNames()) {
        bool exists = false;
        const QByteArray bytes = readWhole(joinPath(m_configFolder, name), &exists);
        if (exists)
            m_record.documents.insert(name, bytes);
    }
    for (const QString &path : bankPaths) {
        bool exists = false;
        const QByteArray bytes = readWhole(path, &exists);
        if (exists)
            m_record.bankFiles.insert(QFileInfo(path).fileName(), bytes);
    }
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
