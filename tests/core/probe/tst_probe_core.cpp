/*
 * Checks the probe core of a Modbus TCP client from several sides: pure functions that split a
 * row's range into reads, check read and write answer frames, decode and encode register values
 * and map a write onto a serial target, and ProbeRunner, which sends the jobs that
 * translateTableJobs builds from a TranslateTable. Runs go against a ModbusEmulator listening
 * locally, or against a ScriptedGateway whose own thread answers the first request with a timed
 * byte script. Deadlines, stopping, set-aside answers and floods are observed through each row's
 * outcome and through the frame log callback. A runner kept open carries reads and writes on one
 * connection, and ValueCsvLog turns passes of row results into CSV lines.
 */
#include "GatewayProbe.h"
#include "ModbusClient.h"
#include "ModbusEmulator.h"
#include "ProbeRunner.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "ULanguage.h"
#include "ValueFormat.h"
#include "ValueLog.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QtTest>

#include <functional>
#include <future>
#include <thread>

// Registered so that QTest data columns and QFETCH can carry these value types.
Q_DECLARE_METATYPE(ProbeRequest)
Q_DECLARE_METATYPE(WriteRequest)
Q_DECLARE_METATYPE(ValueFormat)

namespace {

using Behaviour = ModbusEmulator::Behaviour;

// One table row as the tests need it: the data type text, the Modbus TCP unit, the TCP start
// address and the number of points.
struct Row
{
    const char *type;
    int unit;
    int address;
    int count;
};

// Fills rows from row 1 down, one per entry; the serial slave and address are always set to 1 and
// 0, so a test that needs other serial targets overwrites those cells afterwards.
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
    // Each address of the range is asked of the emulator's own value functions, bit or register by
    // function, so expected values and served values come from the same source.
    for (int a = address; a < address + count; ++a)
        v << (isBitFunction(function) ? ModbusEmulator::bitValue(function, a) : ModbusEmulator::registerValue(function, a));
    return v;
}

// QByteArray::fromHex skips characters that are not hex digits, so frames can be written in
// readable groups such as "0007 0000 0006".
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

    // Blocks until the server thread has tried to listen: the promise carries the port, or 0 when
    // listen failed, which the test checks with port() > 0.
    explicit ScriptedGateway(Script script)
    {
        std::promise<int> listening;
        std::future<int> port = listening.get_future();
        // The thread accepts one connection, gathers at least 12 bytes (the size of a read request
        // frame) and hands exactly the first 12 to the script; every blocking wait is bounded by
        // 30 s.
        m_thread = std::thread([this, script, &listening] {
            QTcpServer server;
            // The port is published before waiting for a connection, so the constructor can return
            // and the client can connect while the thread waits.
            listening.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
            if (!server.isListening() || !server.waitForNewConnection(30000))
                return;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            // readAll may return part of a frame; bytes are appended until 12 have arrived, the
            // client goes away (the wait fails) or m_over is set.
            while (request.size() < 12 && !m_over && socket->waitForReadyRead(30000))
                request += socket->readAll();
            // A client that left before sending a whole request gets no script run; the socket is
            // closed either way.
            if (request.size() >= 12)
                script(*socket, request.left(12), m_over);
            socket->close();
        });
        m_port = port.get();
    }
    ~ScriptedGateway()
    {
        // Setting the flag before join lets the script loops and pause() return, so destruction
        // does not wait out a script's own long pauses.
        m_over = true;
        m_thread.join();
    }
    int port() const { return m_port; }

    // Writes `bytes` and waits until the system took them; false once the client is gone.
    static bool send(QTcpSocket &socket, const QByteArray &bytes)
    {
        // Loops until Qt has handed every byte to the system; a failed wait ends the loop only
        // once the socket is no longer connected, so a slow reader just keeps it waiting in 1 s
        // steps.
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
        // Keeps the request's first two bytes, its transaction number, so the client takes this as
        // the answer to its request; the whole answer is 2 + 11 = 13 bytes, which the trickle
        // timings count on.
        return request.left(2) + hex("0000 0007 01 03 04 1234 ABCD");
    }

private:
    std::thread m_thread;
    // Shared between the gateway thread and the test thread, hence atomic; it ends the request
    // loop, the scripts and pause().
    std::atomic<bool> m_over {false};
    // Written only in the constructor, after the thread reported its port, so port() needs no
    // lock.
    int m_port = 0;
};

