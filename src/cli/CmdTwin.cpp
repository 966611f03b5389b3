/*
 * Implements two gateway-twin commands. route builds one TwinRequest from the options, asks
 * routeTwinRequest which row and slave would answer it, and prints describeTwinRoute's text or a
 * JSON object, exiting 1 on an exception. simulate first rebuilds the bank files under the bank
 * lock and loads the twin model from them. It then picks a serial side: the default
 * SimulatedSlaves, slaves read from a file, or a real serial line. It runs a TwinServer until
 * Ctrl+C, SIGTERM or the --duration timer calls stop. Each served event is printed and, with
 * --log, kept in a rolling buffer saved at most once a second.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ReadLimits.h"
#include "SendService.h"
#include "TerminalText.h"
#include "TwinConfiguration.h"
#include "TwinServer.h"
#include "ULanguage.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <thread>

// The gateway twin: `simulate` serves Modbus TCP as the gateway would with the configuration's bank
// files; `route` tells where one request would go.
namespace {

// ---- route

const QCommandLineOption kUnit(QStringLiteral("unit"), QStringLiteral("The unit (Slave ID TCP) asked, 0 to 255."),
                               QStringLiteral("U"));
const QCommandLineOption kFunction(QStringLiteral("function"), QStringLiteral("The function code, 1 to 127."),
                                   QStringLiteral("F"));
const QCommandLineOption kAddress(QStringLiteral("address"), QStringLiteral("The first address asked, 0 to 65535."),
                                  QStringLiteral("A"));
// cliNumber enforces 1 to 2000 here. For function 23, cmdRoute also caps the write part at 121.
const QCommandLineOption kCount(QStringLiteral("count"), QStringLiteral("How many points, 1 to 2000 (default 1)."),
                                QStringLiteral("N"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print JSON."));

// All three of --unit, --function and --address are required, and every range is checked before
// the folder is looked at. That way a usage error is reported before any file error.
int cmdRoute(const QCommandLineParser &parser, CliStreams io)
{
    const QString name = QStringLiteral("route");
    const QString folder = parser.positionalArguments().at(0);
    // -1 marks a value not yet read; the isSet check below guarantees cliNumber fills the three
    // required ones.
    int unit = -1;
    int function = -1;
    int address = -1;
    int count = 1;
    if (!parser.isSet(kUnit) || !parser.isSet(kFunction) || !parser.isSet(kAddress))
        return cliUsageError(name, QStringLiteral("--unit, --function and --address are needed"), io);
    if (!cliNumber(parser, kUnit, 0, 255, &unit) || !cliNumber(parser, kFunction, 1, 127, &function)
        || !cliNumber(parser, kAddress, 0, 65535, &address) || !cliNumber(parser, kCount, 1, 2000, &count))
        return cliUsageError(name, QStringLiteral("a number is out of its range (see --help)"), io);
    if (!cliExistingFolder(name, folder, io))
        return 1;
    Load_Default_Strings();
    const Result<TwinModel> model = twinModelOfConfiguration(folder);
    if (!model)
        return cliFailure(name, model.message(), io);

    TwinRequest request;
    request.unit = quint8(unit);
    request.function = quint8(function);
    request.address = quint16(address);
    request.count = quint16(count);
    // Function 23 reads and writes in one request, and here the write covers the same range as the
    // read. For example, --count 200 gives a writeCount of 121 while the read count stays 200.
    if (function == 23) {
        request.writeAddress = request.address;   // the same range written as read
        request.writeCount = quint16(std::min(count, 121));
    }
    TwinRoute route = routeTwinRequest(*model, request);
    // A range running past the last address gets exception 2 unless the route already raised one.
    // For example, address 65535 with count 2 would end at 65536.
    if (!route.exception && address + count - 1 > 65535)
        route.exception = 2;
    const QString text = describeTwinRoute(*model, request, route);
    if (parser.isSet(kJson)) {
        QJsonObject o;
        o.insert(QLatin1String("unit"), unit);
        o.insert(QLatin1String("function"), function);
        o.insert(QLatin1String("address"), address);
        o.insert(QLatin1String("count"), count);
        o.insert(QLatin1String("exception"), route.exception);
        o.insert(QLatin1String("gateway_itself"), route.gatewayItself);
        o.insert(QLatin1String("row"), route.row);
        o.insert(QLatin1String("slave"), route.slave);
        // serial_address is -1 when there is an exception or the gateway answers itself; otherwise
        // it is the route's serial address.
        o.insert(QLatin1String("serial_address"), route.exception || route.gatewayItself ? -1 : int(route.serialAddress));
        o.insert(QLatin1String("text"), text);
        io.out << terminalSafeJson(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)));
    } else {
        io.out << text << "\n";
    }
    // Exit 1 signals an exception, as the help text says; the description is printed in either
    // case.
    return route.exception ? 1 : 0;
}

// ---- simulate

const QCommandLineOption kListen(QStringLiteral("listen"),
                                 QStringLiteral("Serve at ADDRESS:PORT (default 127.0.0.1 and the configuration's port; "
                                                "an address beyond loopback only when named here)."),
                                 QStringLiteral("ADDRESS:PORT"));
const QCommandLineOption kSlaves(QStringLiteral("slaves"),
                                 QStringLiteral("The simulated serial slaves (CSV or JSON); without it every slave "
                                                "answers with value = address."),
                                 QStringLiteral("FILE"));
const QCommandLineOption kSerial(QStringLiteral("serial"), QStringLiteral("Ask real slaves on this serial port instead."),
                                 QStringLiteral("PORT"));
const QCommandLineOption kBaud(QStringLiteral("baud"), QStringLiteral("Serial speed (default 19200)."), QStringLiteral("N"));
const QCommandLineOption kParity(QStringLiteral("parity"), QStringLiteral("N, E or O (default N)."), QStringLiteral("P"));
const QCommandLineOption kStopBits(QStringLiteral("stop-bits"), QStringLiteral("1 or 2 (default 1)."), QStringLiteral("N"));
const QCommandLineOption kLog(QStringLiteral("log"),
                              QStringLiteral("Also keep the lines in FILE (its last 100000 lines, rewritten whole "
                                             "at most once a second)."),
                              QStringLiteral("FILE"));
const QCommandLineOption kDuration(QStringLiteral("duration"), QStringLiteral("End after SECONDS (1 to 604800)."),
                                   QStringLiteral("SECONDS"));

// Set only while server.serve runs, so a signal arriving before or after it finds null and does
// nothing.
std::atomic<TwinServer *> g_serving {nullptr};

// C-linkage signal handler: it only reads the atomic pointer and asks the server to stop.
extern "C" void stopServing(int)
{
    if (TwinServer *s = g_serving.load())
        s->stop();
}

// Splits at the last colon so an IPv6 host keeps its inner colons, and strips brackets:
// "[::1]:1502" gives ::1 and 1502. A text with no colon, or one starting with ":" such as ":1502",
// fails because there is no host. A port outside 0 to 65535 also fails.
bool splitListen(const QString &text, QString *address, int *port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    int p = 0;
    if (!parseWholeNumber(text.mid(colon + 1), &p) || p < 0 || p > 65535)
        return false;
    *address = host;
    *port = p;
    return true;
}

// Options are validated before any file is touched. --slaves and --serial exclude each other;
// without either, the default SimulatedSlaves answer.
int cmdSimulate(const QCommandLineParser &parser, CliStreams io)
{
    const QString name = QStringLiteral("simulate");
    const QString folder = parser.positionalArguments().at(0);
    // 0 means no timer. When --duration is given, it must be between 1 and 604800 seconds, which
    // is seven days.
    int duration = 0;
    int baud = 19200;
    int stopBits = 1;
    if (!cliNumber(parser, kDuration, 1, 604800, &duration) || !cliNumber(parser, kBaud, 300, 4000000, &baud)
        || !cliNumber(parser, kStopBits, 1, 2, &stopBits))
        return cliUsageError(name, QStringLiteral("a number is out of its range (see --help)"), io);
    // Parity is trimmed and upper-cased, so "e" counts as E. An empty value means none was given,
    // and 'N' is used when the line is opened.
    const QString parity = parser.value(kParity).trimmed().toUpper();
    if (parser.isSet(kParity) && parity != QLatin1String("N") && parity != QLatin1String("E") && parity != QLatin1String("O"))
        return cliUsageError(name, QStringLiteral("--parity takes N, E or O"), io);
    if (parser.isSet(kSlaves) && parser.isSet(kSerial))
        return cliUsageError(name, QStringLiteral("--slaves and --serial exclude each other"), io);
    if (!cliExistingFolder(name, folder, io))
        return 1;
    Load_Default_Strings();

    // What is simulated is what would be sent: the bank files, built as `build` builds them.
    {
        // The build runs in its own scope, so the LockWait and the build result end here. After
        // that, the model is read from the bank files on disk through twinModelOfBankSet.
        LockWait wait;
        const Result<BuiltBanks> built = buildBanksUnderLock(folder, wait);
        if (!built)
            return cliFailure(name, built.message(), io);
    }
    const Result<TwinModel> model = twinModelOfBankSet(folder);
    if (!model)
        return cliFailure(name, model.message(), io);

    // Defaults to loopback and the configuration's port; --listen replaces both.
    QString address = QStringLiteral("127.0.0.1");
    int port = model->port;
    if (parser.isSet(kListen) && !splitListen(parser.value(kListen), &address, &port))
        return cliUsageError(name, QStringLiteral("--listen takes ADDRESS:PORT, such as 127.0.0.1:1502"), io);

    // serial points at the default SimulatedSlaves unless --slaves refills them or --serial opens
    // a line. line owns that line and is declared before server, so it outlives the server that
    // refers to it.
    SimulatedSlaves simulated;
    std::unique_ptr<TwinSerialSide> line;
    TwinSerialSide *serial = &simulated;
    if (parser.isSet(kSlaves)) {
        const QString file = parser.value(kSlaves);
        QByteArray bytes;
        QString reason;
        if (!readImportFile(file, &bytes, &reason))
            return cliFailure(name, Str(StringId::TwinSlavesFileBad).arg(QDir::toNativeSeparators(file), reason), io);
        Result<SimulatedSlaves> read = SimulatedSlaves::fromFileBytes(bytes);
        if (!read)
            return cliFailure(name, Str(StringId::TwinSlavesFileBad).arg(QDir::toNativeSeparators(file), read.message()), io);
        simulated = std::move(*read);
    } else if (parser.isSet(kSerial)) {
        SerialLine settings;
        settings.port = parser.value(kSerial);
        settings.baud = baud;
        settings.parity = parity.isEmpty() ? 'N' : parity.at(0).toLatin1();
        settings.stopBits = stopBits;
        QString error;
        line = openSerialLine(settings, &error);
        if (!line)
            return cliFailure(name, QStringLiteral("%1: %2").arg(settings.port, error), io);
        serial = line.get();
    }

    // The server keeps using the object serial points to for the whole time it serves.
    TwinServer server(*model, *serial);
    QString error;
    if (!server.listen(address, port, &error))
        return cliFailure(name, QStringLiteral("cannot listen on %1:%2: %3").arg(address).arg(port).arg(error), io);
    // The banner goes to standard error, leaving standard output for the event lines alone.
    io.err << "quiltor-cli simulate: \"" << QFileInfo(folder).fileName() << "\" ("
           << (model->natMode ? "NAT Mode, " + QString::number(model->rows.size()) + " rows" : QStringLiteral("Routing Mode"))
           << ") on " << address << ":" << server.port() << "; Ctrl+C ends\n";
    io.err.flush();

    const bool json = parser.isSet(kJson);
    const QString logFile = parser.value(kLog);
    QStringList logLines;
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    // Rewrites the whole log file from the buffer. The one-second clock restarts even when the
    // save fails, so a failing file is retried at most once a second.
    auto saveLog = [&] {
        if (logFile.isEmpty())
            return;
        QString reason;
        if (!saveFileAtomically(logFile, logLines.join(QLatin1Char('\n')).toUtf8() + "\n", &reason))
            io.err << "quiltor-cli simulate: " << QDir::toNativeSeparators(logFile) << ": " << reason << "\n";
        sinceSaved.restart();
    };

    // The handler reads this pointer, so it is published before the handlers are installed and
    // cleared just before they are reset.
    g_serving.store(&server);
    std::signal(SIGINT, stopServing);
    std::signal(SIGTERM, stopServing);
    std::thread timer;
    std::atomic<bool> ended {false};
    // The timer sleeps in 100 ms steps so it notices ended soon after serving stops some other
    // way; --duration 60 is 600 steps. It calls server.stop() when its loop ends either way.
    if (duration > 0) {
        timer = std::thread([&] {
            for (int i = 0; i < duration * 10 && !ended.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            server.stop();
        });
    }
    // serve blocks until stop. Each event is printed and flushed at once. With --log, the
    // unsanitised text is kept with a UTC timestamp, and the oldest line is dropped once the
    // buffer passes 100000.
    server.serve([&](const TwinEvent &event) {
        const QString text = json ? QString::fromUtf8(twinEventJson(event)) : twinEventLine(*model, event);
        io.out << (json ? terminalSafeJson(text) : terminalSafe(text)) << "\n";
        io.out.flush();
        if (!logFile.isEmpty()) {
            logLines << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + text;
            if (logLines.size() > 100000)
                logLines.removeFirst();
            if (sinceSaved.elapsed() >= 1000)
                saveLog();
        }
    });
    // ended lets the timer thread finish early. It is joined here, before server leaves scope,
    // because the thread refers to it.
    ended.store(true);
    if (timer.joinable())
        timer.join();
    g_serving.store(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // This final save writes the lines logged since the last once-a-second save.
    saveLog();
    io.err << "quiltor-cli simulate: ended after " << server.requestsAnswered() << " requests\n";
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("route"),
    QStringLiteral("Tell which row answers a Modbus TCP request and the serial request it becomes (exit 1: an exception)."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kUnit, kFunction, kAddress, kCount, kJson},
    cmdRoute});

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("simulate"),
    QStringLiteral("Serve Modbus TCP as the gateway would with the configuration's bank files (a gateway twin)."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kListen, kSlaves, kSerial, kBaud, kParity, kStopBits, kLog, kDuration, kJson},
    cmdSimulate});
