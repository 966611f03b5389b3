#include "GatewayProbe.h"
#include "ModbusEmulator.h"
#include "ProbeRunner.h"
#include "TranslateTable.h"
#include "ULanguage.h"

#include <QTcpServer>
#include <QtTest>

#include <thread>

Q_DECLARE_METATYPE(ProbeRequest)

namespace {

using Behaviour = ModbusEmulator::Behaviour;

struct Row
{
    const char *type;
    int unit;
    int address;
    int count;
};

TranslateTable tableOf(const QList<Row> &rows)
{
    TranslateTable t;
    int r = 1;
    for (const Row &row : rows) {
        t.setCell(r, ColDataType, QString::fromLatin1(row.type));
        t.setCell(r, ColSlaveIdTcp, QString::number(row.unit));
        t.setCell(r, ColAddressTcp, QString::number(row.address));
        t.setCell(r, ColSlaveId, QStringLiteral("1"));
        t.setCell(r, ColAddress, QStringLiteral("0"));
        t.setCell(r, ColNPoint, QString::number(row.count));
        ++r;
    }
    return t;
}

// What the emulator's table holds for a range.
QVector<quint16> expectedValues(int function, int address, int count)
{
    QVector<quint16> v;
    for (int a = address; a < address + count; ++a)
        v << (isBitFunction(function) ? ModbusEmulator::bitValue(function, a) : ModbusEmulator::registerValue(function, a));
    return v;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestProbeCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void splitting_data();
    void splitting();
    void answers_data();
    void answers();
    void rowsFromTable();
    void everyOutcomeAgainstEmulator();
    void lateAnswerIsSetAside();
    void stopEndsPendingRequest();
    void noGateway();
};

void TestProbeCore::splitting_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("127 registers") << 3 << 100 << 127 << QList<int> {100, 225} << QList<int> {125, 2};
    QTest::newRow("125 registers, one read") << 4 << 0 << 125 << QList<int> {0} << QList<int> {125};
    QTest::newRow("255 coils, one read") << 1 << 7 << 255 << QList<int> {7} << QList<int> {255};
    QTest::newRow("2001 inputs") << 2 << 0 << 2001 << QList<int> {0, 2000} << QList<int> {2000, 1};
    QTest::newRow("ends at 65535") << 3 << 65530 << 6 << QList<int> {65530} << QList<int> {6};
    QTest::newRow("runs past 65535") << 3 << 65530 << 7 << QList<int> {} << QList<int> {};
    QTest::newRow("no points") << 3 << 0 << 0 << QList<int> {} << QList<int> {};
}

void TestProbeCore::splitting()
{
    QFETCH(int, function);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, counts);
    const QList<ProbeRequest> requests = splitRange(9, function, address, count);
    QList<int> gotStarts, gotCounts;
    for (const ProbeRequest &r : requests) {
        QCOMPARE(int(r.unit), 9);
        QCOMPARE(int(r.function), function);
        gotStarts << r.address;
        gotCounts << r.count;
    }
    QCOMPARE(gotStarts, starts);
    QCOMPARE(gotCounts, counts);
}

void TestProbeCore::answers_data()
{
    QTest::addColumn<ProbeRequest>("request");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<int>("exception");
    using K = AnswerCheck::Kind;
    const ProbeRequest coils10 {1, 1, 0, 10};
    const ProbeRequest regs2 {1, 3, 0, 2};
    // Coils 0..9 = 1011 0011 01: the first coil is the lowest bit of the first byte.
    QTest::newRow("bits, lowest first") << coils10 << hex("0007 0000 0005 01 01 02 CD 02") << int(K::Values)
                                        << QVector<quint16> {1, 0, 1, 1, 0, 0, 1, 1, 0, 1} << 0;
    QTest::newRow("registers, high byte first") << regs2 << hex("0007 0000 0007 01 03 04 1234 ABCD") << int(K::Values)
                                                << QVector<quint16> {0x1234, 0xABCD} << 0;
    QTest::newRow("exception 0B") << regs2 << hex("0007 0000 0003 01 83 0B") << int(K::Exception) << QVector<quint16> {}
                                  << 0x0B;
    QTest::newRow("another transaction") << regs2 << hex("0006 0000 0007 01 03 04 1234 ABCD")
                                         << int(K::OtherTransaction) << QVector<quint16> {} << 0;
    QTest::newRow("another unit") << regs2 << hex("0007 0000 0007 02 03 04 1234 ABCD") << int(K::Malformed)
                                  << QVector<quint16> {} << 0;
    QTest::newRow("too few bytes") << regs2 << hex("0007 0000 0005 01 03 02 1234") << int(K::Malformed)
                                   << QVector<quint16> {} << 0;
    QTest::newRow("length field wrong") << regs2 << hex("0007 0000 0009 01 03 04 1234 ABCD") << int(K::Malformed)
                                        << QVector<quint16> {} << 0;
    QTest::newRow("another function") << regs2 << hex("0007 0000 0007 01 04 04 1234 ABCD") << int(K::Malformed)
                                      << QVector<quint16> {} << 0;
}

