/*
 * Runs history: after checking that CONFIG exists, it either restores one record by name or lists
 * what listSendRecords returns. The list is printed as a JSON array or as one aligned line per
 * record. Before-restore records show their source where a send shows its target, and every text
 * taken from the records passes through terminalSafe or terminalSafeJson. A restore looks the id
 * up only in CONFIG's own list, waits at most --timeout seconds, and prints the name of the record
 * that undoes it.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "SendRecord.h"
#include "TerminalText.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// history CONFIG [--json]: the sends recorded in CONFIG/history, newest first.
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the records as JSON."));
const QCommandLineOption kRestore(QStringLiteral("restore"),
                                  QStringLiteral("Put the documents of the record RECORD (its name as listed) back into "
                                                 "CONFIG; the documents replaced are kept as a record of their own."),
                                  QStringLiteral("RECORD"));
// This --timeout carries a default, so parser.value gives "150" when the option is absent.
const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("With --restore: wait at most SECONDS while CONFIG is being built or sent "
                                                 "(default 150)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("150"));

// history CONFIG --restore RECORD: the record's documents back, under the configuration's lock.
int restoreRecord(const QString &config, const QCommandLineParser &parser, CliStreams io)
{
    const QString id = parser.value(kRestore);
    bool number = false;
    // toInt clears number for text that is not a whole number; 0 passes the check below, a
    // negative value does not.
    const int seconds = parser.value(kTimeout).toInt(&number);
    if (!number || seconds < 0)
        return cliUsageError(QStringLiteral("history"), QStringLiteral("--timeout takes a number of seconds"), io);
    // Only a record of CONFIG's own history, by its name: nothing is read from elsewhere.
    QString folder;
    // A linear search over CONFIG's records; if ids repeat, the last match wins.
    for (const SendRecordSummary &s : listSendRecords(config))
        if (s.id == id)
            folder = s.folder;
    // An unknown id is reported with the path it would have had under history, and the id is
    // escaped because it comes from the command line.
    if (folder.isEmpty())
        return cliFailure(QStringLiteral("history"),
                          Str(StringId::NotReadableRecordSend).arg(QDir::toNativeSeparators(joinPath(historyFolder(config), terminalSafe(id)))), io);
    QString undo;
    QString error;
    // The wait goes in milliseconds, e.g. --timeout 150 gives 150000.
    if (!restoreSendRecord(config, folder, kDefaultSendRecordsKept, &undo, &error, seconds * 1000))
        return cliFailure(QStringLiteral("history"), terminalSafe(error), io);
    io.out << QFileInfo(undo).fileName() << "\n";   // the record that undoes this restore
    return 0;
}

// Builds one record's JSON object; before-restore records carry restoredFrom in place of the
// send-only fields such as via, target, outcome and bankFiles.
QJsonObject summaryJson(const SendRecordSummary &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), s.id);
    o.insert(QStringLiteral("folder"), QDir::toNativeSeparators(s.folder));
    // Written in UTC with milliseconds, so the text does not depend on the local time zone.
    o.insert(QStringLiteral("time"), s.time.toUTC().toString(Qt::ISODateWithMs));
    if (s.kind == SendRecord::Kind::BeforeRestore) {
        o.insert(QStringLiteral("kind"), QStringLiteral("before-restore"));
        o.insert(QStringLiteral("restoredFrom"), s.restoredFrom);
    } else {
        o.insert(QStringLiteral("kind"), QStringLiteral("send"));
        o.insert(QStringLiteral("via"), s.via);
        o.insert(QStringLiteral("origin"), s.origin);
        o.insert(QStringLiteral("target"), s.target);
        o.insert(QStringLiteral("updater"), s.updater);
        o.insert(QStringLiteral("outcome"), sendOutcomeKey(s.outcome));
        // exitCode appears only for the Succeeded and ExitCode outcomes; other outcomes omit the
        // key.
        if (s.outcome == SendOutcome::Succeeded || s.outcome == SendOutcome::ExitCode)
            o.insert(QStringLiteral("exitCode"), s.exitCode);
        o.insert(QStringLiteral("succeeded"), s.succeeded());
        o.insert(QStringLiteral("message"), s.message);
        o.insert(QStringLiteral("bankFiles"), QJsonArray::fromStringList(s.bankFiles));
    }
    o.insert(QStringLiteral("documents"), QJsonArray::fromStringList(s.documents));
    return o;
}

int cmdHistory(const QCommandLineParser &parser, CliStreams io)
{
    const QString config = parser.positionalArguments().at(0);
    if (!cliExistingFolder(QStringLiteral("history"), config, io))
        return 1;
    // Loaded before either path, since both the restore and the listing use Str messages.
    Load_Default_Strings();
    if (parser.isSet(kRestore))
        return restoreRecord(config, parser, io);

    const QList<SendRecordSummary> records = listSendRecords(config);
    if (parser.isSet(kJson)) {
        QJsonArray list;
        for (const SendRecordSummary &s : records)
            list.append(summaryJson(s));
        // The whole JSON text is escaped once after serializing, so values from record files
        // cannot drive the terminal.
        io.out << terminalSafeJson(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)));
        return 0;
    }
    if (records.isEmpty()) {
        io.out << Str(StringId::NoSendsRecordedYet) << "\n";
        return 0;
    }
    // One line per record: its id (the folder to hand to "diff"), the way and target, the outcome.
    // The texts come from the records' files: whatever a terminal would obey is shown escaped.
    for (const SendRecordSummary &s : records) {
        // A before-restore record has no way of sending: it shows a dash, and its source record in
        // the target column.
        const QString via = s.kind == SendRecord::Kind::BeforeRestore ? QStringLiteral("-") : s.via;
        const QString target = s.kind == SendRecord::Kind::BeforeRestore ? s.restoredFrom : s.target;
        // Via is padded to 7 and target to 15 characters; longer texts are not cut, so they push
        // the later columns right.
        io.out << terminalSafe(s.id) << "  " << terminalSafe(via).leftJustified(7) << "  "
               << terminalSafe(target).leftJustified(15) << "  " << terminalSafe(sendRecordOutcomeLabel(s)) << "\n";
    }
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("history"),
    QStringLiteral("List the sends recorded for a configuration, newest first."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kJson, kRestore, kTimeout},
    cmdHistory});
