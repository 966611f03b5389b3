// `quiltor-cli check` and the parameter editor's OK on the same documents: both must
// accept the same ones and refuse the others with the same message, in the same language.
#include "PictureButton.h"
#include "StringTable.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UParGen2.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wraps element text in the root element followed by a version comment; every row but the null one
// and the declaration row is built here.
QByteArray rooted(const QByteArray &children)
{
    return "<General_Parameter>" + children + "</General_Parameter><!--SW_VERSION = 2.711-->";
}

// initTestCase fails at once if this file was not shipped, before any Italian row runs.
const QString kItalian = QStringLiteral(QUILTOR_BIN_DIR "/LANGUAGE/Italiano.lng");

// The program's string table in `languageFile`'s language (English when empty).
void useLanguage(const QString &languageFile)
{
    // Starts from the defaults, so entries the language file leaves out stay in English; an
    // unreadable file fails with the reader's reason.
    QStringList table = defaultStringTable();
    if (!languageFile.isEmpty()) {
        QString text;
        QString reason;
        QVERIFY2(readLanguageFile(languageFile, &text, &reason), qPrintable(reason));
        applyLanguageText(table, text);
    }
    // Installs the table that Str() reads, so the expected message is in the same language as the
    // editor's.
    StringTable::assign(table);
}

} // namespace

class TestCheckAgreement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sameVerdict_data();
    void sameVerdict();
};

void TestCheckAgreement::initTestCase()
{
    QVERIFY2(QFileInfo::exists(kItalian), qPrintable(kItalian));
}

void TestCheckAgreement::cleanup()
{
    // Restores the default strings after each row, so an Italian row cannot leave its table for
    // the next one.
    Load_Default_Strings();
}

