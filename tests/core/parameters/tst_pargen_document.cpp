// The parameter document (reading and writing rules) and the checks run on OK.
#include "ParGenChecks.h"
#include "ParGenDocument.h"
#include "TestSupport.h"
#include "ULanguage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace Par;

namespace {

// Searches the element table in a straight line. An unknown name stops the whole run through
// qFatal, so a mistyped edit cannot quietly change some other element.
Id idOf(const QString &name)
{
    for (int i = 0; i < kElementCount; ++i)
        if (QLatin1String(element(Id(i)).name) == name)
            return Id(i);
    qFatal("unknown element %s", qPrintable(name));
}

// "TCP_PORT=70000;EN_Gateway=1": each value set the way its control would hold it.
ParameterSet withEdits(const QString &edits)
{
    // Starts from the defaults, so only the elements listed in edits differ.
    ParameterSet set = defaultParameters();
    // SkipEmptyParts makes an empty string, or a trailing ';', give the plain defaults.
    for (const QString &edit : edits.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = edit.indexOf(u'=');
        const Id id = idOf(edit.left(eq));
        // Everything after the first '=' is the value, so "TCP_IP3=" sets empty text and
        // "WiFi_SSID=Hall <3>" keeps its spaces and brackets.
        const QString value = edit.mid(eq + 1);
        switch (element(id).kind) {
        // Index and Code elements hold a list position. toInt turns letters into 0 and keeps -1,
        // the value the rows use for a type outside the list.
        case Kind::Index:
        case Kind::Code:
            set.setPosition(id, value.toInt());
            break;
        case Kind::Flag:
            // A flag is ticked only by exactly "1".
            set.setChecked(id, value == QLatin1String("1"));
            break;
        default:
            // Every other kind stores the text unchanged, so the checks later see values such as
            // 256, -1 or abc.
            set.setText(id, value);
        }
    }
    return set;
}

// A fixture that fails to parse only gives a warning. The document the load holds is returned
// anyway, so the failure shows in the comparisons that follow.
QDomDocument parse(const QByteArray &bytes)
{
    const LoadedDocument loaded = parseXmlDocument(bytes);
    if (loaded.status != LoadStatus::Ok)
        qWarning("fixture does not parse: %s", qPrintable(loaded.error));
    return loaded.doc;
}

QByteArray rooted(const QByteArray &children)
{
    // Wraps the children in the root element that saved files carry.
    return "<General_Parameter>" + children + "</General_Parameter>";
}

} // namespace

class TestParGenDocument : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { Load_Default_Strings(); }

    void defaultDocument_data();
    void defaultDocument();
    void documentFrame();
    void readRules_data();
    void readRules();
    void delayRule_data();
    void delayRule();
    void rootIsTheDocumentElement_data();
    void rootIsTheDocumentElement();
    void unknownElementsDropped();
    void roundTrip();
    void fileStates();
    void failedSave();

    void checks_data();
    void checks();
    void layout_data();
    void layout();
};

