#include "GatewayProbe.h"
#include "ModbusClient.h"
#include "ModbusEmulator.h"
#include "ProbeRunner.h"
#include "TranslateTable.h"
#include "ULanguage.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <future>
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

// A gateway of the test's own on 127.0.0.1 that answers the first request by a script of its own
// (bytes in a trickle, a pause, a flood), with blocking socket calls on a thread of its own. The
// script runs until it ends, the client goes away or the test is over.
class ScriptedGateway
{
public:
    using Script = std::function<void(QTcpSocket &, const QByteArray &request, const std::atomic<bool> &over)>;

    explicit ScriptedGateway(Script script)
    {
        std::promise<int> listening;
        std::future<int> port = listening.get_future();
        m_thread = std::thread([this, script, &listening] {
            QTcpServer server;
            listening.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
            if (!server.isListening() || !server.waitForNewConnection(30000))
                return;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            while (request.size() < 12 && !m_over && socket->waitForReadyRead(30000))
                request += socket->readAll();
            if (request.size() >= 12)
                script(*socket, request.left(12), m_over);
            socket->close();
        });
        m_port = port.get();
    }
    ~ScriptedGateway()
    {
        m_over = true;
        m_thread.join();
    }
    int port() const { return m_port; }

    // Writes `bytes` and waits until the system took them; false once the client is gone.
    static bool send(QTcpSocket &socket, const QByteArray &bytes)
    {
        socket.write(bytes);
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(1000) && socket.state() != QAbstractSocket::ConnectedState)
                return false;
        }
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    // The answer of two holding registers, 0x1234 and 0xABCD, to `request`.
    static QByteArray answerTo(const QByteArray &request)
    {
        return request.left(2) + hex("0000 0007 01 03 04 1234 ABCD");
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_over {false};
    int m_port = 0;
};

void pause(int ms, const std::atomic<bool> &over)
{
    for (int waited = 0; waited < ms && !over; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    void deadlineBoundsTheWholeAnswer_data();
    void deadlineBoundsTheWholeAnswer();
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

void TestProbeCore::deadlineBoundsTheWholeAnswer_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("outcome");

    // One byte every 40 ms: slow, but whole well within the time-out.
    QTest::newRow("slow but complete") << "trickle 40" << 5000 << int(ProbeOutcome::Answered);
    // A pause of 600 ms between two bytes of the answer once ended a 5 s wait after half a second.
    QTest::newRow("pause between bytes") << "pause 600" << 5000 << int(ProbeOutcome::Answered);
    // One byte every 150 ms: the 13 bytes take about two seconds, twice the time-out. The wait once
    // started again at every byte and took such an answer after any time.
    QTest::newRow("trickle past the time-out") << "trickle 150" << 1000 << int(ProbeOutcome::Timeout);
    // Answers to other requests without end: the row ends at its time-out.
    QTest::newRow("flood of other transactions") << "flood" << 1000 << int(ProbeOutcome::Timeout);
}

void TestProbeCore::deadlineBoundsTheWholeAnswer()
{
    QFETCH(QString, script);
    QFETCH(int, timeoutMs);
    QFETCH(int, outcome);
    const QStringList words = script.split(QLatin1Char(' '));
    const int ms = words.value(1).toInt();
    std::atomic<qint64> floodFrames {0};
    ScriptedGateway gateway([&](QTcpSocket &socket, const QByteArray &request, const std::atomic<bool> &over) {
        const QByteArray answer = ScriptedGateway::answerTo(request);
        if (words.at(0) == QLatin1String("trickle")) {
            for (const char byte : answer) {
                if (over || !ScriptedGateway::send(socket, QByteArray(1, byte)))
                    return;
                pause(ms, over);
            }
        } else if (words.at(0) == QLatin1String("pause")) {
            if (!ScriptedGateway::send(socket, answer.left(5)))
                return;
            pause(ms, over);
            ScriptedGateway::send(socket, answer.mid(5));
            pause(30000, over);
        } else {
            // Frames of another transaction, in batches, until the client goes away.
            QByteArray other = answer;
            other[0] = char(quint8(other.at(0)) ^ 0x80);
            const QByteArray batch = other.repeated(200);
            while (!over && ScriptedGateway::send(socket, batch))
                floodFrames += 200;
        }
    });
    QVERIFY(gateway.port() > 0);

    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 10, 2}}));
    QList<FrameLogEntry> log;
    ProbeRunner runner({QStringLiteral("127.0.0.1"), gateway.port(), timeoutMs});
    const ProbeRunResult result = runner.run(jobs, {[&log](const FrameLogEntry &e) { log << e; }, nullptr});
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(int(result.rows.at(0).outcome), outcome);
    if (outcome == int(ProbeOutcome::Answered))
        QCOMPARE(result.rows.at(0).values, (QVector<quint16> {0x1234, 0xABCD}));

    // What is set aside stays bounded: a few frames for the log, then their number.
    int setAside = 0;
    QString discarded;
    for (const FrameLogEntry &e : log) {
        if (e.kind == FrameLogEntry::Kind::Answer && e.note == Str(StringId::AnswerEarlierRequestSet))
            ++setAside;
        if (e.kind == FrameLogEntry::Kind::Note && e.note.contains(QLatin1String("more answers")))
            discarded = e.note;
    }
    QVERIFY2(setAside <= kKeptIgnoredFrames, qPrintable(QString::number(setAside)));
    if (script == QLatin1String("flood")) {
        QVERIFY(floodFrames > kKeptIgnoredFrames);
        QCOMPARE(setAside, kKeptIgnoredFrames);
        QVERIFY2(!discarded.isEmpty(), "the discarded frames are not counted");
    }
}

QTEST_GUILESS_MAIN(TestProbeCore)
#include "tst_probe_core.moc"
