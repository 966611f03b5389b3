// The gateway twin: its rules as one table of requests and answers, its model read from a
// configuration's bank files, the slaves file, and the server on loopback (a probe of the whole
// table, hostile frames and clients, two clients at once).
#include "BankInspect.h"
#include "GatewayProbe.h"
#include "ImageTestSupport.h"
#include "ModbusClient.h"
#include "TestSupport.h"
#include "TwinConfiguration.h"
#include "TwinServer.h"
#include "TwinSlaves.h"
#include "ULanguage.h"

#include <modbus.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

QByteArray pdu(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

QByteArray frame(int transaction, int unit, const QByteArray &body)
{
    QByteArray f;
    f.append(char(transaction >> 8)).append(char(transaction & 0xFF)).append('\0').append('\0');
    const int length = int(body.size()) + 1;
    f.append(char(length >> 8)).append(char(length & 0xFF)).append(char(unit));
    return f + body;
}

// Rows as the bank files would give them: data type, unit, Address TCP, slave, Address, NPoint.
TwinModel natModel()
{
    TwinModel m;
    m.rows = {{1, 3, 1, 100, 2, 400, 10}, {2, 3, 1, 105, 9, 0, 10},   // overlapping: the first in table order answers
              {3, 1, 1, 200, 2, 0, 16},   {4, 2, 1, 500, 6, 0, 8},
              {5, 4, 1, 300, 3, 10, 4},   {6, 3, 2, 0, 4, 0, 20},
              {7, 3, 3, 0, 7, 0, 5},      {8, 3, 4, 0, 8, 0, 5},    {9, 3, 5, 0, 5, 0, 5}};
    m.disabledFunctions = 1u << 6;   // function 6 switched off
    m.timeoutMs = 40;
    return m;
}

// A serial side whose slave 7 never answers, slave 8 answers exception 04, slave 5 every second answer corrupted.
SimulatedSlaves slaves()
{
    SimulatedSlaves s;
    s.slaves[7].silent = true;
    s.slaves[8].exception = 4;
    s.slaves[5].corruptEvery = 2;
    s.slaves[2].registers.insert(401, 0xBEEF);
    return s;
}

} // namespace

class TestTwin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void rules_data();
    void rules();
    void silenceOnTimeoutAndRoutingMode();
    void modelFromBankFiles();
    void slavesFile_data();
    void slavesFile();
    void serverAnswersTheProbe();
    void hostileClientsLeaveOthersServed();
    void realSerialLine();
};