// Sleeps in 10 ms steps and checks the flag between them, so even a 30 s pause ends within about
// 10 ms of the gateway being destroyed; a ms of 0 does not sleep.
void pause(int ms, const std::atomic<bool> &over)
{
    for (int waited = 0; waited < ms && !over; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

// Each _data slot supplies rows for the slot of the same name, which QTest runs once per row.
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
    void decodeValues_data();
    void decodeValues();
    void encodeValues_data();
    void encodeValues();
    void writeLimits_data();
    void writeLimits();
    void writeFrames_data();
    void writeFrames();
    void writeAnswers_data();
    void writeAnswers();
    void serialTargets();
    void watchKeepsOneConnectionAndWrites();
    void valueLogLines();
};

void TestProbeCore::splitting_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("counts");
    // Register reads are capped at 125 per request: 127 registers from 100 give 100..224 (125) and
    // 225..226 (2).
    QTest::newRow("127 registers") << 3 << 100 << 127 << QList<int> {100, 225} << QList<int> {125, 2};
    QTest::newRow("125 registers, one read") << 4 << 0 << 125 << QList<int> {0} << QList<int> {125};
    QTest::newRow("255 coils, one read") << 1 << 7 << 255 << QList<int> {7} << QList<int> {255};
    // Bit reads are capped at 2000 per request: 2001 inputs give 2000 from 0 and 1 from 2000.
    QTest::newRow("2001 inputs") << 2 << 0 << 2001 << QList<int> {0, 2000} << QList<int> {2000, 1};
    // 65530 + 6 − 1 = 65535 is the last address and fits; one point more runs past it and no
    // request is made at all, as for zero points.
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
    // Unit 9 is passed in and every request must keep it along with the function.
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
    // ProbeRequest fields are unit, function, start address, count. In the bits row, 0xCD is 1100
    // 1101; read from the lowest bit up it gives 1,0,1,1,0,0,1,1 for coils 0..7, and 0x02 gives
    // 0,1 for coils 8 and 9.
    const ProbeRequest coils10 {1, 1, 0, 10};
    const ProbeRequest regs2 {1, 3, 0, 2};
    // Coils 0..9 = 1011 0011 01: the first coil is the lowest bit of the first byte.
    QTest::newRow("bits, lowest first") << coils10 << hex("0007 0000 0005 01 01 02 CD 02") << int(K::Values)
                                        << QVector<quint16> {1, 0, 1, 1, 0, 0, 1, 1, 0, 1} << 0;
    // The length field 0007 counts unit, function, byte count and the four data bytes: 1 + 1 + 1 +
    // 4.
    QTest::newRow("registers, high byte first") << regs2 << hex("0007 0000 0007 01 03 04 1234 ABCD") << int(K::Values)
                                                << QVector<quint16> {0x1234, 0xABCD} << 0;
    // Function 0x83 is 3 with the top bit set, which marks an exception; its code follows in the
    // next byte and no values are returned.
    QTest::newRow("exception 0B") << regs2 << hex("0007 0000 0003 01 83 0B") << int(K::Exception) << QVector<quint16> {}
                                  << 0x0B;
    // checkAnswer expects transaction 7; a frame numbered 6 is reported as another transaction's
    // rather than as malformed, so it can be told apart from a broken answer.
    QTest::newRow("another transaction") << regs2 << hex("0006 0000 0007 01 03 04 1234 ABCD")
                                         << int(K::OtherTransaction) << QVector<quint16> {} << 0;
    QTest::newRow("another unit") << regs2 << hex("0007 0000 0007 02 03 04 1234 ABCD") << int(K::Malformed)
                                  << QVector<quint16> {} << 0;
    // Byte count 02 and length 5 hold one register where the request asked for two.
    QTest::newRow("too few bytes") << regs2 << hex("0007 0000 0005 01 03 02 1234") << int(K::Malformed)
                                   << QVector<quint16> {} << 0;
    // Length 9 claims two bytes more than the frame carries.
    QTest::newRow("length field wrong") << regs2 << hex("0007 0000 0009 01 03 04 1234 ABCD") << int(K::Malformed)
                                        << QVector<quint16> {} << 0;
    // A function 4 answer to a function 3 request is malformed even though its shape is right.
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
    // 7 is the transaction number the answer must carry.
    const AnswerCheck check = checkAnswer(frame, 7, request);
    QCOMPARE(int(check.kind), kind);
    QCOMPARE(check.values, values);
    QCOMPARE(check.exceptionCode, exception);
}

void TestProbeCore::rowsFromTable()
{
    // Row 2's unit 300 lies outside 1..247; row 3 ends at 65500 + 40 − 1 = 65539, past 65535.
    TranslateTable t = tableOf({{"Holding Register", 1, 100, 127},
                                {"Holding Register", 300, 0, 1},
                                {"coil status", 2, 65500, 40},
                                {"Input Status", 3, 5, 8}});
    t.setCell(6, ColSlaveIdTcp, QStringLiteral("4"));   // below the end of the table: not read
    const QList<ProbeJob> jobs = translateTableJobs(t);
    // Only the four filled rows yield jobs; a row that fails its checks still gets a job that
    // carries the reason and no requests, so job index and table row stay aligned.
    QCOMPARE(jobs.size(), 4);
    QCOMPARE(jobs.at(0).requests.size(), 2);
    QVERIFY(jobs.at(0).notReadReason.isEmpty());
    QCOMPARE(jobs.at(1).notReadReason, QStringLiteral("Error in Row 2!! Slave ID TCP must be between 1 and 247"));
    QVERIFY(jobs.at(1).requests.isEmpty());
    // "coil status" in lower case is still taken as function 1.
    QCOMPARE(jobs.at(2).function, 1);
    QCOMPARE(jobs.at(2).notReadReason, QStringLiteral("The range runs past address 65535"));
    QCOMPARE(jobs.at(3).function, 2);
    QCOMPARE(jobs.at(3).requests, (QList<ProbeRequest> {{3, 2, 5, 8}}));
}