void TestParGenDocument::defaultDocument_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // One entry per element, in file order, with its default text. The row tag is the 1-based
    // position plus the element name.
    const char *const expected[kElementCount][2] = {
        {"Device_Select", "0"}, {"MODE", "0"}, {"SEL_SER", "0"}, {"BAUD", "7"}, {"PARITY", "0"},
        {"DATABITS", "0"}, {"TIME_OUT", "1000"}, {"StopBit_RS485", "0"}, {"Delay_From_Last_Byte", "0"},
        {"Enable_Delay_From_Last_Byte", "0"}, {"Time_Between_Byte", "0"}, {"Modbus_Filter", "0"},
        {"TCP_IP1", "192"}, {"TCP_IP2", "168"}, {"TCP_IP3", "0"}, {"TCP_IP4", "10"},
        {"TCP_SUB1", "255"}, {"TCP_SUB2", "255"}, {"TCP_SUB3", "255"}, {"TCP_SUB4", "0"},
        {"EN_Gateway", "0"}, {"TCP_GAT1", "192"}, {"TCP_GAT2", "168"}, {"TCP_GAT3", "0"}, {"TCP_GAT4", "1"},
        {"TCP_PORT", "502"}, {"UDP_Port", "0"}, {"Enable_AA55", "0"}, {"Cancel_AA55", "0"},
        {"NoFrame_RTU_Timeout", "0"}, {"WiFi_Type", "0"},
        {"WiFi_IP1", "192"}, {"WiFi_IP2", "168"}, {"WiFi_IP3", "0"}, {"WiFi_IP4", "100"},
        {"WiFi_SM1", "255"}, {"WiFi_SM2", "255"}, {"WiFi_SM3", "255"}, {"WiFi_SM4", "0"},
        {"WiFi_EN_Gateway", "0"}, {"WiFi_GAT1", "192"}, {"WiFi_GAT2", "168"}, {"WiFi_GAT3", "0"}, {"WiFi_GAT4", "1"},
        {"WiFi_IP2_IP1", "192"}, {"WiFi_IP2_IP2", "168"}, {"WiFi_IP2_IP3", "0"}, {"WiFi_IP2_IP4", "110"},
        {"WiFi_IP2_SM1", "255"}, {"WiFi_IP2_SM2", "255"}, {"WiFi_IP2_SM3", "255"}, {"WiFi_IP2_SM4", "0"},
        {"WiFi_IP2_EN_Gateway", "0"},
        {"WiFi_IP2_GAT1", "192"}, {"WiFi_IP2_GAT2", "168"}, {"WiFi_IP2_GAT3", "0"}, {"WiFi_IP2_GAT4", "1"},
        {"WiFi_SSID", ""}, {"WiFi_PWD", ""}, {"WiFi_Secure_Type", "0"}, {"WiFi_EN_DHCP", "0"},
        {"WiFi_DHCP_First_IP1", "192"}, {"WiFi_DHCP_First_IP2", "168"}, {"WiFi_DHCP_First_IP3", "0"},
        {"WiFi_DHCP_First_IP4", "200"},
        {"WiFi_DHCP_SM1", "255"}, {"WiFi_DHCP_SM2", "255"}, {"WiFi_DHCP_SM3", "255"}, {"WiFi_DHCP_SM4", "0"},
        {"WiFi_Lease_Time", "86400"}, {"WiFi_Max_Client", "0"}, {"WiFi_Channel", "1"},
        {"Eth_Conn_Device_Name", ""}, {"Eth_Conn_DHCP_Cable", "0"}, {"Eth_Conn_DHCP_WiFi", "0"},
        {"Eth_Conn_Enable_DNS", "0"},
        {"Eth_Conn_Primary_DNS1", "8"}, {"Eth_Conn_Primary_DNS2", "8"}, {"Eth_Conn_Primary_DNS3", "8"},
        {"Eth_Conn_Primary_DNS4", "8"},
        {"Eth_Conn_Secondary_DNS1", "8"}, {"Eth_Conn_Secondary_DNS2", "8"}, {"Eth_Conn_Secondary_DNS3", "4"},
        {"Eth_Conn_Secondary_DNS4", "4"},
    };
    for (int i = 0; i < kElementCount; ++i)
        QTest::addRow("%d %s", i + 1, expected[i][0])
            << i << QString::fromLatin1(expected[i][0]) << QString::fromLatin1(expected[i][1]);
}

// Saving the defaults at once writes the 84 elements in order, each with its default.
void TestParGenDocument::defaultDocument()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Every row serialises the defaults afresh, then steps position siblings on from the first
    // child element.
    const QDomDocument doc = parse(parameterFileBytes(defaultParameters()));
    const QDomElement root = doc.documentElement();
    QDomElement e = root.firstChildElement();
    // The loop stops at a null element, so a document that is too short fails the QVERIFY below
    // instead of walking past its end.
    for (int i = 0; i < position && !e.isNull(); ++i)
        e = e.nextSiblingElement();
    QVERIFY(!e.isNull());
    QCOMPARE(e.tagName(), name);
    QCOMPARE(e.text(), text);
    QVERIFY(!e.hasAttributes());
}

void TestParGenDocument::documentFrame()
{
    // The saved bytes must begin with the root element itself.
    const QByteArray bytes = parameterFileBytes(defaultParameters());
    // Nothing precedes the root: no declaration, no comment.
    QVERIFY2(bytes.startsWith("<General_Parameter>"), bytes.left(60).constData());
    const QDomDocument doc = parse(bytes);
    const QDomNodeList top = doc.childNodes();
    // There must be exactly two top-level nodes: the root, then a comment that carries the version
    // line.
    QCOMPARE(top.size(), 2);
    QCOMPARE(top.at(0).nodeName(), QStringLiteral("General_Parameter"));
    QVERIFY(top.at(1).isComment());
    QCOMPARE(top.at(1).nodeValue(), QStringLiteral("SW_VERSION = 2.711"));
    // 84 child nodes is the element count itself, so no other node may sit between the elements.
    QCOMPARE(doc.documentElement().childNodes().size(), 84);
}

