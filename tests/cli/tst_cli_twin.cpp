// `route` and `simulate` as scripts run them: where requests go, and a probe of a configuration
// answered by its twin with the slaves a file describes.
#include "ParGenDocument.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A configuration in NAT Mode with `rows` rows of ten holding registers each, row r on serial slave
// 1 + r % 8 (so slaves 7 and 8 hold every eighth row), and a serial time-out of 100 ms.
QString makeConfig(const QTemporaryDir &dir, int rows)
{
    const QString folder = dir.filePath(QStringLiteral("Line 4"));
    QDir().mkpath(folder);
    ParameterSet p = defaultParameters();
    p.setPosition(Par::MODE, 1);
    p.setText(Par::TIME_OUT, QStringLiteral("100"));
    QString error;
    if (!saveParameterFile(p, joinPath(folder, QStringLiteral("ParGen.xml")), &error))
        qFatal("%s", qPrintable(error));
    TranslateTable t;
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = {QStringLiteral("Holding Register"), QString::number(1 + r / 100), QString::number((r % 100) * 10),
                                   QString::number(1 + r % 8), QString::number(r * 10), QStringLiteral("10")};
        for (int c = 0; c < cells.size(); ++c)
            t.setCell(r + 1, c + 1, cells[c]);
    }
    if (!saveTranslateTable(t, joinPath(folder, QStringLiteral("var.xml")), &error))
        qFatal("%s", qPrintable(error));
    return folder;
}

} // namespace

namespace {

// The twin of `config` with `slaves` on a port the system picks, its lines to a file; the port.
// Its lines go to a file: a pipe nobody reads while a probe runs would stop it.
QString startTwin(QProcess &twin, const QString &config, const QString &slaves, const QString &lines,
                  const QStringList &more = {})
{
    twin.setStandardOutputFile(lines);
    twin.start(cliPath(), QStringList {QStringLiteral("simulate"), config, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                       QStringLiteral("--slaves"), slaves} + more);
    if (!twin.waitForStarted())
        return QString();
    QString said;
    const QRegularExpression listening(QStringLiteral("on 127\\.0\\.0\\.1:(\\d+);"));
    for (int i = 0; i < 300 && !listening.match(said).hasMatch(); ++i) {
        twin.waitForReadyRead(100);
        said += QString::fromUtf8(twin.readAllStandardError());
    }
    return listening.match(said).captured(1);
}

// The history fixture's three documents in a configuration folder "Plant" of `dir`; empty when one
// could not be copied.
QString copyFixture(const QTemporaryDir &dir)
{
    const QString config = dir.filePath(QStringLiteral("Plant"));
    QDir().mkpath(config);
    for (const QString &doc : {QStringLiteral("ParGen.xml"), QStringLiteral("var.xml"), QStringLiteral("EnableFunctions.xml")})
        if (!QFile::copy(QStringLiteral(QUILTOR_FIXTURES "/history/base/") + doc, QDir(config).filePath(doc)))
            return QString();
    return config;
}

} // namespace

class TestCliTwin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void route_data();
    void route();
    void probeAnsweredByTheTwin();
    void linkHealthAgainstSlowSlaves();
    void captureDecodedByTshark();
};

void TestCliTwin::route_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::newRow("a row answers") << QStringList {"--unit", "1", "--function", "3", "--address", "105", "--count", "5"} << 0
                                   << "Row 11 answers: serial slave 3, function 3, address 105, quantity 5.\n";
    QTest::newRow("no row holds it") << QStringList {"--unit", "1", "--function", "3", "--address", "995", "--count", "10"} << 1
                                     << "No row of the table holds Holding Register 995 to 1004 of Slave ID TCP 1: exception 02 "
                                        "(illegal data address).\n";
    QTest::newRow("not accepted") << QStringList {"--unit", "1", "--function", "8", "--address", "0"} << 1
                                  << "The gateway does not accept function 8: exception 01 (illegal function).\n";
    QTest::newRow("the gateway itself") << QStringList {"--unit", "1", "--function", "17", "--address", "0"} << 0
                                        << "Function 17 is answered by the gateway itself.\n";
    QTest::newRow("usage") << QStringList {"--unit", "1", "--function", "3"} << 2 << "";
}

void TestCliTwin::route()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString config = makeConfig(dir, 120);
    const CliRun r = runProgram(cliPath(), QStringList {QStringLiteral("route"), config} + args);
    QCOMPARE(r.exitCode, code);
    QCOMPARE(r.out, out);
}