void TestProbeCore::everyOutcomeAgainstEmulator()
{
    ModbusEmulator gateway;
    QVERIFY(gateway.listening());
    // Unit 5 answers with exception 0B, unit 6 never answers and unit 7 closes the connection;
    // unit 1 and 2 are served normally.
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
    // The configuration is address, port and time-out in ms; 300 ms keeps the silent unit's wait
    // short.
    ProbeRunner runner({gateway.address(), gateway.port(), 300});
    // The first callback receives each logged frame; the second is left empty.
    const ProbeRunResult result = runner.run(jobs, {[&log](const FrameLogEntry &e) { log << e; }, nullptr});

    QCOMPARE(result.rows.size(), jobs.size());
    const auto outcome = [&](int i) { return result.rows.at(i).outcome; };
    // Rows 0..3 and row 7 are read normally, row 7 after the runner reconnected following unit 7's
    // close.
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
    // One connection until unit 7 closes it, then one more for row 7 onwards: 2.
    QCOMPARE(gateway.connections(), 2);

    const ProbeSummary &s = result.summary;
    // The counts add up to the nine rows: 5 answered + 1 exception + 1 time-out + 1 lost + 1 not
    // read.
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
    // An answer is checked only when it directly follows its request; the timed-out and closed
    // rows have none next to them.
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log.at(i).kind != FrameLogEntry::Kind::Request)
            continue;
        sent << log.at(i).frame;
        if (i + 1 < log.size() && log.at(i + 1).kind == FrameLogEntry::Kind::Answer)
            QCOMPARE(log.at(i + 1).frame.left(2), log.at(i).frame.left(2));
    }
    QCOMPARE(sent, gateway.received());
    // Two requests for row 0 and one each for rows 1..7 make 9; row 8 fails its checks and sends
    // nothing.
    QCOMPARE(sent.size(), 9);   // 127 registers took two requests; the bad row none
    // Transaction 1, protocol 0, length 6, unit 1, function 3, start 0x64 = 100, count 0x7D = 125;
    // the second request takes transaction 2 and reads 2 registers from 0xE1 = 225.
    QCOMPARE(sent.at(0), hex("0001 0000 0006 01 03 0064 007D"));
    QCOMPARE(sent.at(1), hex("0002 0000 0006 01 03 00E1 0002"));
}

void TestProbeCore::lateAnswerIsSetAside()
{
    // The gateway answers row 1 only after its time-out, while row 2 waits: row 2 must get its
    // own values, not row 1's.
    ModbusEmulator gateway;
    // From here the emulator keeps its answers back until release().
    gateway.hold();
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 10, 2}, {"Holding Register", 1, 20, 2}}));
    ProbeRunner runner({gateway.address(), gateway.port(), 500});
    ProbeRunResult result;
    std::thread worker([&] { result = runner.run(jobs); });
    // Two received requests mean row 1 has already timed out after 500 ms and row 2 was sent; only
    // then are both answers let out, so row 1's arrives while row 2 waits.
    QTRY_COMPARE_WITH_TIMEOUT(gateway.received().size(), 2, 5000);
    gateway.release();
    worker.join();
    QCOMPARE(result.rows.at(0).outcome, ProbeOutcome::Timeout);
    QCOMPARE(result.rows.at(1).outcome, ProbeOutcome::Answered);
    // Row 2 must hold the values of addresses 20..21, not those of row 1's 10..11.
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
    // When the callback reports n == 2, answers are held, so the next request sent waits on its 60
    // s time-out.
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
    // Called from the test thread while run() blocks in the worker thread.
    runner.stop();
    // Well before the time-out: the wait itself was ended, not just the rows after it.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    worker.join();
    // Rows after the stopped one are not in the result at all.
    QCOMPARE(result.rows.size(), 3);
    QCOMPARE(result.rows.at(1).outcome, ProbeOutcome::Answered);
    QCOMPARE(result.rows.at(2).outcome, ProbeOutcome::Stopped);
    QVERIFY(result.summary.stopped);
    QCOMPARE(result.summary.notRead, 8);   // the stopped row and the seven never reached
    // Nothing was sent after the stop.
    QCOMPARE(gateway.received().size(), 3);
}

void TestProbeCore::noGateway()
{
    // A port that was just given up: nothing listens there.
    quint16 port = 0;
    {
        // The server is destroyed at the end of the block, which frees the port so the connect is
        // refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 0, 1}, {"Coil Status", 1, 0, 1}}));
    ProbeRunner runner({QStringLiteral("127.0.0.1"), port, 500});
    const ProbeRunResult result = runner.run(jobs);
    // The error names host and port; the reason that follows comes from the system and is not
    // compared.
    QVERIFY(result.connectError.startsWith(QStringLiteral("Could not connect to 127.0.0.1:%1: ").arg(port)));
    // With no connection no rows are reported, yet both jobs count as not read.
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
    // The first word picks the behaviour, the second is its delay in ms; "flood" has no second
    // word, and value(1) then gives an empty string whose toInt() is 0.
    const QStringList words = script.split(QLatin1Char(' '));
    const int ms = words.value(1).toInt();
    // Written by the gateway thread and read by the test thread afterwards, hence atomic.
    std::atomic<qint64> floodFrames {0};
    ScriptedGateway gateway([&](QTcpSocket &socket, const QByteArray &request, const std::atomic<bool> &over) {
        const QByteArray answer = ScriptedGateway::answerTo(request);
        if (words.at(0) == QLatin1String("trickle")) {
            // Each byte is sent and flushed on its own before the pause, so the client sees it
            // arrive alone.
            for (const char byte : answer) {
                if (over || !ScriptedGateway::send(socket, QByteArray(1, byte)))
                    return;
                pause(ms, over);
            }
        } else if (words.at(0) == QLatin1String("pause")) {
            // The pause falls inside the frame header, after 5 of its 13 bytes.
            if (!ScriptedGateway::send(socket, answer.left(5)))
                return;
            pause(ms, over);
            ScriptedGateway::send(socket, answer.mid(5));
            // Keeps the connection open afterwards so that a close cannot be what ends the row.
            pause(30000, over);
        } else {
            // Frames of another transaction, in batches, until the client goes away.
            QByteArray other = answer;
            // Flipping the top bit of the transaction's first byte gives a number the client never
            // sent, so each frame is another transaction's.
            other[0] = char(quint8(other.at(0)) ^ 0x80);
            // 200 frames of 13 bytes, 2600 bytes per batch; the loop ends once the client closes.
            const QByteArray batch = other.repeated(200);
            while (!over && ScriptedGateway::send(socket, batch))
                floodFrames += 200;
        }
    });
    QVERIFY(gateway.port() > 0);

    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 10, 2}}));
    QList<FrameLogEntry> log;
    ProbeRunner runner({QStringLiteral("127.0.0.1"), gateway.port(), timeoutMs});
    // The run blocks on the test thread while the script runs on the gateway's thread.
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
    // The flood must exceed the limit, so the cap is reached exactly and the remainder is counted
    // in a note.
    if (script == QLatin1String("flood")) {
        QVERIFY(floodFrames > kKeptIgnoredFrames);
        QCOMPARE(setAside, kKeptIgnoredFrames);
        QVERIFY2(!discarded.isEmpty(), "the discarded frames are not counted");
    }
}

