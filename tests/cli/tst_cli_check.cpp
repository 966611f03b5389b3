// quiltor-cli check: the parameter checks of a configuration folder, as the editor runs them.
#include "TestSupport.h"
#include "ULanguage.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each case runs the built quiltor-cli "check" as a separate process against a temporary
// configuration folder and compares what it prints and its exit code, so the tests see the program
// exactly as a script would.
class TestCliCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void language();
    void badInput_data();
    void badInput();
    void translateTable_data();
    void translateTable();

private:
    // Outcome of one run: code stays -1 and both texts stay empty when the process does not finish
    // in time, so every comparison in the calling test fails instead of hanging.
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    Run cli(const QStringList &args);
};

TestCliCheck::Run TestCliCheck::cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), QStringList {QStringLiteral("check")} + args);
    Run r;
    // 30000 ms is the limit for one run; past it the partly filled Run is returned as is.
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitCode();
    // Output is decoded as UTF-8, which lets the German message with "ü" in language() compare
    // equal to the QString it was built from.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestCliCheck::check_data()
{
    QTest::addColumn<QByteArray>("children");  // null: no document
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // A null QByteArray means no ParGen.xml is written at all; an empty one would still write the
    // bare root element.
    QTest::newRow("no document: defaults pass") << QByteArray() << 0 << "";
    QTest::newRow("good document") << QByteArray("<TCP_PORT>1502</TCP_PORT>") << 0 << "";
    QTest::newRow("empty port") << QByteArray("<TCP_PORT/>") << 1
                                << "Error  Modbus TCP Slave!! PORT must be between 0 and 65535\n";
    // Both the port 70000 and the byte time 500 are out of range, yet only the byte-time message
    // is expected: one failure is reported, and this check is reached before the port check.
    QTest::newRow("first failure only")
        << QByteArray("<TCP_PORT>70000</TCP_PORT><Time_Between_Byte>500</Time_Between_Byte>") << 1
        << "Error  Modbus Master!! Time Between Byte must be between 0 and 100 ms\n";
    QTest::newRow("Station address checked")
        << QByteArray("<WiFi_Type>1</WiFi_Type><WiFi_IP1>999</WiFi_IP1>") << 1
        << "Error WiFi - IP Address 1 !! IP Address 1 must be between 0 and 255\n"
           "That is box 1 of the four boxes of the address: it holds \"999\", and each box takes a number from 0 to 255.\n";
    // With DHCP set for the Wi-Fi station, the same 999 that fails above is not checked, and the
    // run passes.
    QTest::newRow("Station address taken by DHCP")
        << QByteArray("<WiFi_Type>1</WiFi_Type><WiFi_IP1>999</WiFi_IP1><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>")
        << 0 << "";
    // DNS 300 passes here and fails in the next row; the only difference is Device_Select 2, so
    // whether DNS is checked depends on the selected device.
    QTest::newRow("DNS of the plain device")
        << QByteArray("<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Primary_DNS1>300</Eth_Conn_Primary_DNS1>")
        << 0 << "";
    QTest::newRow("DNS of the Wi-Fi device")
        << QByteArray("<Device_Select>2</Device_Select><Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>"
                      "<Eth_Conn_Primary_DNS1>300</Eth_Conn_Primary_DNS1>")
        << 1 << "Error Primary DNS!! DNS 1 must be between 0 and 255\nThat is box 1 of the four boxes of the address: "
                 "it holds \"300\", and each box takes a number from 0 to 255.\n";
    // An out-of-range value in the second Wi-Fi address is never reported.
    QTest::newRow("second address never shown")
        << QByteArray("<WiFi_Type>1</WiFi_Type><WiFi_IP2_IP1>999</WiFi_IP2_IP1>") << 0 << "";
}

void TestCliCheck::check()
{
    QFETCH(QByteArray, children);
    QFETCH(int, code);
    QFETCH(QString, out);
    QTemporaryDir dir;
    // isNull, not isEmpty, tells the "no document" row apart from the others.
    if (!children.isNull())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                          "<General_Parameter>" + children + "</General_Parameter>"));
    const Run r = cli({dir.path()});
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, code);
}