// Request PDU, unit -> the answer PDU the TCP client gets (empty: none), and the serial request made.
void TestTwin::rules_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("serial");   // slave + PDU asked on the serial line; empty: none

    QTest::newRow("first row in table order holds it") << 1 << pdu({3, 0, 105, 0, 2}) << pdu({3, 4, 1, 149, 1, 150})
                                                        << pdu({2, 3, 1, 149, 0, 2});
    QTest::newRow("offset into the row") << 1 << pdu({3, 0, 101, 0, 1}) << pdu({3, 2, 0xBE, 0xEF}) << pdu({2, 3, 1, 145, 0, 1});
    QTest::newRow("range not held whole: 02") << 1 << pdu({3, 0, 108, 0, 10}) << pdu({0x83, 2}) << QByteArray();
    QTest::newRow("other unit: 02") << 9 << pdu({3, 0, 100, 0, 1}) << pdu({0x83, 2}) << QByteArray();
    QTest::newRow("coils: function 1") << 1 << pdu({1, 0, 200, 0, 3}) << pdu({1, 1, 2}) << pdu({2, 1, 0, 0, 0, 3});
    QTest::newRow("coils: function 5") << 1 << pdu({5, 0, 201, 0xFF, 0}) << pdu({5, 0, 201, 0xFF, 0}) << pdu({2, 5, 0, 1, 0xFF, 0});
    QTest::newRow("coils: function 15") << 1 << pdu({15, 0, 200, 0, 2, 1, 3}) << pdu({15, 0, 200, 0, 2})
                                        << pdu({2, 15, 0, 0, 0, 2, 1, 3});
    QTest::newRow("input status: function 2") << 1 << pdu({2, 1, 244, 0, 2}) << pdu({2, 1, 2}) << pdu({6, 2, 0, 0, 0, 2});
    QTest::newRow("input register: function 4") << 1 << pdu({4, 1, 44, 0, 1}) << pdu({4, 2, 0, 10}) << pdu({3, 4, 0, 10, 0, 1});
    QTest::newRow("holding register class by function 16") << 2 << pdu({16, 0, 2, 0, 1, 2, 0x12, 0x34})
                                                           << pdu({16, 0, 2, 0, 1}) << pdu({4, 16, 0, 2, 0, 1, 2, 0x12, 0x34});
    QTest::newRow("function 23: both ranges in the row") << 2 << pdu({23, 0, 1, 0, 1, 0, 3, 0, 1, 2, 0, 7})
                                                         << pdu({23, 2, 0, 1}) << pdu({4, 23, 0, 1, 0, 1, 0, 3, 0, 1, 2, 0, 7});
    QTest::newRow("function 23: write range outside: 02") << 2 << pdu({23, 0, 1, 0, 1, 0, 30, 0, 1, 2, 0, 7})
                                                          << pdu({0x97, 2}) << QByteArray();
    QTest::newRow("a data type's range only: input registers are not holding") << 1 << pdu({3, 1, 44, 0, 1})
                                                                               << pdu({0x83, 2}) << QByteArray();
    QTest::newRow("switched off: 01") << 2 << pdu({6, 0, 1, 0, 5}) << pdu({0x86, 1}) << QByteArray();
    QTest::newRow("not accepted: 01") << 1 << pdu({8, 0, 0, 0, 0}) << pdu({0x88, 1}) << QByteArray();
    QTest::newRow("malformed: 03") << 1 << pdu({3, 0, 100, 0}) << pdu({0x83, 3}) << QByteArray();
    QTest::newRow("quantity 0: 03") << 1 << pdu({3, 0, 100, 0, 0}) << pdu({0x83, 3}) << QByteArray();
    QTest::newRow("function 7: the gateway itself") << 1 << pdu({7}) << pdu({7, 0}) << QByteArray();
    QTest::newRow("function 17: the gateway itself") << 4 << pdu({17})
                                                     << pdu({17, 14, 4, 0xFF}) + QByteArray("VU42893 twin") << QByteArray();
    QTest::newRow("slave silent: 0B") << 3 << pdu({3, 0, 0, 0, 1}) << pdu({0x83, 0x0B}) << pdu({7, 3, 0, 0, 0, 1});
    QTest::newRow("slave's exception passed on") << 4 << pdu({3, 0, 0, 0, 1}) << pdu({0x83, 4}) << pdu({8, 3, 0, 0, 0, 1});
}

void TestTwin::rules()
{
    QFETCH(int, unit);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, serial);
    SimulatedSlaves side = slaves();
    TwinEvent event;
    const QByteArray got = twinAnswer(natModel(), side, frame(0x1234, unit, request), &event);
    QCOMPARE(got, answer.isEmpty() ? QByteArray() : frame(0x1234, unit, answer));
    QCOMPARE(event.serialRequest.isEmpty() ? QByteArray() : char(event.route.slave) + event.serialRequest, serial);
}