namespace {

// Formats shared by the data rows below; u16 and s16 have no second word, so their byte order does
// not matter for them.
constexpr ValueFormat u16 {ValueKind::Unsigned16, ByteOrder::ABCD};
constexpr ValueFormat s16 {ValueKind::Signed16, ByteOrder::ABCD};
constexpr ValueFormat bitsFormat {ValueKind::Bits, ByteOrder::ABCD};

// Builds a format; the byte order defaults to ABCD.
ValueFormat fmt(ValueKind kind, ByteOrder order = ByteOrder::ABCD)
{
    return {kind, order};
}

} // namespace

// Every byte order against values whose bytes all differ, so that any swap of words or bytes shows.
void TestProbeCore::decodeValues_data()
{
    QTest::addColumn<QVector<quint16>>("registers");
    QTest::addColumn<bool>("bits");
    QTest::addColumn<ValueFormat>("format");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QStringList>("texts");
    using K = ValueKind;
    using O = ByteOrder;
    // 123.456f is 0x42F6E979.
    QTest::newRow("float ABCD") << QVector<quint16> {0x42F6, 0xE979} << false << fmt(K::Float32, O::ABCD) << false
                                << QStringList {"123.456"};
    // CDAB swaps the two words of 0x42F6E979, BADC swaps the bytes within each word, DCBA does
    // both; all four must decode to the same number.
    QTest::newRow("float CDAB") << QVector<quint16> {0xE979, 0x42F6} << false << fmt(K::Float32, O::CDAB) << false
                                << QStringList {"123.456"};
    QTest::newRow("float BADC") << QVector<quint16> {0xF642, 0x79E9} << false << fmt(K::Float32, O::BADC) << false
                                << QStringList {"123.456"};
    QTest::newRow("float DCBA") << QVector<quint16> {0x79E9, 0xF642} << false << fmt(K::Float32, O::DCBA) << false
                                << QStringList {"123.456"};
    // -2 is 0xFFFFFFFE: only the byte that differs tells the orders apart.
    QTest::newRow("int32 -2 ABCD") << QVector<quint16> {0xFFFF, 0xFFFE} << false << fmt(K::Signed32, O::ABCD) << false
                                   << QStringList {"-2"};
    // Only the 0xFE byte moves: CDAB puts FFFE first, BADC turns FFFE into FEFF in place, DCBA
    // does both.
    QTest::newRow("int32 -2 CDAB") << QVector<quint16> {0xFFFE, 0xFFFF} << false << fmt(K::Signed32, O::CDAB) << false
                                   << QStringList {"-2"};
    QTest::newRow("int32 -2 BADC") << QVector<quint16> {0xFFFF, 0xFEFF} << false << fmt(K::Signed32, O::BADC) << false
                                   << QStringList {"-2"};
    QTest::newRow("int32 -2 DCBA") << QVector<quint16> {0xFEFF, 0xFFFF} << false << fmt(K::Signed32, O::DCBA) << false
                                   << QStringList {"-2"};
    // The words of int32 -2 ABCD read unsigned: 0xFFFFFFFE is 4294967294.
    QTest::newRow("the same words unsigned") << QVector<quint16> {0xFFFF, 0xFFFE} << false << fmt(K::Unsigned32) << false
                                             << QStringList {"4294967294"};
    // 0x5678, 0x1234 in CDAB join as 0x12345678, printed with eight hex digits.
    QTest::newRow("uint32 CDAB in hexadecimal") << QVector<quint16> {0x5678, 0x1234} << false
                                                << fmt(K::Unsigned32, O::CDAB) << true << QStringList {"0x12345678"};
    // Three registers give one float from the first two; the third has no partner and is shown raw
    // in brackets.
    QTest::newRow("odd count: the last register alone")
        << QVector<quint16> {0x42F6, 0xE979, 0x0005} << false << fmt(K::Float32) << false
        << QStringList {"123.456", "[0x0005]"};
    QTest::newRow("one register of a 32-bit format") << QVector<quint16> {0xABCD} << false << fmt(K::Signed32) << false
                                                     << QStringList {"[0xABCD]"};
    // 0x8000 is the lowest signed 16-bit value, -32768; 0x7FFF the highest.
    QTest::newRow("signed 16") << QVector<quint16> {0xFFFE, 0x7FFF, 0x8000} << false << s16 << false
                               << QStringList {"-2", "32767", "-32768"};
    QTest::newRow("signed 16 in hexadecimal: the raw word")
        << QVector<quint16> {0xFFFE, 0x000A} << false << s16 << true << QStringList {"0xFFFE", "0x000A"};
    // The bytes are A, B, C and three NULs; NULs at the end are dropped, and the whole text is one
    // value.
    QTest::newRow("ASCII, NUL padding dropped") << QVector<quint16> {0x4142, 0x4300, 0x0000} << false << fmt(K::Ascii)
                                                << false << QStringList {"ABC"};
    // A NUL followed by more text is kept and shown as \0.
    QTest::newRow("ASCII, a NUL inside shown") << QVector<quint16> {0x4100, 0x4243, 0x0000} << false << fmt(K::Ascii)
                                               << false << QStringList {"A\\0BC"};
    QTest::newRow("ASCII, bytes swapped") << QVector<quint16> {0x4241, 0x0043} << false << fmt(K::Ascii, O::BADC)
                                          << false << QStringList {"ABC"};
    // The backslash 0x5C is doubled, control byte 0x07 and non-ASCII byte 0xE9 become \x escapes,
    // and 0x2E stays a plain dot.
    QTest::newRow("ASCII, escapes") << QVector<quint16> {0x5C07, 0xE92E} << false << fmt(K::Ascii) << false
                                    << QStringList {"\\\\\\x07\\xE9."};
    // Text of only NULs still yields one value, an empty one.
    QTest::newRow("ASCII, all NUL") << QVector<quint16> {0, 0} << false << fmt(K::Ascii) << false << QStringList {""};
    // The Bits format shows each register as 16 digits, highest bit first: 0x000A ends in 1010.
    QTest::newRow("bits of a register") << QVector<quint16> {0x000A, 0x8001} << false << bitsFormat << true
                                        << QStringList {"0000000000001010", "1000000000000001"};
    // With bits true the registers are single points, each shown as 0 or 1 whatever the format and
    // hex setting.
    QTest::newRow("a bit row ignores the format") << QVector<quint16> {1, 0, 1} << true << fmt(K::Float32) << true
                                                  << QStringList {"1", "0", "1"};
}