void TestParGenDocument::readRules_data()
{
    // The children are read over the defaults. written is the text the named element gets when the
    // values are written back, which shows how reading interpreted the stored value.
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");

    // For Device_Select, 2 and 7 are read as 1, while -1 and text are read as 0.
    QTest::newRow("Device_Select 2 is the Wi-Fi device") << QByteArray("<Device_Select>2</Device_Select>")
                                                         << "Device_Select" << "1";
    // The bank build's rule (deviceVariantOf): the editor shows the gateway the banks are built for.
    QTest::newRow("Device_Select 7 is the Wi-Fi device") << QByteArray("<Device_Select>7</Device_Select>")
                                                         << "Device_Select" << "1";
    QTest::newRow("Device_Select -1 is the plain device") << QByteArray("<Device_Select>-1</Device_Select>")
                                                          << "Device_Select" << "0";
    QTest::newRow("Device_Select text gives the default") << QByteArray("<Device_Select>x</Device_Select>")
                                                          << "Device_Select" << "0";
    QTest::newRow("MODE 1") << QByteArray("<MODE>1</MODE>") << "MODE" << "1";
    // For MODE, 4 is read as 0. PARITY 1 is read as 0, while 2 and 3 are kept.
    QTest::newRow("MODE 4 is Routing") << QByteArray("<MODE>4</MODE>") << "MODE" << "0";
    QTest::newRow("SEL_SER 5 is RS232") << QByteArray("<SEL_SER>5</SEL_SER>") << "SEL_SER" << "1";
    QTest::newRow("SEL_SER 0 is RS485") << QByteArray("<SEL_SER>0</SEL_SER>") << "SEL_SER" << "0";
    QTest::newRow("PARITY 1 reads as NONE") << QByteArray("<PARITY>1</PARITY>") << "PARITY" << "0";
    QTest::newRow("PARITY 3 is ODD") << QByteArray("<PARITY>3</PARITY>") << "PARITY" << "3";
    QTest::newRow("PARITY 2 is EVEN") << QByteArray("<PARITY>2</PARITY>") << "PARITY" << "2";
    // Eth_Conn flags are ticked only by exactly "1", so "01" leaves them clear. Other flags take
    // "01" as ticked and "2" as clear.
    QTest::newRow("Eth_Conn flag 01 is clear") << QByteArray("<Eth_Conn_DHCP_Cable>01</Eth_Conn_DHCP_Cable>")
                                               << "Eth_Conn_DHCP_Cable" << "0";
    QTest::newRow("Eth_Conn flag 1 is ticked") << QByteArray("<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>")
                                               << "Eth_Conn_Enable_DNS" << "1";
    QTest::newRow("other flag 01 is ticked") << QByteArray("<Modbus_Filter>01</Modbus_Filter>")
                                             << "Modbus_Filter" << "1";
    QTest::newRow("other flag 2 is clear") << QByteArray("<EN_Gateway>2</EN_Gateway>") << "EN_Gateway" << "0";
    // An empty TCP_PORT stays empty. An empty BAUD gives its default position 7, and 16, outside
    // the list, gives -1: no choice.
    QTest::newRow("empty TCP_PORT stays empty") << QByteArray("<TCP_PORT></TCP_PORT>") << "TCP_PORT" << "";
    QTest::newRow("empty BAUD gives 115200") << QByteArray("<BAUD/>") << "BAUD" << "7";
    QTest::newRow("BAUD 3") << QByteArray("<BAUD>3</BAUD>") << "BAUD" << "3";
    QTest::newRow("BAUD outside the list chooses nothing") << QByteArray("<BAUD>16</BAUD>") << "BAUD" << "-1";
    // Number and octet elements keep their stored text unchecked, even 12ab or 999. Catching those
    // values is left to the checks on OK.
    QTest::newRow("number kept as it stands") << QByteArray("<TIME_OUT>12ab</TIME_OUT>") << "TIME_OUT" << "12ab";
    QTest::newRow("octet out of range kept") << QByteArray("<TCP_IP1>999</TCP_IP1>") << "TCP_IP1" << "999";
    // Text keeps its leading and trailing spaces, and the entity is read as '&'.
    QTest::newRow("text kept as typed") << QByteArray("<WiFi_SSID> Plant &amp; Co </WiFi_SSID>") << "WiFi_SSID"
                                        << " Plant & Co ";
    // An element holding a child element is treated as missing and gives the default, even when
    // text stands beside the child.
    QTest::newRow("child element gives the default") << QByteArray("<TCP_PORT><v>1</v></TCP_PORT>") << "TCP_PORT"
                                                     << "502";
    QTest::newRow("text beside a child gives the default")
        << QByteArray("<WiFi_Channel>3<v/></WiFi_Channel>") << "WiFi_Channel" << "1";
    // Only the first of two elements with the same name is read.
    QTest::newRow("first of two elements counts")
        << QByteArray("<TCP_PORT>600</TCP_PORT><TCP_PORT>700</TCP_PORT>") << "TCP_PORT" << "600";
    QTest::newRow("missing element gives the default") << QByteArray("<MODE>1</MODE>") << "WiFi_Lease_Time"
                                                       << "86400";
}