// "No TCP Frame on RTU TimeOut" leaves the client without an answer; a corrupted answer is a time-out;
// Routing Mode asks the unit's own slave at the same address.
void TestTwin::silenceOnTimeoutAndRoutingMode()
{
    TwinModel m = natModel();
    SimulatedSlaves side = slaves();
    QCOMPARE(twinAnswer(m, side, frame(1, 5, pdu({3, 0, 0, 0, 1})), nullptr), frame(1, 5, pdu({3, 2, 0, 0})));
    QCOMPARE(twinAnswer(m, side, frame(2, 5, pdu({3, 0, 0, 0, 1})), nullptr), frame(2, 5, pdu({0x83, 0x0B})));
    m.frameOnTimeout = false;
    QVERIFY(twinAnswer(m, side, frame(3, 3, pdu({3, 0, 0, 0, 1})), nullptr).isEmpty());

    m.natMode = false;
    TwinEvent e;
    QCOMPARE(twinAnswer(m, side, frame(4, 9, pdu({4, 0x9C, 0x41, 0, 2})), &e), frame(4, 9, pdu({4, 4, 0x9C, 0x41, 0x9C, 0x42})));
    QCOMPARE(e.route.slave, 9);
    QCOMPARE(e.serialRequest, pdu({4, 0x9C, 0x41, 0, 2}));
    QCOMPARE(twinAnswer(m, side, frame(5, 9, pdu({6, 0, 1, 0, 5})), nullptr), frame(5, 9, pdu({0x86, 1})));   // still off
}

void TestTwin::modelFromBankFiles()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("Plant"));
    copyFolderFiles(QStringLiteral(QUILTOR_FIXTURES "/history/base"), config);
    const Result<TwinModel> m = twinModelOfConfiguration(config);
    QVERIFY2(m.ok(), qPrintable(m.message()));
    QVERIFY(m->natMode);
    QCOMPARE(int(m->rows.size()), 8);
    const TwinRow &first = m->rows.front();
    QCOMPARE((QList<int> {first.dataType, first.unit, first.tcpAddress, first.slave, first.serialAddress, first.points}),
             (QList<int> {3, 1, 100, 2, 400, 10}));
    QCOMPARE(m->disabledFunctions, 1u << 5);   // function 5 is off in the fixture
    QCOMPARE(m->timeoutMs, 1000);
    QVERIFY(m->frameOnTimeout);
    QCOMPARE(m->port, 502);
    // No device record: said, with the configuration's name.
    const Result<TwinModel> none = twinModelFromBankFiles({}, QStringLiteral("Plant"));
    QCOMPARE(none.message(), QStringLiteral("The bank files of \"Plant\" hold no device record and translate entries to simulate."));
}

void TestTwin::slavesFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("CSV") << QByteArray("slave,kind,address,value\r\n2,register,400,1234\r\n2,coil,3,1\r\n3,delay,,25\r\n"
                                       "4,silent,,\r\n5,exception,,4\r\n6,corrupt,,3\r\n")
                         << QString();
    QTest::newRow("JSON") << QByteArray(R"({"slaves": {"2": {"registers": {"400": 1234}, "coils": {"3": 1}},
                                          "3": {"delay_ms": 25}, "4": {"silent": true}, "5": {"exception": 4},
                                          "6": {"corrupt_every": 3}}})")
                          << QString();
    QTest::newRow("CSV, bad value named by line") << QByteArray("slave,kind,address,value\n2,register,400,70000\n")
                                                  << QStringLiteral("line 2: value \"70000\"");
    QTest::newRow("CSV, slave out of range") << QByteArray("300,delay,,5\n") << QStringLiteral("line 1: slave \"300\" (0 to 247)");
    QTest::newRow("CSV, unknown kind") << QByteArray("2,colour,,5\n")
                                       << QStringLiteral("line 1: kind \"colour\" (register, coil, delay, silent, exception, corrupt)");
    QTest::newRow("JSON, broken") << QByteArray("{\"slaves\": {") << QStringLiteral("unterminated object (offset 12)");
}

