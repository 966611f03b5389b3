/*
 * Runs the probe command against an in-process ModbusEmulator and checks its text or JSON output,
 * exit code and stderr. Each test first writes a configuration folder with makeConfig, which sets
 * the mode, the TCP port and the translate table rows. It then starts the probe either from the
 * configured port or with --ip and --port overrides. Most tests also check how many requests the
 * emulator received, which is zero whenever the probe must refuse before sending anything.
 */
#include "ModbusEmulator.h"
#include "ParGenDocument.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Behaviour = ModbusEmulator::Behaviour;

// A configuration folder with its parameter document (NAT Mode unless told, the gateway's port)
// and a translate table of `rows` (data type, Slave ID TCP, Address TCP, NPoint).
QString makeConfig(const QTemporaryDir &dir, const QList<QStringList> &rows, int port, bool nat = true)
{
    // Always the same "Plant" folder, so one configuration per QTemporaryDir.
    const QString folder = dir.filePath(QStringLiteral("Plant"));
    QDir().mkpath(folder);
    ParameterSet p = defaultParameters();
    // Mode position 1 is NAT Mode and 0 is routing; nothingToRead uses 0 to get the "Routing Mode"
    // refusal.
    p.setPosition(Par::MODE, nat ? 1 : 0);
    p.setText(Par::TCP_PORT, QString::number(port));
    QString error;
    // qFatal aborts the whole test process, not just the current test, if the fixture cannot be
    // written.
    if (!saveParameterFile(p, joinPath(folder, QStringLiteral("ParGen.xml")), &error))
        qFatal("%s", qPrintable(error));
    TranslateTable t;
    for (int r = 0; r < rows.size(); ++r) {
        // Table columns run Data Type, Slave ID TCP, Address TCP, Slave ID, Address, NPoint. Each
        // row gets serial Slave ID 1 and Address 0, and cells are addressed from 1.
        const QStringList cells = {rows[r][0], rows[r][1], rows[r][2], QStringLiteral("1"), QStringLiteral("0"), rows[r][3]};
        for (int c = 0; c < cells.size(); ++c)
            t.setCell(r + 1, c + 1, cells[c]);
    }
    if (!saveTranslateTable(t, joinPath(folder, QStringLiteral("var.xml")), &error))
        qFatal("%s", qPrintable(error));
    return folder;
}

} // namespace

class TestCliProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void everyRowAnswered();
    void outcomesAsJson();
    void nothingToRead_data();
    void nothingToRead();
    void usageErrors_data();
    void usageErrors();
};

void TestCliProbe::everyRowAnswered()
{
    ModbusEmulator gateway;
    QTemporaryDir dir;
    // The port comes from the configuration.
    const QString config = makeConfig(dir, {{"Holding Register", "1", "100", "127"}, {"Coil Status", "2", "3", "5"}},
                                      gateway.port());
    // No --port is given, so the probe must use the port that makeConfig wrote into ParGen.xml.
    const CliRun run = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), gateway.address()});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);   // heading, two rows, summary
    // Row 1 reads 127 registers from address 100, and the values run 100 to 226 (100 + 127 − 1);
    // the next check looks at the tail.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("row 1    Holding Register  unit 1    address 100    count 127  "
                                                   "Answered  100 101 102")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(" 225 226")), qPrintable(lines.at(1)));
    // Five coils from address 3 come back as 1 0 0 1 0.
    QVERIFY2(lines.at(2).endsWith(QStringLiteral("Answered  1 0 0 1 0")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Answered: 2 of 2 rows. Exceptions: 0,")), qPrintable(lines.at(3)));
    QCOMPARE(gateway.received().size(), 3);
}

void TestCliProbe::outcomesAsJson()
{
    ModbusEmulator gateway;
    // Unit 5 answers with exception 0x0B, unit 6 never answers, and unit 7 closes the connection.
    gateway.setUnit(5, Behaviour::Exception, 0x0B);
    gateway.setUnit(6, Behaviour::Silent);
    gateway.setUnit(7, Behaviour::Close);
    QTemporaryDir dir;
    const QString config = makeConfig(dir,
                                      {{"Input Register", "1", "0", "2"},
                                       {"Holding Register", "5", "0", "2"},
                                       {"Holding Register", "6", "0", "2"},
                                       {"Input Status", "7", "0", "2"},
                                       {"Holding Register", "1", "65535", "2"},
                                       {"Input Status", "1", "8", "4"}},
                                      502);
    // A 200 ms time-out keeps the silent unit's row short.
    const CliRun run = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), gateway.address(),
                                              QStringLiteral("--port"), QString::number(gateway.port()),
                                              QStringLiteral("--timeout"), QStringLiteral("200"), QStringLiteral("--json")});
    // Any row not answered makes the run exit 1.
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.out));
    const QJsonArray rows = doc.value(QStringLiteral("rows")).toArray();
    QStringList outcomes;
    for (const QJsonValue &r : rows)
        outcomes << r.toObject().value(QStringLiteral("outcome")).toString();
    // The row at 65535 with count 2 would run past the last address, so it is never sent
    // ("not-read"). The row after the lost connection is still answered.
    QCOMPARE(outcomes, (QStringList {"answered", "exception", "timeout", "connection-lost", "not-read", "answered"}));
    QCOMPARE(rows.at(0).toObject().value(QStringLiteral("values")).toArray(), (QJsonArray {65535, 65534}));
    // The exception code is reported together with its standard Modbus text.
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("exception")).toInt(), 0x0B);
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("exceptionText")).toString(),
             QStringLiteral("Gateway target device failed to respond"));
    QCOMPARE(rows.at(5).toObject().value(QStringLiteral("values")).toArray(), (QJsonArray {1, 0, 1, 0}));
    const QJsonObject summary = doc.value(QStringLiteral("summary")).toObject();
    QCOMPARE(summary.value(QStringLiteral("answered")).toInt(), 2);
    // Timeouts, exceptions and lost connections are not counted as notRead; only the skipped row
    // is.
    QCOMPARE(summary.value(QStringLiteral("notRead")).toInt(), 1);
}