void TestParGenDocument::readRules()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, name);
    QFETCH(QString, written);
    // Each case goes through read and then write, so it tests the reading rule through the text
    // that would be saved.
    const ParameterSet set = readParameters(parse(rooted(children)));
    const QDomDocument out = parameterDocument(set);
    QCOMPARE(out.documentElement().firstChildElement(name).text(), written);
}

// shown is the idle time as read, and enable is the flag as it would be written.
void TestParGenDocument::delayRule_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enable");

    // A stored flag of 0 wins over a non-zero idle time, which then shows as 0, whichever element
    // comes first.
    QTest::newRow("stored off wins") << QByteArray("<Delay_From_Last_Byte>500</Delay_From_Last_Byte>"
                                                   "<Enable_Delay_From_Last_Byte>0</Enable_Delay_From_Last_Byte>")
                                     << "0" << "0";
    QTest::newRow("off read even when written first")
        << QByteArray("<Enable_Delay_From_Last_Byte>0</Enable_Delay_From_Last_Byte>"
                      "<Delay_From_Last_Byte>500</Delay_From_Last_Byte>")
        << "0" << "0";
    // Without a usable flag, the flag is written as 1 only for a positive numeric idle time. For
    // example, 500 and 20 give 1, while 0, -5 and 2s give 0 and keep their text.
    QTest::newRow("flag missing") << QByteArray("<Delay_From_Last_Byte>500</Delay_From_Last_Byte>") << "500" << "1";
    QTest::newRow("flag not a number") << QByteArray("<Delay_From_Last_Byte>500</Delay_From_Last_Byte>"
                                                     "<Enable_Delay_From_Last_Byte>no</Enable_Delay_From_Last_Byte>")
                                       << "500" << "1";
    QTest::newRow("idle time 20") << QByteArray("<Delay_From_Last_Byte>20</Delay_From_Last_Byte>") << "20" << "1";
    QTest::newRow("idle time 0") << QByteArray("<Delay_From_Last_Byte>0</Delay_From_Last_Byte>") << "0" << "0";
    QTest::newRow("idle time negative") << QByteArray("<Delay_From_Last_Byte>-5</Delay_From_Last_Byte>") << "-5"
                                        << "0";
    QTest::newRow("idle time not a number") << QByteArray("<Delay_From_Last_Byte>2s</Delay_From_Last_Byte>")
                                            << "2s" << "0";
}

void TestParGenDocument::delayRule()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, shown);
    QFETCH(QString, enable);
    const ParameterSet set = readParameters(parse(rooted(children)));
    // The value the set holds and the value written back must both be the shown text.
    QCOMPARE(set.text(Delay_From_Last_Byte), shown);
    const QDomElement root = parameterDocument(set).documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("Delay_From_Last_Byte")).text(), shown);
    QCOMPARE(root.firstChildElement(QStringLiteral("Enable_Delay_From_Last_Byte")).text(), enable);
}

void TestParGenDocument::rootIsTheDocumentElement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("port");

    // The value is still read when a declaration or a comment comes before the root, when the root
    // has another name, and when a comment comes after it.
    QTest::newRow("declaration before the root")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<General_Parameter><TCP_PORT>600</TCP_PORT>"
                      "</General_Parameter>")
        << "600";
    QTest::newRow("comment before the root")
        << QByteArray("<!-- saved --><General_Parameter><TCP_PORT>600</TCP_PORT></General_Parameter>") << "600";
    QTest::newRow("root of another name is read")
        << QByteArray("<Params><TCP_PORT>600</TCP_PORT></Params><!--SW_VERSION = 2.711-->") << "600";
}

// The document element is the root, whatever its name and whatever comes before it.
void TestParGenDocument::rootIsTheDocumentElement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, port);
    QCOMPARE(readParameters(parse(bytes)).text(TCP_PORT), port);
}

void TestParGenDocument::unknownElementsDropped()
{
    // Only known elements survive reading, so the save drops Fast_Boot and SNMP_PUBLIC while MODE
    // keeps its value.
    const QByteArray in = rooted("<Fast_Boot>1</Fast_Boot><SNMP_PUBLIC>public</SNMP_PUBLIC><MODE>1</MODE>");
    const QByteArray out = parameterFileBytes(readParameters(parse(in)));
    QVERIFY(!out.contains("Fast_Boot"));
    QVERIFY(!out.contains("SNMP_PUBLIC"));
    QVERIFY(out.contains("<MODE>1</MODE>"));
}