void TestTwin::slavesFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const Result<SimulatedSlaves> read = SimulatedSlaves::fromFileBytes(bytes);
    QCOMPARE(read.message(), error);
    if (!error.isEmpty())
        return;
    SimulatedSlaves s = *read;
    QCOMPARE(s.answer(2, pdu({3, 1, 144, 0, 2})).pdu, pdu({3, 4, 0x04, 0xD2, 0x01, 0x91}));   // 1234, then the address 401
    QCOMPARE(s.answer(2, pdu({1, 0, 2, 0, 2})).pdu, pdu({1, 1, 2}));                           // coil 3 set, coil 2 as its address
    QCOMPARE(s.delayOf(3), 25);
    QCOMPARE(int(s.answer(4, pdu({3, 0, 0, 0, 1})).kind), int(SerialReply::Kind::Timeout));
    QCOMPARE(s.answer(5, pdu({3, 0, 0, 0, 1})).pdu, pdu({0x83, 4}));
    QCOMPARE(int(s.answer(6, pdu({3, 0, 0, 0, 1})).kind), int(SerialReply::Kind::Answer));
    QCOMPARE(int(s.answer(6, pdu({3, 0, 0, 0, 1})).kind), int(SerialReply::Kind::Answer));
    QVERIFY(s.answer(6, pdu({3, 0, 0, 0, 1})).corrupted);
}

namespace {

// A twin serving on loopback from its own thread for the length of a test.
struct Serving
{
    SimulatedSlaves side;
    TwinServer server;
    std::thread thread;
    explicit Serving(const TwinModel &model) : server(model, side)
    {
        QString error;
        QVERIFY2(server.listen(QStringLiteral("127.0.0.1"), 0, &error), qPrintable(error));
        thread = std::thread([this] { server.serve(nullptr); });
    }
    ~Serving()
    {
        server.stop();
        thread.join();
    }
};

QByteArray exchangeRaw(QTcpSocket &socket, const QByteArray &bytes, int expected)
{
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < expected && clock.elapsed() < 5000 && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(200);
        got += socket.readAll();
    }
    return got;
}

} // namespace

// Every row of the fixture's table read through the twin as the probe reads a gateway.
void TestTwin::serverAnswersTheProbe()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("Plant"));
    copyFolderFiles(QStringLiteral(QUILTOR_FIXTURES "/history/base"), config);
    const Result<TwinModel> model = twinModelOfConfiguration(config);
    QVERIFY(model.ok());
    Serving twin(*model);
    ModbusClient client(QStringLiteral("127.0.0.1"), twin.server.port(), 2000);
    QString error;
    QVERIFY2(client.connectToGateway(&error), qPrintable(error));
    for (const TwinRow &row : model->rows) {
        const ModbusExchange ex = client.exchange({quint8(row.unit), quint8(row.dataType), quint16(row.tcpAddress),
                                                   quint16(row.points)});
        QCOMPARE(int(ex.status), int(ModbusExchange::Status::Answer));
        QCOMPARE(int(ex.check.kind), int(AnswerCheck::Kind::Values));
        QCOMPARE(ex.check.values.size(), row.points);
        const bool bits = row.dataType <= 2;
        for (int i = 0; i < row.points; ++i)
            QCOMPARE(int(ex.check.values.at(i)), bits ? (row.serialAddress + i) & 1 : row.serialAddress + i);
    }
}