void TestProbeCore::answers()
{
    QFETCH(ProbeRequest, request);
    QFETCH(QByteArray, frame);
    QFETCH(int, kind);
    QFETCH(QVector<quint16>, values);
    QFETCH(int, exception);
    const AnswerCheck check = checkAnswer(frame, 7, request);
    QCOMPARE(int(check.kind), kind);
    QCOMPARE(check.values, values);
    QCOMPARE(check.exceptionCode, exception);
}

void TestProbeCore::rowsFromTable()
{
    TranslateTable t = tableOf({{"Holding Register", 1, 100, 127},
                                {"Holding Register", 300, 0, 1},
                                {"coil status", 2, 65500, 40},
                                {"Input Status", 3, 5, 8}});
    t.setCell(6, ColSlaveIdTcp, QStringLiteral("4"));   // below the end of the table: not read
    const QList<ProbeJob> jobs = translateTableJobs(t);
    QCOMPARE(jobs.size(), 4);
    QCOMPARE(jobs.at(0).requests.size(), 2);
    QVERIFY(jobs.at(0).notReadReason.isEmpty());
    QCOMPARE(jobs.at(1).notReadReason, QStringLiteral("Error in Row 2!! Slave ID TCP must be between 1 and 247"));
    QVERIFY(jobs.at(1).requests.isEmpty());
    QCOMPARE(jobs.at(2).function, 1);
    QCOMPARE(jobs.at(2).notReadReason, QStringLiteral("The range runs past address 65535"));
    QCOMPARE(jobs.at(3).function, 2);
    QCOMPARE(jobs.at(3).requests, (QList<ProbeRequest> {{3, 2, 5, 8}}));
}

void TestProbeCore::everyOutcomeAgainstEmulator()
{
    ModbusEmulator gateway;
    QVERIFY(gateway.listening());
    gateway.setUnit(5, Behaviour::Exception, 0x0B);
    gateway.setUnit(6, Behaviour::Silent);
    gateway.setUnit(7, Behaviour::Close);
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({
        {"Holding Register", 1, 100, 127},   // two requests
        {"Input Register", 1, 40000, 3},
        {"Coil Status", 2, 3, 19},           // starts mid-byte, ends mid-byte
        {"Input Status", 2, 250, 255},
        {"Holding Register", 5, 0, 4},       // exception 0B
        {"Holding Register", 6, 0, 4},       // no answer
        {"Holding Register", 7, 0, 4},       // connection closed
        {"Holding Register", 1, 65530, 6},   // answered again, on a new connection
        {"Holding Register", 0, 0, 4},       // fails the row checks: never sent
    }));
    QList<FrameLogEntry> log;
    ProbeRunner runner({gateway.address(), gateway.port(), 300});
    const ProbeRunResult result = runner.run(jobs, {[&log](const FrameLogEntry &e) { log << e; }, nullptr});

    QCOMPARE(result.rows.size(), jobs.size());
    const auto outcome = [&](int i) { return result.rows.at(i).outcome; };
    for (int i : {0, 1, 2, 3, 7}) {
        QCOMPARE(outcome(i), ProbeOutcome::Answered);
        const ProbeJob &j = jobs.at(i);
        QCOMPARE(result.rows.at(i).values, expectedValues(j.function, j.address, j.count));
    }
    QCOMPARE(outcome(4), ProbeOutcome::Exception);
    QCOMPARE(result.rows.at(4).exceptionCode, 0x0B);
    QCOMPARE(outcomeText(result.rows.at(4), 300), QStringLiteral("Exception 0B: Gateway target device failed to respond"));
    QCOMPARE(outcome(5), ProbeOutcome::Timeout);
    QCOMPARE(outcome(6), ProbeOutcome::ConnectionLost);
    QCOMPARE(outcome(8), ProbeOutcome::NotRead);
    QCOMPARE(gateway.connections(), 2);

    const ProbeSummary &s = result.summary;
    QCOMPARE(s.rows, 9);
    QCOMPARE(s.answered, 5);
    QCOMPARE(s.exceptions, 1);
    QCOMPARE(s.timeouts, 1);
    QCOMPARE(s.connectionsLost, 1);
    QCOMPARE(s.notRead, 1);
    QVERIFY(!s.allAnswered());

    // The log's requests are the very frames the gateway received, in order; each answer follows
    // its request and carries the request's transaction number.
    QList<QByteArray> sent;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log.at(i).kind != FrameLogEntry::Kind::Request)
            continue;
        sent << log.at(i).frame;
        if (i + 1 < log.size() && log.at(i + 1).kind == FrameLogEntry::Kind::Answer)
            QCOMPARE(log.at(i + 1).frame.left(2), log.at(i).frame.left(2));
    }
    QCOMPARE(sent, gateway.received());
    QCOMPARE(sent.size(), 9);   // 127 registers took two requests; the bad row none
    QCOMPARE(sent.at(0), hex("0001 0000 0006 01 03 0064 007D"));
    QCOMPARE(sent.at(1), hex("0002 0000 0006 01 03 00E1 0002"));
}