void TestParGenDocument::roundTrip()
{
    // The edits cover list positions, flags, octets and text that holds <, >, both quotes and &.
    // These characters must be escaped on save and restored exactly on load.
    const ParameterSet set = withEdits(QStringLiteral(
        "Device_Select=1;MODE=1;SEL_SER=0;BAUD=15;PARITY=1;DATABITS=1;StopBit_RS485=1;TIME_OUT=250;"
        "Delay_From_Last_Byte=30;Time_Between_Byte=7;Modbus_Filter=1;TCP_IP4=77;EN_Gateway=1;TCP_PORT=1502;"
        "UDP_Port=1;Enable_AA55=1;Cancel_AA55=1;NoFrame_RTU_Timeout=1;WiFi_Type=1;WiFi_IP2_IP4=3;"
        "WiFi_SSID=Hall <3>;WiFi_PWD=p\"w'd&;WiFi_Secure_Type=3;WiFi_EN_DHCP=1;WiFi_Max_Client=9;"
        "WiFi_Channel=0;Eth_Conn_Device_Name=gw-01;Eth_Conn_DHCP_Cable=1;Eth_Conn_DHCP_WiFi=1;"
        "Eth_Conn_Enable_DNS=1;Eth_Conn_Secondary_DNS4=1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QString error;
    QVERIFY2(saveParameterFile(set, path, &error), qPrintable(error));
    const ParameterLoad load = loadParameterFile(path);
    QCOMPARE(load.status, LoadStatus::Ok);
    // Equality covers the whole set, so any value changed by the save or the load fails the test.
    QVERIFY(load.values == set);
}

void TestParGenDocument::fileStates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // A file that does not exist gives the status Missing and the defaults.
    ParameterLoad load = loadParameterFile(path);
    QCOMPARE(load.status, LoadStatus::Missing);
    QVERIFY(load.values == defaultParameters());

    // A malformed file gives Malformed, an error that mentions a line, and the defaults rather
    // than partial values.
    QVERIFY(writeFile(path, readFile(QStringLiteral(QUILTOR_FIXTURES "/parameters/malformed_ParGen.xml"))));
    load = loadParameterFile(path);
    QCOMPARE(load.status, LoadStatus::Malformed);
    QVERIFY(load.error.contains(QStringLiteral("line")));
    QVERIFY(load.values == defaultParameters());
}

void TestParGenDocument::failedSave()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cfg"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    QString error;
    // A first save into an existing folder must succeed, which shows the later failures come from
    // the path.
    QVERIFY(saveParameterFile(defaultParameters(), path, &error));

    // A file standing where a folder is expected: nothing can be written below it.
    const QString blocked = QDir(dir.filePath(QStringLiteral("plain-file"))).filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain-file")), "x"));
    // The save must fail and explain why, because the path leads through a plain file.
    QVERIFY(!saveParameterFile(withEdits(QStringLiteral("MODE=1")), blocked, &error));
    QVERIFY(!error.isEmpty());

    // Once the folder is removed, saving to the earlier path must fail too. The folder is not
    // recreated and no file is left behind.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!saveParameterFile(withEdits(QStringLiteral("MODE=1")), path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestParGenDocument::checks_data()
{
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("wifiAddresses");
    QTest::addColumn<QString>("message");  // empty: all pass

    // A row holds a name, edits, the expected message (empty when everything passes) and the Wi-Fi
    // address count, 1 unless given. The numbers in the row names order the checks, and only the
    // first one that fails is reported.
    auto row = [](const char *name, const char *edits, const char *message, int addresses = 1) {
        QTest::newRow(name) << QString::fromLatin1(edits) << addresses << QString::fromLatin1(message);
    };
    row("defaults pass", "", "");
    // 1, 2: DNS, for the Wi-Fi device with Enable DNS only.
    row("1 primary DNS 1", "Device_Select=1;Eth_Conn_Enable_DNS=1;Eth_Conn_Primary_DNS1=256",
        "Error Primary DNS!! DNS 1 must be between 0 and 255");
    row("1 primary DNS 4", "Device_Select=1;Eth_Conn_Enable_DNS=1;Eth_Conn_Primary_DNS4=x",
        "Error Primary DNS!! DNS 4 must be between 0 and 255");
    row("2 secondary DNS 3", "Device_Select=1;Eth_Conn_Enable_DNS=1;Eth_Conn_Secondary_DNS3=-1",
        "Error Secondary DNS!! DNS 3 must be between 0 and 255");
    row("DNS of the plain device not examined", "Eth_Conn_Enable_DNS=1;Eth_Conn_Primary_DNS1=300", "");
    row("DNS not examined without Enable DNS", "Device_Select=1;Eth_Conn_Primary_DNS1=300", "");
    // 3, 4
    row("3 time-out one too many", "TIME_OUT=100000001",
        "Error  Modbus Master!! TimeOut must be between 0 and 100000000 ms");
    row("3 time-out negative", "TIME_OUT=-1", "Error  Modbus Master!! TimeOut must be between 0 and 100000000 ms");
    row("3 time-out at its limit", "TIME_OUT=100000000", "");
    row("4 idle time 60001", "Delay_From_Last_Byte=60001",
        "Error  Modbus Master!! TimeOut must be between 0 and 60000 ms");
    // 5, 6, 24: the serial combinations.
    row("5 8 data bits, 2 stop bits, EVEN", "DATABITS=0;StopBit_RS485=1;PARITY=2",
        "Error Modbus Master!! 2 Stop Bits with 8 Data Bits is valid only with None Parity");
    row("6 7 data bits, 1 stop bit, NONE", "DATABITS=1;StopBit_RS485=0;PARITY=0",
        "Error Modbus Master!! 1 Stop Bits with 7 Data Bits is valid only with Parity different from None");
    row("8 data bits, 1 stop bit, ODD passes", "DATABITS=0;StopBit_RS485=0;PARITY=1", "");
    // With both check 6 and check 7 failing, 6 is reported because it comes first.
    row("6 before 7", "DATABITS=1;StopBit_RS485=0;PARITY=0;Time_Between_Byte=500",
        "Error Modbus Master!! 1 Stop Bits with 7 Data Bits is valid only with Parity different from None");
    row("24 7 data bits, 2 stop bits, ODD", "DATABITS=1;StopBit_RS485=1;PARITY=1",
        "Error Modbus Master!! Two Stop Bits can be used only with None Parity");
    // Check 24 comes last, so the port failure of check 11 is reported instead.
    row("24 runs after all others", "DATABITS=1;StopBit_RS485=1;PARITY=1;TCP_PORT=70000",
        "Error  Modbus TCP Slave!! PORT must be between 0 and 65535");
    // 7 to 11
    row("7 time between bytes 101", "Time_Between_Byte=101",
        "Error  Modbus Master!! Time Between Byte must be between 0 and 100 ms");
    row("two failures: the earlier one", "TCP_PORT=70000;Time_Between_Byte=500",
        "Error  Modbus Master!! Time Between Byte must be between 0 and 100 ms");
    // An empty box fails like letters do.
    row("8 IP address 3 empty", "TCP_IP3=", "Error Modbus TCP Slave!! IP Address 3 must be between 0 and 255");
    row("8 IP address letters", "TCP_IP1=abc", "Error Modbus TCP Slave!! IP Address 1 must be between 0 and 255");
    row("9 subnet mask 1", "TCP_SUB1=256", "Error Modbus TCP Slave!! SUBNET Mask 1 must be between 0 and 255");
    row("10 gateway 4", "EN_Gateway=1;TCP_GAT4=abc",
        "Error Modbus TCP Slave!! GATEWAY IP 4 must be between 0 and 255");
    // The gateway boxes are skipped while EN_Gateway is clear.
    row("gateway not examined when off", "TCP_GAT4=abc", "");
    row("11 port 65536", "TCP_PORT=65536", "Error  Modbus TCP Slave!! PORT must be between 0 and 65535");
    row("11 port 65535 passes", "TCP_PORT=65535", "");
    // 12 to 17: Access Point.
    row("12 Wi-Fi IP 2", "WiFi_IP2=300", "Error WiFi!! IP Address 2 must be between 0 and 255");
    // The Access Point's Wi-Fi address is checked even with DHCP for Wi-Fi, and on the plain
    // device as well.
    row("12 checked even with DHCP for Wi-Fi", "Eth_Conn_DHCP_WiFi=1;WiFi_IP1=999",
        "Error WiFi!! IP Address 1 must be between 0 and 255");
    row("12 checked for the plain device too", "Device_Select=0;WiFi_IP4=256",
        "Error WiFi!! IP Address 4 must be between 0 and 255");
    row("13 Wi-Fi mask 4", "WiFi_SM4=256", "Error WiFi!! SubNet Mask 4 must be between 0 and 255");
    row("14 Wi-Fi gateway 1", "WiFi_EN_Gateway=1;WiFi_GAT1=999", "Error WiFi!! Gateway 1 must be between 0 and 255");
    row("15 DHCP first IP 2", "WiFi_EN_DHCP=1;WiFi_DHCP_First_IP2=256",
        "Error WiFi!! DHCP First IP Address 2 must be between 0 and 255");
    row("16 DHCP mask 3", "WiFi_EN_DHCP=1;WiFi_DHCP_SM3=x", "Error WiFi!! DHCP SUBNET Mask 3 must be between 0 and 255");
    // The lease time is checked, from 1 upward, only with the DHCP server enabled.
    row("17 lease time 0", "WiFi_EN_DHCP=1;WiFi_Lease_Time=0",
        "Error WiFi!! Lease Time must be between 1 and 99999999 seconds");
    row("lease time not examined without DHCP", "WiFi_Lease_Time=0", "");
    // An Access Point never checks the second address, even when the layout has two.
    row("Access Point never checks the second address", "WiFi_IP2_IP1=999", "", 2);
    row("a Type outside the list checks as Access Point", "WiFi_Type=-1;WiFi_IP1=999",
        "Error WiFi!! IP Address 1 must be between 0 and 255");
    // 18 to 23: Station.
    row("18 first address IP 1", "WiFi_Type=1;WiFi_IP1=999",
        "Error WiFi - IP Address 1 !! IP Address 1 must be between 0 and 255");
    row("19 first address mask 2", "WiFi_Type=1;WiFi_SM2=999",
        "Error WiFi - IP Address 1 !! SubNet Mask 2 must be between 0 and 255");
    row("20 first address gateway 4", "WiFi_Type=1;WiFi_EN_Gateway=1;WiFi_GAT4=999",
        "Error WiFi - IP Address 1 !! Gateway 4 must be between 0 and 255");
    // A Station skips its first address when that address is taken by DHCP, and it never checks
    // the DHCP server.
    row("Station skips the address taken by DHCP", "WiFi_Type=1;Eth_Conn_DHCP_WiFi=1;WiFi_IP1=999", "");
    row("Station never checks the DHCP server", "WiFi_Type=1;WiFi_EN_DHCP=1;WiFi_Lease_Time=0", "");
    // The second address is checked only when the layout has two addresses, as the rows from 21
    // onward show.
    row("second address unchecked with one address", "WiFi_Type=1;WiFi_IP2_IP1=999", "");
    row("21 second address IP 1", "WiFi_Type=1;WiFi_IP2_IP1=999",
        "Error WiFi - IP Address 2 !! IP Address 1 must be between 0 and 255", 2);
    row("22 second address mask 4", "WiFi_Type=1;WiFi_IP2_SM4=999",
        "Error WiFi - IP Address 2 !! SubNet Mask 4 must be between 0 and 255", 2);
    row("23 second address gateway 1", "WiFi_Type=1;WiFi_IP2_EN_Gateway=1;WiFi_IP2_GAT1=999",
        "Error WiFi - IP Address 2 !! Gateway 1 must be between 0 and 255", 2);
}

void TestParGenDocument::checks()
{
    QFETCH(QString, edits);
    QFETCH(int, wifiAddresses);
    QFETCH(QString, message);
    // The checks follow the layout, so the layout is built with the row's address count and empty
    // role names.
    const ParameterSet set = withEdits(edits);
    const std::optional<ParameterFailure> failure
        = firstParameterFailure(set, parameterLayout(set, WiFiIpRoles {wifiAddresses, {}, {}}));
    // When nothing fails, an empty string is compared, which matches the rows that expect a pass.
    QCOMPARE(failure ? Str(failure->message) : QString(), message);
    if (!failure)
        return;
    // The box the editor puts the focus on is one the case edited, and a box of an address is named with
    // what it holds.
    const QString name = QString::fromLatin1(Par::element(failure->field).name);
    // The failing field's name must match exactly one "name=" edit of the row. For example, "10
    // gateway 4" must focus TCP_GAT4, not another box.
    QVERIFY2(QStringList(edits.split(QLatin1Char(';'))).filter(QRegularExpression(QStringLiteral("^%1=").arg(name))).size() == 1,
             qPrintable(name));
    // The full text begins with the message. For an octet it then names the box by the last digit
    // of the element and quotes its content, for example "4 of the four boxes of the address: it
    // holds "abc"" for TCP_GAT4.
    const QString text = parameterFailureText(*failure, set);
    QVERIFY(text.startsWith(message));
    if (Par::element(failure->field).kind == Par::Kind::Octet)
        QVERIFY2(text.contains(QStringLiteral("%1 of the four boxes of the address: it holds \"%2\"")
                                   .arg(name.right(1), set.text(failure->field))),
                 qPrintable(text));
}

// What the editor shows for a set of values: the Wi-Fi rows in their order, which
// addresses can be typed, and the two sections the device variant opens.
void TestParGenDocument::layout_data()
{
    // rows uses the short names of layout(), joined by spaces, for the Wi-Fi rows shown. The three
    // bools give the expected state of the first address, the second address and the Wi-Fi
    // sections.
    QTest::addColumn<QString>("edits");
    QTest::addColumn<int>("wifiAddresses");
    QTest::addColumn<QString>("rows");          // the Wi-Fi rows shown, top to bottom
    QTest::addColumn<bool>("firstTyped");       // the first address can be typed and is checked
    QTest::addColumn<bool>("secondChecked");
    QTest::addColumn<bool>("wifiSections");

    // The plain device lays out its Wi-Fi rows but does not open the Wi-Fi sections.
    QTest::newRow("plain device") << "Device_Select=0" << 1 << "IP SM GAT SSID SEC DHCP MAX CH" << true << false << false;
    // PWD appears only with a secured type. FIRST, DSM and LEASE appear only with the DHCP server
    // enabled.
    QTest::newRow("access point, WPA") << "Device_Select=1;WiFi_Secure_Type=1" << 1
                                       << "IP SM GAT SSID SEC PWD DHCP MAX CH" << true << false << true;
    QTest::newRow("access point, DHCP server") << "Device_Select=1;WiFi_EN_DHCP=1" << 1
                                               << "IP SM GAT SSID SEC DHCP FIRST DSM LEASE MAX CH" << true << false << true;
    QTest::newRow("access point keeps its address with DHCP for Wi-Fi")
        << "WiFi_Type=0;Eth_Conn_DHCP_WiFi=1" << 1 << "IP SM GAT SSID SEC DHCP MAX CH" << true << false << false;
    QTest::newRow("a type outside the list lays out as access point")
        << "WiFi_Type=-1" << 1 << "IP SM GAT SSID SEC DHCP MAX CH" << true << false << false;
    // A Station shows no SEC, DHCP, MAX or CH rows, whatever its DHCP server and security values
    // hold.
    QTest::newRow("station") << "WiFi_Type=1;WiFi_EN_DHCP=1;WiFi_Secure_Type=0" << 1 << "IP SM GAT SSID PWD" << true << false
                             << false;
    // A Station taking its address by DHCP cannot type its first address, and that address is not
    // checked.
    QTest::newRow("station, DHCP for Wi-Fi") << "WiFi_Type=1;Eth_Conn_DHCP_WiFi=1" << 1 << "IP SM GAT SSID PWD" << false
                                            << false << false;
    // Two addresses add the headings H1 and H2 and the second address rows. The second address is
    // checked only while the first is not taken by DHCP.
    QTest::newRow("station, two addresses") << "WiFi_Type=1" << 2 << "H1 IP SM GAT H2 IP2 SM2 GAT2 SSID PWD" << true << true
                                           << false;
    QTest::newRow("station, two addresses by DHCP")
        << "WiFi_Type=1;Eth_Conn_DHCP_WiFi=1" << 2 << "H1 IP SM GAT H2 IP2 SM2 GAT2 SSID PWD" << false << false << false;
}

void TestParGenDocument::layout()
{
    QFETCH(QString, edits);
    QFETCH(int, wifiAddresses);
    QFETCH(QString, rows);
    QFETCH(bool, firstTyped);
    QFETCH(bool, secondChecked);
    QFETCH(bool, wifiSections);

    // The names are indexed by WiFiRow value. The size check keeps them in step with
    // kWiFiRowCount.
    static const QStringList names {"H1", "IP", "SM", "GAT", "H2", "IP2", "SM2", "GAT2", "SSID",
                                    "SEC", "PWD", "DHCP", "FIRST", "DSM", "LEASE", "MAX", "CH"};
    QCOMPARE(names.size(), kWiFiRowCount);
    const ParameterLayout layout = parameterLayout(withEdits(edits), WiFiIpRoles {wifiAddresses, "Slave", "Master"});
    QStringList shown;
    for (WiFiRow row : layout.wifiRows)
        shown << names.at(int(row));
    QCOMPARE(shown.join(u' '), rows);
    // Each row's slot is its 1-based place among the rows shown, and 0 when it is hidden, because
    // indexOf gives -1. For example, in "station" SSID is at index 3 and gets slot 4, while SEC
    // gets 0.
    for (int i = 0; i < kWiFiRowCount; ++i)
        QCOMPARE(layout.slot(WiFiRow(i)), int(shown.indexOf(names.at(i))) + 1);
    // The first address is enabled for typing exactly when it is active for checking.
    QCOMPARE(layout.wifiFirstAddressEnabled, firstTyped);
    QCOMPARE(layout.wifiFirstAddressActive, firstTyped);
    QCOMPARE(layout.wifiSecondAddressActive, secondChecked);
    QCOMPARE(layout.wifiSections, wifiSections);
    // Headings exist only with two addresses, and each joins its address number to the role name
    // passed in WiFiIpRoles.
    QCOMPARE(layout.firstHeading, wifiAddresses == 2 ? QStringLiteral("IP Address 1 - Slave") : QString());
    QCOMPARE(layout.secondHeading, wifiAddresses == 2 ? QStringLiteral("IP Address 2 - Master") : QString());
}

QTEST_MAIN(TestParGenDocument)
#include "tst_pargen_document.moc"