// A stream out of step, a protocol that is not Modbus, a flood in one packet and a client that never
// reads: each affects its own connection only; two clients are served side by side.
void TestTwin::hostileClientsLeaveOthersServed()
{
    Serving twin(natModel());
    const QByteArray read = frame(7, 1, pdu({3, 0, 100, 0, 1}));
    const QByteArray answer = frame(7, 1, pdu({3, 2, 1, 144}));
    auto connected = [&twin](QTcpSocket &s) {
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(twin.server.port()));
        return s.waitForConnected(2000);
    };

    QTcpSocket good;
    QVERIFY(connected(good));
    QTcpSocket neverReads;
    QVERIFY(connected(neverReads));
    QByteArray flood;
    for (int i = 0; i < 20000; ++i)
        flood += read;
    neverReads.write(flood);   // 240 KB of requests whose answers are never read

    QTcpSocket badLength;
    QVERIFY(connected(badLength));
    badLength.write(QByteArray::fromHex("000100000400" "01"));   // length 1024: no frame is that long
    QTcpSocket badProtocol;
    QVERIFY(connected(badProtocol));
    badProtocol.write(QByteArray::fromHex("00010005000601030064" "0001"));
    QVERIFY(badLength.waitForDisconnected(3000));
    QVERIFY(badProtocol.waitForDisconnected(3000));

    // A thousand frames in one packet get a thousand answers, in order.
    QByteArray thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += frame(i, 1, pdu({3, 0, 100, 0, 1}));
    const QByteArray answers = exchangeRaw(good, thousand, 1000 * int(answer.size()));
    QCOMPARE(answers.size(), 1000 * answer.size());
    QCOMPARE(answers.mid(999 * answer.size()), frame(999, 1, pdu({3, 2, 1, 144})));

    // Two clients at once.
    QTcpSocket second;
    QVERIFY(connected(second));
    second.write(read);
    good.write(read);
    QCOMPARE(exchangeRaw(second, QByteArray(), int(answer.size())), answer);
    QCOMPARE(exchangeRaw(good, QByteArray(), int(answer.size())), answer);
}

// The serial side on a real line: two pseudo-terminals joined by socat, a libmodbus RTU server as
// slave 5 on the far end. The twin's request goes out with its CRC and the slave's answer comes back
// whole; a slave that is not there is a time-out.
void TestTwin::realSerialLine()
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QSKIP("socat is not installed");
    QTemporaryDir dir;
    const QString near = dir.filePath(QStringLiteral("near"));
    const QString far = dir.filePath(QStringLiteral("far"));
    QProcess link;
    link.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near, QStringLiteral("pty,raw,echo=0,link=") + far});
    QVERIFY(link.waitForStarted());
    QTRY_VERIFY(QFileInfo::exists(near) && QFileInfo::exists(far));

    std::atomic<bool> done {false};
    std::thread slave([&] {
        modbus_t *ctx = modbus_new_rtu(far.toLocal8Bit().constData(), 19200, 'N', 8, 1);
        modbus_set_slave(ctx, 5);
        modbus_set_indication_timeout(ctx, 0, 100000);
        modbus_mapping_t *map = modbus_mapping_new(0, 0, 100, 0);
        for (int i = 0; i < 100; ++i)
            map->tab_registers[i] = quint16(i * 3);
        if (modbus_connect(ctx) == 0) {
            uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!done.load()) {
                const int n = modbus_receive(ctx, query);
                if (n > 0)
                    modbus_reply(ctx, query, n, map);
            }
        }
        modbus_mapping_free(map);
        modbus_close(ctx);
        modbus_free(ctx);
    });

    QString error;
    std::unique_ptr<TwinSerialSide> line = openSerialLine({near, 19200, 'N', 8, 1}, &error);
    QVERIFY2(line, qPrintable(error));
    TwinModel routing;
    routing.natMode = false;
    routing.timeoutMs = 300;
    QCOMPARE(twinAnswer(routing, *line, frame(1, 5, pdu({3, 0, 10, 0, 2})), nullptr), frame(1, 5, pdu({3, 4, 0, 30, 0, 33})));
    QCOMPARE(twinAnswer(routing, *line, frame(2, 5, pdu({3, 0, 200, 0, 1})), nullptr), frame(2, 5, pdu({0x83, 2})));   // its own exception
    QCOMPARE(twinAnswer(routing, *line, frame(3, 6, pdu({3, 0, 10, 0, 1})), nullptr), frame(3, 6, pdu({0x83, 0x0B})));  // nobody there
    done.store(true);
    slave.join();
    link.terminate();
    link.waitForFinished(3000);
}

QTEST_MAIN(TestTwin)
#include "tst_twin.moc"