void TestCheckAgreement::sameVerdict_data()
{
    QTest::addColumn<QByteArray>("document");   // the whole file; null: no ParGen.xml at all
    QTest::addColumn<QString>("language");      // a language file, or English
    QTest::addColumn<int>("entry");             // the message both must show; 0: both accept

    // Shared fragments: Device_Select 1 chooses Wi-Fi, station adds WiFi_Type 1 and dhcp adds
    // WiFi_EN_DHCP 1.
    const QByteArray wifi = "<Device_Select>1</Device_Select>";
    const QByteArray station = wifi + "<WiFi_Type>1</WiFi_Type>";
    const QByteArray dhcp = wifi + "<WiFi_EN_DHCP>1</WiFi_EN_DHCP>";
    // An omitted language is empty, meaning English for both the tool and the editor.
    auto row = [](const char *name, const QByteArray &children, int entry, const QString &language = QString()) {
        QTest::newRow(name) << rooted(children) << language << entry;
    };

    // A null document means no ParGen.xml is written at all, and both must accept the defaults.
    QTest::newRow("no document: the defaults") << QByteArray() << QString() << 0;
    row("empty document", "", 0);
    row("Wi-Fi station, every address typed",
        station + "<WiFi_IP1>10</WiFi_IP1><WiFi_EN_Gateway>1</WiFi_EN_Gateway><WiFi_SSID>plant</WiFi_SSID>", 0);
    row("Wi-Fi access point with WPA and DHCP",
        dhcp + "<WiFi_Secure_Type>1</WiFi_Secure_Type><WiFi_PWD>secret-enough</WiFi_PWD><WiFi_Lease_Time>3600</WiFi_Lease_Time>",
        0);
    // What precedes the root must not hide it: port 70000 still reaches the port check and is
    // refused with 140.
    QTest::newRow("a declaration and a comment before the root")
        << QByteArray("<?xml version=\"1.0\"?><!-- kept by hand -->" + rooted("<TCP_PORT>70000</TCP_PORT>")) << QString()
        << 140;

    // Each check, in its order, failing and (where a condition leaves it out) passing.
    row("primary DNS 3", wifi + "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Primary_DNS3>256</Eth_Conn_Primary_DNS3>",
        606);
    row("secondary DNS 4", wifi + "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Secondary_DNS4>x</Eth_Conn_Secondary_DNS4>",
        611);
    // Device_Select 0 leaves DNS unchecked even when enabled, while Device_Select 2 below checks
    // it like Wi-Fi.
    row("DNS of the plain device not examined",
        "<Device_Select>0</Device_Select><Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Primary_DNS1>300</Eth_Conn_Primary_DNS1>", 0);
    row("DNS with DNS off not examined", wifi + "<Eth_Conn_Primary_DNS1>300</Eth_Conn_Primary_DNS1>", 0);
    row("Device_Select 2 is the Wi-Fi device",
        "<Device_Select>2</Device_Select><Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Eth_Conn_Primary_DNS1>300</Eth_Conn_Primary_DNS1>",
        604);
    row("time-out one too many", "<TIME_OUT>100000001</TIME_OUT>", 141);
    // The time-out must be plain digits within range; a sign, a leading blank or letters are
    // refused alike.
    row("time-out negative", "<TIME_OUT>-1</TIME_OUT>", 141);
    row("time-out with a blank", "<TIME_OUT> 1000</TIME_OUT>", 141);
    row("time-out in letters", "<TIME_OUT>abc</TIME_OUT>", 141);
    row("idle time 60001", "<Delay_From_Last_Byte>60001</Delay_From_Last_Byte><Enable_Delay_From_Last_Byte>1</Enable_Delay_From_Last_Byte>",
        142);
    // The same 60001 passes once the idle time is switched off, because it then counts as 0.
    row("idle time switched off reads as 0",
        "<Delay_From_Last_Byte>60001</Delay_From_Last_Byte><Enable_Delay_From_Last_Byte>0</Enable_Delay_From_Last_Byte>", 0);
    row("8 data bits, 2 stop bits, EVEN", "<DATABITS>0</DATABITS><StopBit_RS485>1</StopBit_RS485><PARITY>2</PARITY>", 322);
    row("7 data bits, 1 stop bit, NONE", "<DATABITS>1</DATABITS><StopBit_RS485>0</StopBit_RS485><PARITY>0</PARITY>", 323);
    row("7 data bits, 2 stop bits, ODD", "<DATABITS>1</DATABITS><StopBit_RS485>1</StopBit_RS485><PARITY>3</PARITY>", 261);
    row("data bits outside the list, 2 stop bits, EVEN", "<DATABITS>9</DATABITS><StopBit_RS485>1</StopBit_RS485><PARITY>2</PARITY>",
        261);
    row("time between bytes 101", "<Time_Between_Byte>101</Time_Between_Byte>", 326);
    row("TCP address 3 empty", "<TCP_IP3/>", 130);
    row("TCP address 2 with a line end", "<TCP_IP2>168\n</TCP_IP2>", 129);
    row("TCP mask 1", "<TCP_SUB1>256</TCP_SUB1>", 132);
    row("TCP gateway 4", "<EN_Gateway>1</EN_Gateway><TCP_GAT4>999</TCP_GAT4>", 139);
    row("TCP gateway off not examined", "<EN_Gateway>0</EN_Gateway><TCP_GAT4>999</TCP_GAT4>", 0);
    row("port 65536", "<TCP_PORT>65536</TCP_PORT>", 140);
    row("port 65535", "<TCP_PORT>65535</TCP_PORT>", 0);
    // A leading plus is accepted for the port, unlike for the time-out.
    row("port with a plus sign", "<TCP_PORT>+502</TCP_PORT>", 0);
    // A port holding a child element falls back to the default value and passes.
    row("port holding an element reads as the default", "<TCP_PORT><x/></TCP_PORT>", 0);
    // Both values are wrong; the time-between-bytes check runs first, so its message 326 is the
    // one shown.
    row("two failures: the earlier check speaks", "<TCP_PORT>70000</TCP_PORT><Time_Between_Byte>500</Time_Between_Byte>", 326);
    row("access point address 2", wifi + "<WiFi_IP2>300</WiFi_IP2>", 459);
    row("access point address checked for the plain device too", "<WiFi_IP4>256</WiFi_IP4>", 461);
    row("access point mask 4", wifi + "<WiFi_SM4>256</WiFi_SM4>", 465);
    row("access point gateway 1", wifi + "<WiFi_EN_Gateway>1</WiFi_EN_Gateway><WiFi_GAT1>999</WiFi_GAT1>", 466);
    row("access point with DHCP for Wi-Fi still checks its address",
        wifi + "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi><WiFi_IP1>999</WiFi_IP1>", 458);
    row("a Wi-Fi type outside the list checks as access point", wifi + "<WiFi_Type>5</WiFi_Type><WiFi_IP1>999</WiFi_IP1>", 458);
    row("DHCP first address 2", dhcp + "<WiFi_DHCP_First_IP2>256</WiFi_DHCP_First_IP2>", 471);
    row("DHCP mask 3", dhcp + "<WiFi_DHCP_SM3>x</WiFi_DHCP_SM3>", 476);
    row("lease time 0", dhcp + "<WiFi_Lease_Time>0</WiFi_Lease_Time>", 478);
    row("lease time without DHCP not examined", wifi + "<WiFi_Lease_Time>0</WiFi_Lease_Time>", 0);
    row("station address 1", station + "<WiFi_IP1>999</WiFi_IP1>", 479);
    row("station mask 2", station + "<WiFi_SM2>999</WiFi_SM2>", 484);
    row("station gateway 4", station + "<WiFi_EN_Gateway>1</WiFi_EN_Gateway><WiFi_GAT4>999</WiFi_GAT4>", 490);
    row("station address given by DHCP not examined",
        station + "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi><WiFi_IP1>999</WiFi_IP1>", 0);
    // A station with a single address never reads WiFi_IP2_IP1, so 999 there passes.
    row("station with one address: the second not examined", station + "<WiFi_IP2_IP1>999</WiFi_IP2_IP1>", 0);
    row("station never checks the DHCP server", station + "<WiFi_EN_DHCP>1</WiFi_EN_DHCP><WiFi_Lease_Time>0</WiFi_Lease_Time>",
        0);
    // Longer than an edit box holds by default (32767 characters): cut there, the address
    // would read as 0 and pass in the editor while check refuses the 300 it ends with.
    row("a very long address box", "<TCP_IP1>" + QByteArray(40000, '0') + "300</TCP_IP1>", 128);
    // A 100-character host name is accepted by both.
    row("a very long host name", wifi + "<Eth_Conn_Device_Name>" + QByteArray(100, 'h') + "</Eth_Conn_Device_Name>", 0);

    // The same in Italian: the messages come from the language's table.
    row("Italiano: TCP address 3 empty", "<TCP_IP3/>", 130, kItalian);
    row("Italiano: 8 data bits, 2 stop bits, EVEN", "<DATABITS>0</DATABITS><StopBit_RS485>1</StopBit_RS485><PARITY>2</PARITY>",
        322, kItalian);
    row("Italiano: station gateway 4", station + "<WiFi_EN_Gateway>1</WiFi_EN_Gateway><WiFi_GAT4>999</WiFi_GAT4>", 490,
        kItalian);
    // An empty document in Italian is accepted like the English one.
    row("Italiano: valid", "", 0, kItalian);
}