void TestProbeCore::decodeValues()
{
    QFETCH(QVector<quint16>, registers);
    QFETCH(bool, bits);
    QFETCH(ValueFormat, format);
    QFETCH(bool, hex);
    QFETCH(QStringList, texts);
    ValueStyle style;
    style.hexadecimal = hex;
    QStringList got;
    int next = 0;
    // The global function is named with ::, since the slot of the same name hides it inside the
    // class.
    for (const DecodedValue &v : ::decodeValues(registers, bits, format, style)) {
        got << v.text;
        QCOMPARE(v.offset, next);   // each value starts where the one before ended
        next += v.registers;
    }
    QCOMPARE(got, texts);
    QCOMPARE(next, int(registers.size()));
    // valueCount must predict the number of values from the register count alone, without
    // decoding.
    QCOMPARE(valueCount(int(registers.size()), bits, format), int(texts.size()));
}

void TestProbeCore::encodeValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bits");
    QTest::addColumn<ValueFormat>("format");
    QTest::addColumn<QVector<quint16>>("registers");
    QTest::addColumn<QString>("error");
    using K = ValueKind;
    using O = ByteOrder;
    const QVector<quint16> none;
    // The same words as the float CDAB decode row, so encode and decode agree.
    QTest::newRow("float CDAB") << "123.456" << false << fmt(K::Float32, O::CDAB) << QVector<quint16> {0xE979, 0x42F6} << "";
    // A decimal comma is read like a point.
    QTest::newRow("float with a decimal comma") << "123,456" << false << fmt(K::Float32, O::DCBA)
                                                << QVector<quint16> {0x79E9, 0xF642} << "";
    QTest::newRow("int32 -2 BADC") << "-2" << false << fmt(K::Signed32, O::BADC) << QVector<quint16> {0xFFFF, 0xFEFF} << "";
    // Blanks and semicolons both separate values, and blanks at either end are ignored; 0x12345678
    // fills two registers in ABCD order and 1 as unsigned 32-bit fills 0x0000, 0x0001.
    QTest::newRow("hexadecimal, blanks and semicolons") << " 0x12345678 ;1 " << false << fmt(K::Unsigned32)
                                                        << QVector<quint16> {0x1234, 0x5678, 0, 1} << "";
    QTest::newRow("signed 16 at its ends") << "-32768 32767" << false << s16 << QVector<quint16> {0x8000, 0x7FFF} << "";
    // Hex text is taken as the raw 16 bits, so 0xFFFF is accepted for a signed format, while 40000
    // in decimal is refused below.
    QTest::newRow("signed 16 as raw bits") << "0xFFFF" << false << s16 << QVector<quint16> {0xFFFF} << "";
    // Three characters are padded with a NUL to fill two whole registers.
    QTest::newRow("text padded with NUL") << "ABC" << false << fmt(K::Ascii) << QVector<quint16> {0x4142, 0x4300} << "";
    QTest::newRow("text, bytes swapped") << "ABC" << false << fmt(K::Ascii, O::BADC) << QVector<quint16> {0x4241, 0x0043}
                                         << "";
    QTest::newRow("coils") << "1 0 1" << true << u16 << QVector<quint16> {1, 0, 1} << "";
    QTest::newRow("bits of a register") << "1010" << false << bitsFormat << QVector<quint16> {0x000A} << "";

    // Text of only blanks counts as nothing typed.
    QTest::newRow("nothing typed") << "  " << false << u16 << none << "Type the values to write.";
    QTest::newRow("signed 16 too large") << "40000" << false << s16 << none
                                         << "40000 is out of range: Signed 16-bit takes values from -32768 to 32767.";
    QTest::newRow("unsigned 16 negative") << "5 -1" << false << u16 << none
                                          << "-1 is out of range: Unsigned 16-bit takes values from 0 to 65535.";
    // The error names the format with its byte order; 16-bit formats are named without one.
    QTest::newRow("unsigned 32 too large") << "4294967296" << false << fmt(K::Unsigned32, O::CDAB) << none
                                           << "4294967296 is out of range: Unsigned 32-bit CDAB takes values from 0 to 4294967295.";
    // Digits too many for any integer are reported as out of range, not as unreadable.
    QTest::newRow("digits without end") << "123456789012345678901234" << false << fmt(K::Signed32) << none
                                        << "123456789012345678901234 is out of range: Signed 32-bit ABCD takes values from "
                                           "-2147483648 to 2147483647.";
    QTest::newRow("a word for a float") << "abc" << false << fmt(K::Float32) << none
                                        << "\"abc\" is not a value of the format Float 32-bit ABCD.";
    // A number that parses but lies beyond the 32-bit float range is refused as out of range.
    QTest::newRow("a float past its range") << "1e39" << false << fmt(K::Float32) << none
                                            << "1e39 is out of range: Float 32-bit ABCD takes values from -3.4028235e+38 "
                                               "to 3.4028235e+38.";
    // A fraction is refused for an integer format rather than rounded.
    QTest::newRow("a fraction for an integer") << "1.5" << false << u16 << none
                                               << "\"1.5\" is not a value of the format Unsigned 16-bit.";
    // A coil takes only 0 and 1; with bits true the error names Bits although u16 was passed.
    QTest::newRow("a coil of 2") << "1 2" << true << u16 << none << "\"2\" is not a value of the format Bits.";
    // Only the first character beyond ASCII is named in the error.
    QTest::newRow("text beyond ASCII") << "Gr\u00fc\u00dfe" << false << fmt(K::Ascii) << none
                                       << "\"\u00fc\" is not a value of the format ASCII text AB.";
}

