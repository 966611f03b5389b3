#include "CliWorkspace.h"
#include "Commands.h"

#include "SendRecord.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// history CONFIG [--json]: the sends recorded in CONFIG/history, newest first.
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the records as JSON."));

QJsonObject summaryJson(const SendRecordSummary &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), s.id);
    o.insert(QStringLiteral("folder"), QDir::toNativeSeparators(s.folder));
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
    Load_Default_Strings();

    const QList<SendRecordSummary> records = listSendRecords(config);
    if (parser.isSet(kJson)) {
        QJsonArray list;
        for (const SendRecordSummary &s : records)
            list.append(summaryJson(s));
        io.out << QJsonDocument(list).toJson(QJsonDocument::Indented);
        return 0;
    }
    if (records.isEmpty()) {
        io.out << Str(851) << "\n";
        return 0;
    }
    // One line per record: its id (the folder to hand to "diff"), the way and target, the outcome.
    for (const SendRecordSummary &s : records) {
        const QString via = s.kind == SendRecord::Kind::BeforeRestore ? QStringLiteral("-") : s.via;
        const QString target = s.kind == SendRecord::Kind::BeforeRestore ? s.restoredFrom : s.target;
        io.out << s.id << "  " << via.leftJustified(7) << "  " << target.leftJustified(15) << "  "
               << sendRecordOutcomeLabel(s) << "\n";
    }
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("history"),
    QStringLiteral("List the sends recorded for a configuration, newest first."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kJson},
    cmdHistory});