void TestCheckAgreement::sameVerdict()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, language);
    QFETCH(int, entry);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("Plant"));
    QVERIFY(QDir().mkpath(config));
    Workspace ws;
    ws.Set_Config_Folder(config);
    // The null row skips writing, so ParGenFile, placed by Set_Config_Folder, does not exist.
    if (!document.isNull())
        QVERIFY(writeFile(ws.ParGenFile, document));

    QStringList args {QStringLiteral("check"), config};
    if (!language.isEmpty())
        args << QStringLiteral("--language") << language;
    const CliRun cli = runProgram(cliPath(), args);
    // Refusing is reported on standard output; anything on standard error fails the row, whether
    // the verdict is yes or no.
    QVERIFY2(cli.err.isEmpty(), qPrintable(cli.err));

    // The table is installed before the editor is made, so its boxes carry the same language as
    // the tool.
    useLanguage(language);
    // Entry 0 expects no message at all.
    const QString expected = entry ? Str(entry) : QString();
    TFParGen2 editor(ws);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A likely mistake is a question on OK (check does not lint); Yes to it leaves the verdict
    // to the checks, whose refusal is an error box.
    BoxAnswerer boxes(QMessageBox::Yes);
    editor.Btn_OK->click();
    // The editor accepted when OK closed it; a refusal leaves it open.
    const bool editorAccepted = !editor.isVisible();
    QStringList refusals;
    // Only Critical boxes count as refusals; questions answered Yes are ignored.
    for (qsizetype i = 0; i < boxes.texts.size(); ++i)
        if (boxes.icons.at(i) == QMessageBox::Critical)
            refusals << boxes.texts.at(i);
    // value(0) gives an empty string when no box refused.
    const QString editorMessage = refusals.value(0);

    // Verdicts first, then the message each shows.
    QCOMPARE(cli.exitCode == 0, editorAccepted);
    // The tool prints exactly the editor's message plus one newline, or nothing when both accept.
    QCOMPARE(cli.out, editorMessage.isEmpty() ? QString() : editorMessage + QLatin1Char('\n'));
    // Only the message's first line must equal Str(entry); further lines are compared through the
    // tool's output above.
    QCOMPARE(editorMessage.section(QLatin1Char('\n'), 0, 0), expected);
    // A refused document shows exactly one error box, and an accepted one shows none.
    QCOMPARE(refusals.size(), entry ? 1 : 0);
}

QTEST_MAIN(TestCheckAgreement)
#include "tst_check_agreement.moc"