void TestProbeCore::lateAnswerIsSetAside()
{
    // The gateway answers row 1 only after its time-out, while row 2 waits: row 2 must get its
    // own values, not row 1's.
    ModbusEmulator gateway;
    gateway.hold();
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 10, 2}, {"Holding Register", 1, 20, 2}}));
    ProbeRunner runner({gateway.address(), gateway.port(), 500});
    ProbeRunResult result;
    std::thread worker([&] { result = runner.run(jobs); });
    QTRY_COMPARE_WITH_TIMEOUT(gateway.received().size(), 2, 5000);
    gateway.release();
    worker.join();
    QCOMPARE(result.rows.at(0).outcome, ProbeOutcome::Timeout);
    QCOMPARE(result.rows.at(1).outcome, ProbeOutcome::Answered);
    QCOMPARE(result.rows.at(1).values, expectedValues(3, 20, 2));
}

void TestProbeCore::stopEndsPendingRequest()
{
    ModbusEmulator gateway;
    QList<Row> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({"Holding Register", 1, i * 10, 5});
    const QList<ProbeJob> jobs = translateTableJobs(tableOf(rows));
    // A time-out far longer than the test may take: only Stop can end the third request.
    ProbeRunner runner({gateway.address(), gateway.port(), 60000});
    ProbeRunResult result;
    ProbeRunner::Callbacks callbacks;
    callbacks.onRow = [&](const ProbeRowResult &, int n, int) {
        if (n == 2)
            gateway.hold();
    };
    std::atomic<bool> finished {false};
    std::thread worker([&] {
        result = runner.run(jobs, callbacks);
        finished = true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(gateway.received().size(), 3, 5000);
    runner.stop();
    // Well before the time-out: the wait itself was ended, not just the rows after it.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    worker.join();
    QCOMPARE(result.rows.size(), 3);
    QCOMPARE(result.rows.at(1).outcome, ProbeOutcome::Answered);
    QCOMPARE(result.rows.at(2).outcome, ProbeOutcome::Stopped);
    QVERIFY(result.summary.stopped);
    QCOMPARE(result.summary.notRead, 8);   // the stopped row and the seven never reached
    QCOMPARE(gateway.received().size(), 3);
}

void TestProbeCore::noGateway()
{
    // A port that was just given up: nothing listens there.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 0, 1}, {"Coil Status", 1, 0, 1}}));
    ProbeRunner runner({QStringLiteral("127.0.0.1"), port, 500});
    const ProbeRunResult result = runner.run(jobs);
    QVERIFY(result.connectError.startsWith(QStringLiteral("Could not connect to 127.0.0.1:%1: ").arg(port)));
    QVERIFY(result.rows.isEmpty());
    QCOMPARE(result.summary.notRead, 2);
    QVERIFY(!result.summary.allAnswered());
}

QTEST_GUILESS_MAIN(TestProbeCore)
#include "tst_probe_core.moc"