void TestProbeCore::encodeValues()
{
    QFETCH(QString, text);
    QFETCH(bool, bits);
    QFETCH(ValueFormat, format);
    QFETCH(QVector<quint16>, registers);
    QFETCH(QString, error);
    const Result<QVector<quint16>> encoded = ::encodeValues(text, bits, format);
    // An empty message means success; only then are the registers compared.
    QCOMPARE(encoded.message(), error);
    if (encoded)
        QCOMPARE(*encoded, registers);
}

void TestProbeCore::writeLimits_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("error");
    // Function 15 takes at most 1968 coils and function 16 at most 123 registers per write; 1969
    // and 124 are one too many.
    QTest::newRow("1968 coils") << 15 << 0 << 1968 << "";
    QTest::newRow("1969 coils") << 15 << 0 << 1969 << "Function 15 writes at most 1968 points at a time; these values take 1969.";
    QTest::newRow("123 registers") << 16 << 100 << 123 << "";
    QTest::newRow("124 registers") << 16 << 100 << 124 << "Function 16 writes at most 123 points at a time; these values take 124.";
    QTest::newRow("two values for function 6") << 6 << 0 << 2 << "Function 6 writes one point at a time; these values take 2.";
    // Address 65535 with one point is the last that fits; two registers from 65535 run past it.
    QTest::newRow("the last coil") << 5 << 65535 << 1 << "";
    QTest::newRow("past the last register") << 16 << 65535 << 2 << "The range runs past address 65535";
}

void TestProbeCore::writeLimits()
{
    QFETCH(int, function);
    QFETCH(int, address);
    QFETCH(int, count);
    QFETCH(QString, error);
    QCOMPARE(checkWriteRequest(function, address, count).message(), error);
}

void TestProbeCore::writeFrames_data()
{
    QTest::addColumn<WriteRequest>("request");
    QTest::addColumn<QByteArray>("frame");
    // WriteRequest fields are unit, function, start address, values; a function 5 write sends FF00
    // for on and 0000 for off.
    QTest::newRow("5: a coil on") << WriteRequest {1, 5, 10, {1}} << hex("0007 0000 0006 01 05 000A FF00");
    QTest::newRow("5: a coil off") << WriteRequest {1, 5, 10, {0}} << hex("0007 0000 0006 01 05 000A 0000");
    // Function 6 carries its one value as is, with unit 2 after the length field.
    QTest::newRow("6") << WriteRequest {2, 6, 100, {0x1234}} << hex("0007 0000 0006 02 06 0064 1234");
    // Coils 19..28 = 1011 0011 10: the first coil in the lowest bit of the first byte.
    QTest::newRow("15") << WriteRequest {1, 15, 19, {1, 0, 1, 1, 0, 0, 1, 1, 1, 0}}
                        << hex("0007 0000 0009 01 0F 0013 000A 02 CD 01");
    // In the row above, function 15 has start 0x13 = 19, quantity 0x000A, byte count 02 and data
    // CD 01 (coils 1,0,1,1,0,0,1,1 then 1,0), length 9 = 1+1+2+2+1+2; here 0x0B = 11 adds byte
    // count 04 and two registers to the same six header bytes.
    QTest::newRow("16") << WriteRequest {1, 16, 1, {0x000A, 0x0102}} << hex("0007 0000 000B 01 10 0001 0002 04 000A 0102");
}

void TestProbeCore::writeFrames()
{
    QFETCH(WriteRequest, request);
    QFETCH(QByteArray, frame);
    // 7 becomes the frame's first two bytes, its transaction number.
    QCOMPARE(writeRequestFrame(7, request), frame);
}

