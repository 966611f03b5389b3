/*
 * Runs probe in three ways. With --compare it reads two saved runs and prints what
 * compareLinkHealth finds between them. With --rounds it reads every row repeatedly on one
 * kept-open connection and reports link health. Otherwise it reads every row once, printing each
 * as it answers or one JSON document at the end. A --pcap capture is collected through the
 * runner's frame callback and written in one piece at the end.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "Configuration.h"
#include "GatewayProbe.h"
#include "LinkHealth.h"
#include "ModbusCapture.h"
#include "XmlDocs.h"
#include "ParGenDocument.h"
#include "ReadLimits.h"
#include "UComon.h"
#include "ProbeRunner.h"
#include "TranslateTable.h"
#include "ULanguage.h"
#include "WholeNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// probe CONFIG --ip ADDR [--port N] [--timeout MS] [--json]: reads every translate-table row of
// CONFIG through the gateway at ADDR and prints one line per row, or one JSON document. Exit 0 when
// every row answered with values, 1 otherwise.
namespace {

// The command's name, used to register it and as the prefix of every message.
const QString kName = QStringLiteral("probe");

const QCommandLineOption kIp(QStringLiteral("ip"), QStringLiteral("The gateway's IPv4 address (numbers only)."),
                             QStringLiteral("ADDRESS"));
const QCommandLineOption kPort(QStringLiteral("port"),
                               QStringLiteral("Modbus TCP port, 1 to 65535 (default: the configuration's port)."),
                               QStringLiteral("N"));
const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("Wait at most MS milliseconds for each answer, 10 to 60000 "
                                                 "(default 1000)."),
                                  QStringLiteral("MS"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the results as one JSON document."));
const QCommandLineOption kRounds(QStringLiteral("rounds"),
                                 QStringLiteral("Read every row N times (1 to 1000) and report response times per row "
                                                "and per serial slave, with the time-out they recommend."),
                                 QStringLiteral("N"));
const QCommandLineOption kInterval(QStringLiteral("interval"),
                                   QStringLiteral("Wait MS milliseconds between rounds (0 to 600000, default 0)."),
                                   QStringLiteral("MS"));
const QCommandLineOption kPcap(QStringLiteral("pcap"),
                               QStringLiteral("Also write every request and answer to FILE as a capture (pcap, raw IPv4) "
                                              "that Wireshark's Modbus/TCP dissector reads."),
                               QStringLiteral("FILE"));
const QCommandLineOption kCompare(QStringLiteral("compare"),
                                  QStringLiteral("Compare the saved run OLD (probe --rounds --json) with the run named "
                                                 "in place of CONFIG: what got slower, started failing, recovered."),
                                  QStringLiteral("OLD"));

// A saved run (probe --rounds --json) read from a file the user names.
bool readRun(const QString &path, QJsonObject *health, QString *error)
{
    // readImportFile does the reading, and its error text is passed up unchanged.
    QByteArray bytes;
    if (!readImportFile(path, &bytes, error))
        return false;
    QJsonParseError parse;
    // A valid document that is not an object gives an empty object with no parse error, so it is
    // accepted as a run with empty health.
    const QJsonObject doc = QJsonDocument::fromJson(bytes, &parse).object();
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return false;
    }
    *health = doc.contains(QStringLiteral("health")) ? doc.value(QStringLiteral("health")).toObject() : doc;
    return true;
}

// Progress lines are written only when this is true, so redirected logs get no carriage returns.
bool stderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr));
#else
    return isatty(fileno(stderr));
#endif
}

// Builds one fixed-width line per row: columns padded to 9, 18, 10, 15 and 11 characters, then the
// outcome, then the values for an answered row. A negative unit, address or count shows as ?, and
// so does a function of 0 or less.
QString rowLine(const ProbeRowResult &r, int timeoutMs)
{
    const ProbeJob &j = r.job;
    const auto number = [](int n) { return n >= 0 ? QString::number(n) : QStringLiteral("?"); };
    QString line = QStringLiteral("row %1").arg(j.row).leftJustified(9)
                 + (j.function > 0 ? dataTypeText(j.function) : QStringLiteral("?")).leftJustified(18)
                 + QStringLiteral("unit %1").arg(number(j.unit)).leftJustified(10)
                 + QStringLiteral("address %1").arg(number(j.address)).leftJustified(15)
                 + QStringLiteral("count %1").arg(number(j.count)).leftJustified(11) + outcomeText(r, timeoutMs);
    if (r.outcome == ProbeOutcome::Answered)
        line += QStringLiteral("  ") + formatValues(r.values, isBitFunction(j.function), false);
    return line;
}

QJsonObject rowJson(const ProbeRowResult &r)
{
    const ProbeJob &j = r.job;
    // roundTripMs is rounded to three decimals, e.g. 12.34567 becomes 12346 / 1000 = 12.346.
    QJsonObject o {{QStringLiteral("row"), j.row},
                   {QStringLiteral("function"), j.function},
                   {QStringLiteral("unit"), j.unit},
                   {QStringLiteral("address"), j.address},
                   {QStringLiteral("count"), j.count},
                   {QStringLiteral("mnemonic"), j.mnemonic},
                   {QStringLiteral("requests"), int(j.requests.size())},
                   {QStringLiteral("outcome"), outcomeKey(r.outcome)},
                   {QStringLiteral("roundTripMs"), qRound(r.roundTripMs * 1000) / 1000.0}};
    if (r.outcome == ProbeOutcome::Answered) {
        QJsonArray values;
        // Each 16-bit value goes out as a plain number from 0 to 65535.
        for (quint16 v : r.values)
            values.append(int(v));
        o.insert(QStringLiteral("values"), values);
    }
    // The numeric code and the meaning exceptionMeaning gives it are both kept.
    if (r.outcome == ProbeOutcome::Exception) {
        o.insert(QStringLiteral("exception"), r.exceptionCode);
        o.insert(QStringLiteral("exceptionText"), exceptionMeaning(r.exceptionCode));
    }
    if (!r.detail.isEmpty())
        o.insert(QStringLiteral("detail"), r.detail);
    return o;
}

// Every row read `rounds` times on one connection; the health per row and per serial slave.
int probeRounds(const ProbeConfiguration &c, const ProbeTarget &target, int rounds, int intervalMs,
                bool json, ModbusCapture *capture, CliStreams io)
{
    // The configuration's time-out is passed to describeLinkHealth and written into the JSON as
    // configuredTimeoutMs.
    const int configured = c.serialTimeoutMs;
    LinkHealth health;
    ProbeRunner runner(target);
    // One connection serves all rounds; runner.close ends it after the loop.
    runner.setKeepOpen(true);
    // Progress appears only for text output when stderr is a terminal.
    const bool progress = !json && stderrIsTerminal();
    QString connectError;
    for (int round = 1; round <= rounds; ++round) {
        ProbeRunner::Callbacks callbacks;
        // When capture is null, frames are not collected at all.
        if (capture)
            callbacks.onFrame = [capture](const FrameLogEntry &e) { capture->add(e); };
        callbacks.onRow = [&](const ProbeRowResult &r, int done, int total) {
            // Every row result of every round is added to health together with its serial unit.
            health.add(r, r.job.serialUnit);
            if (progress) {
                // The leading \r returns to the start of the line, so each update overwrites the
                // last, e.g. "round 2 of 5, row 7 of 40".
                io.err << QStringLiteral("\rround %1 of %2, row %3 of %4 ").arg(round).arg(rounds).arg(done).arg(total);
                io.err.flush();
            }
        };
        const ProbeRunResult result = runner.run(c.jobs, callbacks);
        // A connection failure skips the remaining rounds; the rows measured so far are still
        // reported.
        if (!result.connectError.isEmpty()) {
            connectError = result.connectError;
            break;
        }
        // There is no pause after the last round, and none when --interval is 0.
        if (round < rounds && intervalMs > 0)
            QThread::msleep(ulong(intervalMs));
    }
    runner.close();
    // Ends the progress line so later stderr text starts on a fresh line.
    if (progress)
        io.err << "\n";
    if (json) {
        QJsonObject doc {{QStringLiteral("address"), target.address},
                         {QStringLiteral("port"), target.port},
                         {QStringLiteral("timeoutMs"), target.timeoutMs},
                         {QStringLiteral("rounds"), rounds},
                         {QStringLiteral("configuredTimeoutMs"), configured},
                         {QStringLiteral("health"), health.toJson()}};
        if (!connectError.isEmpty())
            doc.insert(QStringLiteral("error"), connectError);
        io.out << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    } else {
        for (const QString &line : describeLinkHealth(health, configured))
            io.out << line << "\n";
    }
    // A connection error gives exit 1 after the report, whatever the rows did.
    if (!connectError.isEmpty()) {
        io.err << "quiltor-cli probe: " << connectError << "\n";
        return 1;
    }
    // Otherwise the exit is 1 if any row has a failure in health, and 0 when none has.
    for (const HealthCounts &counts : health.rows())
        if (counts.failures() > 0)
            return 1;
    return 0;
}

int cmdProbe(const QCommandLineParser &parser, CliStreams io)
{
    // With --compare this positional argument is the newer saved run file, not a configuration
    // folder.
    const QString config = parser.positionalArguments().at(0);
    if (parser.isSet(kCompare)) {
        QJsonObject before;
        QJsonObject after;
        QString error;
        // The older run is the file named by --compare; both files must read before anything is
        // compared.
        if (!readRun(parser.value(kCompare), &before, &error))
            return cliFailure(kName, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(parser.value(kCompare)), error), io);
        if (!readRun(config, &after, &error))
            return cliFailure(kName, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(config), error), io);
        const QStringList changes = compareLinkHealth(before, after);
        for (const QString &line : changes)
            io.out << line << "\n";
        if (changes.isEmpty())
            io.out << "No row got slower, started failing or recovered.\n";
        // Exit 1 when anything changed and 0 when nothing did, the same convention diff uses.
        return changes.isEmpty() ? 0 : 1;
    }
    // --compare is the only way to run without --ip.
    if (!parser.isSet(kIp))
        return cliUsageError(kName, QStringLiteral("no gateway address given (--ip)"), io);
    const QString address = parser.value(kIp).trimmed();
    if (!isProbeAddress(address))
        return cliUsageError(kName, QStringLiteral("\"%1\" is not a numeric IPv4 address").arg(address), io);
    int port = 0;
    // A port still 0 after this is replaced by the configuration's port when the target is built.
    if (!cliNumber(parser, kPort, 1, 65535, &port))
        return cliUsageError(kName, QStringLiteral("--port takes a number from 1 to 65535"), io);
    int timeoutMs = 1000;
    if (!cliNumber(parser, kTimeout, 10, 60000, &timeoutMs))
        return cliUsageError(kName, QStringLiteral("--timeout takes a number of milliseconds from 10 to 60000"), io);
    const bool json = parser.isSet(kJson);
    // rounds left at 0 chooses the single read; 1 to 1000 from --rounds chooses the repeated
    // health run.
    int rounds = 0;
    int intervalMs = 0;
    if (!cliNumber(parser, kRounds, 1, 1000, &rounds) || !cliNumber(parser, kInterval, 0, 600000, &intervalMs))
        return cliUsageError(kName, QStringLiteral("--rounds takes 1 to 1000, --interval 0 to 600000 milliseconds"), io);

    // Every option is checked before CONFIG, so a usage error is reported even when the folder is
    // missing.
    if (!cliExistingFolder(kName, config, io))
        return 1;
    Load_Default_Strings();
    const ProbeConfiguration c = loadProbeConfiguration(config);
    if (!c.natMode)
        return cliFailure(kName, QStringLiteral("the configuration is in Routing Mode, so it has no translate table to read"),
                          io);
    // The table must have loaded and hold at least one row before any connection is made.
    if (!c.tableError.isEmpty())
        return cliFailure(kName, c.tableError, io);
    if (c.jobs.isEmpty())
        return cliFailure(kName, QStringLiteral("the translate table has no rows"), io);

    // A port of 0 falls back to the configuration's port.
    ProbeTarget target {address, port ? port : c.port, timeoutMs};
    const QString pcap = parser.value(kPcap);
    ModbusCapture capture;
    // The capture is written at the end, whole, through the one atomic writer.
    auto saveCapture = [&]() {
        QString error;
        if (!pcap.isEmpty() && !saveFileAtomically(pcap, capture.pcapBytes(target.address, target.port), &error)) {
            io.err << "quiltor-cli probe: " << QDir::toNativeSeparators(pcap) << ": " << error << "\n";
            return false;
        }
        return true;
    };
    if (rounds > 0) {
        const int code = probeRounds(c, target, rounds, intervalMs, json, pcap.isEmpty() ? nullptr : &capture, io);
        // A failed capture save turns the exit into 1; otherwise the rounds' own code stands.
        return saveCapture() ? code : 1;
    }
    ProbeRunner runner(target);
    ProbeRunner::Callbacks callbacks;
    if (!pcap.isEmpty())
        callbacks.onFrame = [&capture](const FrameLogEntry &e) { capture.add(e); };
    // Text output prints a header and then each row as it arrives, flushed so a watching user sees
    // progress; JSON output waits for all rows.
    if (!json) {
        io.out << "Reading " << c.jobs.size() << " rows through " << target.address << ":" << target.port << "\n";
        io.out.flush();
        // io is captured by reference and timeoutMs by value; runner.run calls this only while io
        // is still in scope.
        callbacks.onRow = [&io, timeoutMs](const ProbeRowResult &r, int, int) {
            io.out << rowLine(r, timeoutMs) << "\n";
            io.out.flush();
        };
    }
    const ProbeRunResult result = runner.run(c.jobs, callbacks);

    // The document carries every row, the summary counts and, after a connection failure, an error
    // key.
    if (json) {
        QJsonArray rows;
        for (const ProbeRowResult &r : result.rows)
            rows.append(rowJson(r));
        const ProbeSummary &s = result.summary;
        QJsonObject summary {{QStringLiteral("rows"), s.rows},
                             {QStringLiteral("answered"), s.answered},
                             {QStringLiteral("exceptions"), s.exceptions},
                             {QStringLiteral("timeouts"), s.timeouts},
                             {QStringLiteral("connectionsLost"), s.connectionsLost},
                             {QStringLiteral("notRead"), s.notRead},
                             {QStringLiteral("elapsedMs"), s.elapsedMs}};
        QJsonObject doc {{QStringLiteral("address"), target.address},
                         {QStringLiteral("port"), target.port},
                         {QStringLiteral("timeoutMs"), target.timeoutMs},
                         {QStringLiteral("rows"), rows},
                         {QStringLiteral("summary"), summary}};
        if (!result.connectError.isEmpty())
            doc.insert(QStringLiteral("error"), result.connectError);
        io.out << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    } else {
        io.out << summaryText(result.summary) << "\n";
    }
    // The connection error also goes to stderr, in both output forms.
    if (!result.connectError.isEmpty())
        io.err << "quiltor-cli probe: " << result.connectError << "\n";
    // A failed capture save makes the exit 1 even when every row answered.
    if (!saveCapture())
        return 1;
    // Exit 0 only when the summary reports that every row answered.
    return result.summary.allAnswered() ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    kName,
    QStringLiteral("Read every translate-table row through the gateway and report what answered."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kIp, kPort, kTimeout, kJson, kRounds, kInterval, kPcap, kCompare},
    cmdProbe});