// The twin serves the configuration; slaves 7 and 8 of the slaves file are silent and answer
// exception 04: the probe's summary says exactly that of their rows.
void TestCliTwin::probeAnsweredByTheTwin()
{
    QTemporaryDir dir;
    const int rows = 240;
    const QString config = makeConfig(dir, rows);
    const QString slaves = dir.filePath(QStringLiteral("slaves.csv"));
    QVERIFY(writeFile(slaves, "slave,kind,address,value\n7,silent,,\n8,exception,,4\n3,delay,,5\n"));

    QProcess twin;
    const QString lines = dir.filePath(QStringLiteral("twin.jsonl"));
    const QString port = startTwin(twin, config, slaves, lines, {QStringLiteral("--json")});
    QVERIFY(!port.isEmpty());

    const CliRun probe = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                                                QStringLiteral("--port"), port, QStringLiteral("--timeout"), QStringLiteral("2000"),
                                                QStringLiteral("--json")},
                                    120000);
    const QJsonObject summary = QJsonDocument::fromJson(probe.out.toUtf8()).object().value(QStringLiteral("summary")).toObject();
    QCOMPARE(summary.value(QStringLiteral("rows")).toInt(), rows);
    QCOMPARE(summary.value(QStringLiteral("timeouts")).toInt(), 0);        // the twin says 0B in time
    QCOMPARE(summary.value(QStringLiteral("exceptions")).toInt(), rows / 4);   // slave 7 (0B) and slave 8 (04)
    QCOMPARE(summary.value(QStringLiteral("answered")).toInt(), rows - rows / 4);

    endProcess(twin.processId());
    QVERIFY(twin.waitForFinished(10000));
    QCOMPARE(twin.exitCode(), 0);
    const QList<QByteArray> events = readFile(lines).trimmed().split('\n');
    QCOMPARE(events.size(), rows);   // one JSON line per request
    const QJsonObject first = QJsonDocument::fromJson(events.first()).object();
    QCOMPARE(first.value(QStringLiteral("row")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("slave")).toInt(), 1);
    QVERIFY(QString::fromUtf8(twin.readAllStandardError()).contains(QStringLiteral("ended after %1 requests").arg(rows)));
}

// Rows read in rounds through a twin whose slaves answer after known delays: the times per slave,
// the silent slave's 0B kept out of them, the recommended time-out from the slowest slave; then the
// comparison with a run in which one slave got slower.
void TestCliTwin::linkHealthAgainstSlowSlaves()
{
    QTemporaryDir dir;
    const QString config = copyFixture(dir);
    QVERIFY(!config.isEmpty());
    // Rows 1 and 2 are slave 2's, row 3 slave 3's, row 4 slave 4's, row 5 slave 5's.
    auto run = [&](const QByteArray &slaves, const QString &name) {
        const QString file = dir.filePath(name + QStringLiteral(".csv"));
        writeFile(file, slaves);
        QProcess twin;
        const QString port = startTwin(twin, config, file, dir.filePath(name + QStringLiteral(".lines")));
        const CliRun r = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                                                QStringLiteral("--port"), port, QStringLiteral("--timeout"), QStringLiteral("3000"),
                                                QStringLiteral("--rounds"), QStringLiteral("2"), QStringLiteral("--json")},
                                    120000);
        endProcess(twin.processId());
        twin.waitForFinished(10000);
        writeFile(dir.filePath(name + QStringLiteral(".json")), r.out.toUtf8());
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    };
    const QJsonObject first = run("slave,kind,address,value\n2,delay,,20\n3,delay,,150\n4,delay,,280\n5,silent,,\n",
                                  QStringLiteral("first"));
    const QJsonObject health = first.value(QStringLiteral("health")).toObject();
    QMap<int, QJsonObject> slaves;
    for (const QJsonValue &v : health.value(QStringLiteral("slaves")).toArray())
        slaves.insert(v.toObject().value(QStringLiteral("slave")).toInt(), v.toObject());
    QCOMPARE(slaves.value(2).value(QStringLiteral("reads")).toInt(), 4);   // two rows, two rounds
    QVERIFY(slaves.value(2).value(QStringLiteral("p50")).toDouble() >= 20);
    QVERIFY(slaves.value(3).value(QStringLiteral("p50")).toDouble() >= 150);
    QVERIFY(slaves.value(4).value(QStringLiteral("p99")).toDouble() >= 280);
    QCOMPARE(slaves.value(5).value(QStringLiteral("exceptions")).toObject().value(QStringLiteral("0B")).toInt(), 2);
    QCOMPARE(slaves.value(5).value(QStringLiteral("p99")).toDouble(), 0.0);
    const int recommended = health.value(QStringLiteral("recommendedTimeoutMs")).toInt();
    QVERIFY2(recommended >= 420 && recommended % 10 == 0, qPrintable(QString::number(recommended)));   // 280 ms × 1.5
    QCOMPARE(first.value(QStringLiteral("configuredTimeoutMs")).toInt(), 1000);

    run("slave,kind,address,value\n2,delay,,20\n3,delay,,450\n4,delay,,280\n5,silent,,\n", QStringLiteral("second"));
    const CliRun compared = runProgram(cliPath(), {QStringLiteral("probe"), QStringLiteral("--compare"), dir.filePath(QStringLiteral("first.json")),
                                                   dir.filePath(QStringLiteral("second.json"))});
    QCOMPARE(compared.exitCode, 1);
    // Row 3's slave got 300 ms slower; other rows may drift with the machine's load, but none failed or recovered.
    const QStringList changes = compared.out.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(changes.filter(QRegularExpression(QStringLiteral("^row 3: slower, p95 1[5-9]\\d\\.\\d → [4-9]\\d\\d\\.\\d ms$"))).size() == 1,
             qPrintable(compared.out));
    QVERIFY2(changes.filter(QRegularExpression(QStringLiteral("failing|recovered"))).isEmpty(), qPrintable(compared.out));
}