void TestProbeCore::writeAnswers_data()
{
    QTest::addColumn<WriteRequest>("request");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("exception");
    using K = AnswerCheck::Kind;
    const WriteRequest six {2, 6, 100, {0x1234}};
    const WriteRequest sixteen {1, 16, 1, {0x000A, 0x0102}};
    // A function 6 answer must echo both address and value; a change in either makes it malformed.
    QTest::newRow("6 echoed") << six << hex("0007 0000 0006 02 06 0064 1234") << int(K::Values) << 0;
    QTest::newRow("6 echoed with another value") << six << hex("0007 0000 0006 02 06 0064 1235") << int(K::Malformed) << 0;
    QTest::newRow("6 echoed at another address") << six << hex("0007 0000 0006 02 06 0065 1234") << int(K::Malformed) << 0;
    // Function 16 is confirmed by address and quantity alone; 0003 instead of 0002 is malformed,
    // as is an answer shaped like a read.
    QTest::newRow("16 confirmed") << sixteen << hex("0007 0000 0006 01 10 0001 0002") << int(K::Values) << 0;
    QTest::newRow("16 with another quantity") << sixteen << hex("0007 0000 0006 01 10 0001 0003") << int(K::Malformed) << 0;
    QTest::newRow("16 answered as a read") << sixteen << hex("0007 0000 0007 01 03 04 000A 0102") << int(K::Malformed) << 0;
    // 0x90 is 0x10 with the exception bit set; its code 02 is reported.
    QTest::newRow("16 refused") << sixteen << hex("0007 0000 0003 01 90 02") << int(K::Exception) << 2;
    // Transaction 8 where 7 was sent is another transaction's answer.
    QTest::newRow("another transaction") << six << hex("0008 0000 0006 02 06 0064 1234") << int(K::OtherTransaction) << 0;
}

void TestProbeCore::writeAnswers()
{
    QFETCH(WriteRequest, request);
    QFETCH(QByteArray, frame);
    QFETCH(int, kind);
    QFETCH(int, exception);
    const AnswerCheck check = checkWriteAnswer(frame, 7, request);
    QCOMPARE(int(check.kind), kind);
    QCOMPARE(check.exceptionCode, exception);
}

void TestProbeCore::serialTargets()
{
    TranslateTable t = tableOf({{"Holding Register", 1, 100, 10}, {"Coil Status", 1, 100, 16}, {"Input Register", 2, 0, 4}});
    // Row 1 maps to serial slave 7 from address 1000, row 2 to slave 9 from 40; row 3 keeps the 1
    // and 0 that tableOf sets.
    t.setCell(1, ColSlaveId, QStringLiteral("7"));
    t.setCell(1, ColAddress, QStringLiteral("1000"));
    t.setCell(2, ColSlaveId, QStringLiteral("9"));
    t.setCell(2, ColAddress, QStringLiteral("40"));
    ProbeConfiguration nat;
    nat.natMode = true;
    nat.jobs = translateTableJobs(t);

    // 102 is two past row 1's start 100, so the serial address is 1000 + 2 = 1002 on slave 7.
    const SerialTarget registers = serialTargetOf(nat, {1, 16, 102, {1, 2}});
    QCOMPARE(int(registers.kind), int(SerialTarget::Kind::TableRow));
    QCOMPARE(registers.row, 1);
    QCOMPARE(registers.slave, 7);
    QCOMPARE(registers.address, 1002);
    // Coil 115 is 15 past row 2's start, still within its 16 coils: 40 + 15 = 55 on slave 9.
    const SerialTarget coil = serialTargetOf(nat, {1, 5, 115, {1}});
    QCOMPARE(coil.row, 2);
    QCOMPARE(coil.slave, 9);
    QCOMPARE(coil.address, 55);
    // Past the row's last point, of another unit, or of a type the row does not hold: nowhere known.
    for (const WriteRequest &r : {WriteRequest {1, 16, 109, {1, 2}}, WriteRequest {3, 6, 100, {1}},
                                  WriteRequest {2, 6, 0, {1}}, WriteRequest {1, 15, 99, {1, 1}}})
        QCOMPARE(int(serialTargetOf(nat, r).kind), int(SerialTarget::Kind::Uncovered));

    // Without natMode set, the target keeps the request's unit and address.
    ProbeConfiguration routing;
    const SerialTarget through = serialTargetOf(routing, {17, 6, 300, {1}});
    QCOMPARE(int(through.kind), int(SerialTarget::Kind::SameAddress));
    QCOMPARE(through.slave, 17);
    QCOMPARE(through.address, 300);
}

void TestProbeCore::watchKeepsOneConnectionAndWrites()
{
    ModbusEmulator gateway;
    // Unit 5 refuses every request with exception code 02.
    gateway.setUnit(5, Behaviour::Exception, 0x02);
    const QList<ProbeJob> jobs = translateTableJobs(tableOf({{"Holding Register", 1, 200, 2}, {"Coil Status", 1, 30, 4}}));
    QList<FrameLogEntry> log;
    ProbeRunner runner({gateway.address(), gateway.port(), 1000});
    // Keeps the connection across the pass, the writes and the next pass.
    runner.setKeepOpen(true);
    const ProbeRunner::Callbacks callbacks {[&log](const FrameLogEntry &e) { log << e; }, nullptr};
    QCOMPARE(runner.run(jobs, callbacks).summary.answered, 2);

    // Writes go out on the same connection, change what the next pass reads, and are counted.
    const ProbeRowResult registers = runner.write({1, 16, 200, {7, 8}}, 1, callbacks);
    QCOMPARE(registers.outcome, ProbeOutcome::Answered);
    QCOMPARE(registers.traffic, (TrafficCounters {1, 1, 0, 0}));
    const ProbeRowResult coils = runner.write({1, 15, 30, {0, 1, 1, 0}}, 2, callbacks);
    QCOMPARE(coils.outcome, ProbeOutcome::Answered);
    const ProbeRowResult refused = runner.write({5, 6, 0, {1}}, 0, callbacks);
    QCOMPARE(refused.outcome, ProbeOutcome::Exception);
    QCOMPARE(refused.exceptionCode, 2);
    QCOMPARE(refused.traffic, (TrafficCounters {1, 0, 1, 0}));
    // The writes are checked twice: in the emulator's table here and through the next pass below.
    QCOMPARE(gateway.holdingRegister(200), quint16(7));
    QCOMPARE(gateway.holdingRegister(201), quint16(8));
    QCOMPARE(gateway.coil(30), quint8(0));
    QCOMPARE(gateway.coil(31), quint8(1));

    const ProbeRunResult again = runner.run(jobs, callbacks);
    QCOMPARE(again.rows.at(0).values, (QVector<quint16> {7, 8}));
    QCOMPARE(again.rows.at(1).values, (QVector<quint16> {0, 1, 1, 0}));
    QCOMPARE(gateway.connections(), 1);
    // Received frame 2 is the first write: the two reads took transactions 1 and 2, so it carries
    // 3; 0x00C8 = 200, two registers, four data bytes.
    QCOMPARE(gateway.received().at(2), hex("0003 0000 000B 01 10 00C8 0002 04 0007 0008"));

    // After the passes and writes the connection is still open: the close note appears only once
    // close() is called.
    QVERIFY(log.last().note != Str(StringId::ConnectionClosed));
    runner.close(callbacks);
    QCOMPARE(log.last().note, Str(StringId::ConnectionClosed));
    // Without keeping it, a run closes its connection at its end.
    ProbeRunner once({gateway.address(), gateway.port(), 1000});
    QCOMPARE(once.run(jobs).summary.answered, 2);
    QCOMPARE(once.run(jobs).summary.answered, 2);
    QCOMPARE(gateway.connections(), 3);
}