void TestCliCheck::translateTable_data()
{
    QTest::addColumn<QByteArray>("parGen");   // null: no document
    QTest::addColumn<QByteArray>("var");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");   // part of stderr

    // The two rows differ only in RTU_ADD_DEV: 1 passes, 300 is above the limit of 247 and fails.
    const QByteArray good("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"0\" N_POINT=\"10\" MNEMONIC=\"m\"/>");
    const QByteArray badSlave("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"300\" RTU_ADDRESS=\"0\" N_POINT=\"10\" MNEMONIC=\"m\"/>");
    QTest::newRow("good table") << QByteArray() << "<TCP_TO_RTU>" + good + good + "</TCP_TO_RTU>" << 0 << "" << "";
    QTest::newRow("row 2 fails") << QByteArray() << "<TCP_TO_RTU>" + good + badSlave + "</TCP_TO_RTU>" << 1
                                 << "Error in Row 2!! Slave ID must be between 1 and 247\n" << "";
    // The parameter document fails first, so the bad table row is never reported; the output holds
    // only the port message.
    QTest::newRow("parameters fail first")
        << QByteArray("<General_Parameter><TCP_PORT/></General_Parameter>") << "<TCP_TO_RTU>" + badSlave + "</TCP_TO_RTU>" << 1
        << "Error  Modbus TCP Slave!! PORT must be between 0 and 65535\n" << "";
    // A truncated var.xml prints nothing on stdout, fails with 1, and names the file on stderr.
    QTest::newRow("not well-formed var.xml") << QByteArray() << QByteArray("<TCP_TO_RTU><row") << 1 << "" << "var.xml";
}

void TestCliCheck::translateTable()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, var);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    // Unlike check(), parGen already holds its root element and is written unchanged.
    if (!parGen.isNull())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), parGen));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("var.xml")), var));
    const Run r = cli({dir.path()});
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, code);
    // An empty err is contained in any string, so rows with "" put no demand on stderr.
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestCliCheck::language()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<General_Parameter><TCP_PORT>-4</TCP_PORT></General_Parameter>"));
    QStringList table = defaultStringTable();
    // The port failure is expected to print exactly this table entry, so replacing it proves the
    // message comes from the language file.
    table[140] = QStringLiteral("Fehler Modbus TCP Slave!! PORT zwischen 0 und 65535 \u00fcberschritten");
    const QString lng = dir.filePath(QStringLiteral("Deutsch.lng"));
    // The UTF-8 byte-order mark is put in front, so the file must still load and the accented text
    // must survive.
    QVERIFY(writeFile(lng, languageFileText(table).toUtf8().prepend("\xEF\xBB\xBF")));
    const Run r = cli({dir.path(), QStringLiteral("--language"), lng});
    QCOMPARE(r.out, table.at(140) + QLatin1Char('\n'));
    QCOMPARE(r.code, 1);
}

void TestCliCheck::badInput_data()
{
    QTest::addColumn<QStringList>("args");  // "DIR" stands for the configuration folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");       // part of stderr

    // Usage errors exit with 2; failures while running exit with 1.
    QTest::newRow("no folder") << QStringList {} << 2 << "CONFIG is missing";
    QTest::newRow("two folders") << QStringList {"DIR", "DIR"} << 2 << "unexpected argument";
    QTest::newRow("unknown option") << QStringList {"DIR", "--fast"} << 2 << "Unknown option 'fast'";
    QTest::newRow("language without file") << QStringList {"DIR", "--language"} << 2 << "Missing value after '--language'";
    QTest::newRow("missing folder") << QStringList {"DIR/nowhere"} << 1 << "is not a folder";
    QTest::newRow("malformed document") << QStringList {"DIR"} << 1 << "ParGen.xml";
    QTest::newRow("unreadable language file") << QStringList {"DIR", "--language", "DIR/none.lng"} << 1
                                              << "none.lng";
}

void TestCliCheck::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    QTemporaryDir dir;
    // Only the row with this data tag writes the malformed fixture; the other rows leave the
    // folder empty.
    if (QByteArray(QTest::currentDataTag()) == "malformed document")
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                          readFile(QStringLiteral(QUILTOR_FIXTURES "/parameters/malformed_ParGen.xml"))));
    // "DIR" is replaced inside each argument, so "DIR/nowhere" becomes a path under the temporary
    // folder.
    for (QString &a : args)
        a.replace(QLatin1String("DIR"), dir.path());
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // Every failure leaves stdout empty.
    QVERIFY(r.out.isEmpty());
}

QTEST_MAIN(TestCliCheck)
#include "tst_cli_check.moc"