void TestCliProbe::nothingToRead_data()
{
    QTest::addColumn<bool>("nat");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("message");
    // Each case must stop before any request: routing mode, an empty table, or nothing listening
    // on the configured port.
    QTest::newRow("routing mode") << false << true << true << "Routing Mode";
    QTest::newRow("empty table") << true << false << true << "the translate table has no rows";
    QTest::newRow("no gateway") << true << true << false << "Could not connect to 127.0.0.1:";
}

void TestCliProbe::nothingToRead()
{
    QFETCH(bool, nat);
    QFETCH(bool, rows);
    QFETCH(bool, listening);
    QFETCH(QString, message);
    int port = 0;
    {
        // The inner scope destroys this emulator before the real gateway starts, leaving its port
        // closed.
        ModbusEmulator gone;   // a port nobody listens on any more
        port = gone.port();
    }
    ModbusEmulator gateway;
    QTemporaryDir dir;
    const QString config = makeConfig(dir, rows ? QList<QStringList> {{"Holding Register", "1", "0", "1"}}
                                               : QList<QStringList> {},
                                      listening ? gateway.port() : port, nat);
    const CliRun run = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The gateway receives nothing in every case, including the one where it was never the target.
    QCOMPARE(gateway.received().size(), 0);
}

void TestCliProbe::usageErrors_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("no address") << QStringList {} << "no gateway address given (--ip)";
    QTest::newRow("host name") << QStringList {"--ip", "localhost"} << "\"localhost\" is not a numeric IPv4 address";
    // Port 0 is refused like a non-numeric word.
    QTest::newRow("port 0") << QStringList {"--ip", "127.0.0.1", "--port", "0"} << "--port takes a number";
    QTest::newRow("port word") << QStringList {"--ip", "127.0.0.1", "--port", "modbus"} << "--port takes a number";
    QTest::newRow("time-out too short") << QStringList {"--ip", "127.0.0.1", "--timeout", "5"} << "--timeout takes";
}

void TestCliProbe::usageErrors()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    ModbusEmulator gateway;
    QTemporaryDir dir;
    const QString config = makeConfig(dir, {{"Holding Register", "1", "0", "1"}}, gateway.port());
    // Options follow the configuration folder; each bad option must give exit 2 before anything is
    // sent.
    const CliRun run = runProgram(cliPath(), QStringList {QStringLiteral("probe"), config} + options);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(gateway.received().size(), 0);
}

// No GUI application object is needed for these process-level tests.
QTEST_GUILESS_MAIN(TestCliProbe)
#include "tst_cli_probe.moc"