void TestProbeCore::valueLogLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    TranslateTable t = tableOf({{"Holding Register", 1, 100, 5}, {"Coil Status", 2, 7, 3}, {"Holding Register", 1, 300, 2},
                                {"Holding Register", 0, 0, 4}, {"Input Register", 3, 10, 1}});
    // The mnemonic contains the separator, so the header must quote it.
    t.setCell(1, ColMnemonic, QStringLiteral("Tank; level"));
    t.setCell(3, ColMnemonic, QStringLiteral("Label"));
    const QList<ProbeJob> jobs = translateTableJobs(t);
    // One format per job in job order; row 4 has unit 0, fails its checks and gets no column
    // despite its format.
    const QList<ValueFormat> formats {fmt(ValueKind::Float32, ByteOrder::CDAB), u16, fmt(ValueKind::Ascii), u16, s16};
    ValueCsvLog log(QLatin1Char(';'));
    // start() opens the file and writes the header; on failure its message explains why.
    QVERIFY2(log.start(path, jobs, formats).ok(), qPrintable(log.start(path, jobs, formats).message()));
    QVERIFY(log.logs(jobs));

    // Results are built by hand, one per job and all marked answered, the invalid row 4 included.
    QList<ProbeRowResult> results(jobs.size());
    for (int i = 0; i < jobs.size(); ++i) {
        results[i].job = jobs.at(i);
        results[i].outcome = ProbeOutcome::Answered;
    }
    // Five registers in float CDAB give three columns: two floats and the fifth register alone.
    results[0].values = {0xE979, 0x42F6, 0x0000, 0xBFC0, 0x0007};   // 123.456, -1.5, and a register alone
    results[1].values = {1, 0, 1};
    results[2].values = {0x3D31, 0x2B32};                           // "=1+2": no formula in a spreadsheet
    // Row 4 is left without values; it has no column to fill.
    results[4].values = {0xFFFE};
    const QDateTime first = QDateTime(QDate(2026, 3, 1), QTime(10, 15, 30, 7), Qt::OffsetFromUTC, 3600);
    QVERIFY(log.appendPass(first, results).ok());
    // A row that timed out leaves its field empty in the next line.
    results[4].outcome = ProbeOutcome::Timeout;
    results[4].values.clear();
    results[1].values = {0, 0, 1};
    QVERIFY(log.appendPass(first.addMSecs(1500), results).ok());
    QCOMPARE(log.passes(), 2);

    const QList<QByteArray> lines = readFile(path).split('\n');
    QCOMPARE(lines.size(), 4);   // the header, two passes, and nothing after the last line end
    // The header starts with the UTF-8 byte order mark; each value gets a column named #row
    // unit:address plus the mnemonic, so the float row yields 100, 102 and 104 as each value
    // starts two registers later.
    QCOMPARE(lines.at(0), QByteArray("\xEF\xBB\xBFTime;\"#1 1:100 Tank; level\";\"#1 1:102 Tank; level\";"
                                     "\"#1 1:104 Tank; level\";#2 2:7;#2 2:8;#2 2:9;#3 1:300 Label;#5 3:10\r"));
    // Values use a decimal comma beside the ';' separator, time is ISO with milliseconds and the
    // UTC offset, text starting with '=' gets an apostrophe, and lines end in \r\n, so split('\n')
    // leaves the \r.
    QCOMPARE(lines.at(1), QByteArray("2026-03-01T10:15:30.007+01:00;123,456;-1,5;[0x0007];1;0;1;'=1+2;-2\r"));
    // 1500 ms later 30.007 becomes 31.507; the coils now read 0,0,1 and the timed-out last row is
    // empty.
    QCOMPARE(lines.at(2), QByteArray("2026-03-01T10:15:31.507+01:00;123,456;-1,5;[0x0007];0;0;1;'=1+2;\r"));
    QVERIFY(lines.at(3).isEmpty());

    // A pass over other rows is not this log's.
    QVERIFY(!log.logs(jobs.mid(1)));
}

// Provides a QCoreApplication without a GUI, which the sockets and QTRY waits need.
QTEST_GUILESS_MAIN(TestProbeCore)
#include "tst_probe_core.moc"