// probe --pcap: the capture opens in tshark, whose Modbus/TCP dissector finds every transaction with
// the unit, function and values the probe read.
void TestCliTwin::captureDecodedByTshark()
{
    const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
    if (tshark.isEmpty())
        QSKIP("tshark is not installed");
    QTemporaryDir dir;
    const QString config = copyFixture(dir);
    QVERIFY(!config.isEmpty());
    const QString slaves = dir.filePath(QStringLiteral("slaves.csv"));
    QVERIFY(writeFile(slaves, "slave,kind,address,value\n3,exception,,4\n"));
    QProcess twin;
    const QString port = startTwin(twin, config, slaves, dir.filePath(QStringLiteral("lines")));
    const QString pcap = dir.filePath(QStringLiteral("probe.pcap"));
    const CliRun probe = runProgram(cliPath(), {QStringLiteral("probe"), config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                                                QStringLiteral("--port"), port, QStringLiteral("--json"), QStringLiteral("--pcap"), pcap});
    endProcess(twin.processId());
    twin.waitForFinished(10000);
    const QJsonArray rows = QJsonDocument::fromJson(probe.out.toUtf8()).object().value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), 8);

    const CliRun decoded = runProgram(tshark, {QStringLiteral("-r"), pcap, QStringLiteral("-o"), QStringLiteral("mbtcp.tcp.port:") + port,
                                               QStringLiteral("-Y"), QStringLiteral("tcp.srcport == ") + port + QStringLiteral(" && mbtcp"),
                                               QStringLiteral("-T"), QStringLiteral("fields"), QStringLiteral("-E"), QStringLiteral("separator=|"),
                                               QStringLiteral("-e"), QStringLiteral("mbtcp.trans_id"), QStringLiteral("-e"), QStringLiteral("mbtcp.unit_id"),
                                               QStringLiteral("-e"), QStringLiteral("modbus.func_code"), QStringLiteral("-e"),
                                               QStringLiteral("modbus.exception_code"), QStringLiteral("-e"), QStringLiteral("modbus.regval_uint16"),
                                               QStringLiteral("-e"), QStringLiteral("modbus.bitval")});
    QCOMPARE(decoded.exitCode, 0);
    const QStringList answers = decoded.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(answers.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QStringList f = answers.at(i).split(QLatin1Char('|'));
        QCOMPARE(f.value(0).toInt(), i + 1);   // transactions in order
        QCOMPARE(f.value(1).toInt(), row.value(QStringLiteral("unit")).toInt());
        QCOMPARE(f.value(2).toInt(), row.value(QStringLiteral("function")).toInt());
        if (row.value(QStringLiteral("outcome")).toString() == QLatin1String("exception")) {
            QCOMPARE(f.value(3).toInt(), row.value(QStringLiteral("exception")).toInt());
            continue;
        }
        QStringList values;
        for (const QJsonValue &v : row.value(QStringLiteral("values")).toArray())
            values << QString::number(v.toInt());
        QCOMPARE(f.value(4).isEmpty() ? f.value(5) : f.value(4), values.join(QLatin1Char(',')));
    }
}

QTEST_MAIN(TestCliTwin)
#include "tst_cli_twin.moc"
