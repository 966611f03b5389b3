// Parameter values that pass the checks on OK but are almost always mistakes, as small
// parameter documents: one per finding, and some that must give none.
#include "ParameterLint.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QtTest>

namespace {

QByteArray address(const char *prefix, const char *dotted)
{
    const QList<QByteArray> octets = QByteArray(dotted).split('.');
    QByteArray xml;
    for (int i = 0; i < 4; ++i)
        xml += "<" + QByteArray(prefix) + QByteArray::number(i + 1) + ">" + octets.value(i) + "</" + QByteArray(prefix)
            + QByteArray::number(i + 1) + ">";
    return xml;
}

// Rows without this element keep the plain device, and for that device the Wi-Fi rows below expect
// no findings at all.
const QByteArray kWiFiDevice = "<Device_Select>1</Device_Select>";
// The Station role with a network name, so that Station rows built on it do not also raise the
// missing-SSID finding.
const QByteArray kStation = "<WiFi_Type>1</WiFi_Type><WiFi_SSID>plant</WiFi_SSID>";

} // namespace

class TestParameterLint : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test function.
    void initTestCase() { Load_Default_Strings(); }
    void lint_data();
    void lint();
};

void TestParameterLint::lint_data()
{
    // The children go inside the General_Parameter root, and every element not named keeps its
    // default. findings and fields are parallel lists in report order: fields holds the element
    // each finding marks.
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("fields");   // where the editor puts its marks

    // Both the defaults and the defaults of the Wi-Fi device must give no finding at all.
    QTest::newRow("defaults") << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("defaults of the Wi-Fi device") << kWiFiDevice << QStringList{} << QStringList{};

    // The case that was saved without a word.
    QTest::newRow("address 0.168.0.10, mask 255.0.255.0")
        << address("TCP_IP", "0.168.0.10") + address("TCP_SUB", "255.0.255.0")
        << QStringList{"Modbus TCP Slave: the address 0.168.0.10 begins with 0.",
                       "Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous."}
        << QStringList{"TCP_IP1", "TCP_SUB1"};
    QTest::newRow("network address") << address("TCP_IP", "192.168.0.0")
                                     << QStringList{"Modbus TCP Slave: the address 192.168.0.0 is the network address of its subnet."}
                                     << QStringList{"TCP_IP1"};
    QTest::newRow("broadcast address") << address("TCP_IP", "10.1.255.255") + address("TCP_SUB", "255.255.0.0")
                                       << QStringList{"Modbus TCP Slave: the address 10.1.255.255 is the broadcast "
                                                      "address of its subnet."}
                                       << QStringList{"TCP_IP1"};
    QTest::newRow("host in a /16 ending in 0 and 255") << address("TCP_IP", "10.1.0.255") + address("TCP_SUB", "255.255.0.0")
                                                       << QStringList{} << QStringList{};
    QTest::newRow("point-to-point /31 and /32")
        << address("TCP_IP", "192.168.0.0") + address("TCP_SUB", "255.255.255.254") << QStringList{} << QStringList{};
    QTest::newRow("gateway outside the subnet")
        << "<EN_Gateway>1</EN_Gateway>" + address("TCP_GAT", "192.168.1.1")
        << QStringList{"Modbus TCP Slave: the gateway 192.168.1.1 lies outside the subnet of 192.168.0.10 (mask "
                       "255.255.255.0)."}
        << QStringList{"TCP_GAT1"};
    // The gateway is examined only while EN_Gateway is ticked.
    QTest::newRow("gateway outside but switched off") << "<EN_Gateway>0</EN_Gateway>" + address("TCP_GAT", "10.0.0.1")
                                                      << QStringList{} << QStringList{};
    QTest::newRow("gateway inside") << "<EN_Gateway>1</EN_Gateway>" + address("TCP_GAT", "192.168.0.254")
                                    << QStringList{} << QStringList{};
    // Values the checks on OK refuse are theirs to report; a mask's own fault is told while the address
    // beside it is still being typed.
    QTest::newRow("octet out of range") << address("TCP_IP", "0.168.0.999") + address("TCP_SUB", "255.0.255.0")
                                        << QStringList{"Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous."}
                                        << QStringList{"TCP_SUB1"};
    // With the mask itself out of range, nothing is reported, not even the address that begins
    // with 0.
    QTest::newRow("mask out of range") << address("TCP_IP", "0.168.0.10") + address("TCP_SUB", "255.0.255.300")
                                       << QStringList{} << QStringList{};
    // The cable address is not examined while it is taken by DHCP, even the all-zero 0.0.0.0.
    QTest::newRow("cable address by DHCP") << kWiFiDevice + "<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>"
                                                  + address("TCP_IP", "0.0.0.0")
                                           << QStringList{} << QStringList{};

    // On the plain device the Wi-Fi address raises nothing.
    QTest::newRow("Wi-Fi address of the plain device") << address("WiFi_IP", "0.168.0.100") << QStringList{}
                                                       << QStringList{};
    QTest::newRow("Wi-Fi address") << kWiFiDevice + address("WiFi_IP", "0.168.0.100") + "<WiFi_EN_Gateway>1</WiFi_EN_Gateway>"
                                   << QStringList{"Wi-Fi: the address 0.168.0.100 begins with 0.",
                                                  "Wi-Fi: the gateway 192.168.0.1 lies outside the subnet of "
                                                  "0.168.0.100 (mask 255.255.255.0)."}
                                   << QStringList{"WiFi_IP1", "WiFi_GAT1"};
    // A Station taking its address by DHCP has its Wi-Fi mask left unexamined, even this
    // non-contiguous one.
    QTest::newRow("Station takes its address by DHCP")
        << kWiFiDevice + kStation + "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>" + address("WiFi_SM", "255.0.255.0")
        << QStringList{} << QStringList{};
    // The DHCP server mask is examined only while WiFi_EN_DHCP is ticked, as the next row shows.
    QTest::newRow("DHCP server mask") << kWiFiDevice + "<WiFi_EN_DHCP>1</WiFi_EN_DHCP>" + address("WiFi_DHCP_SM", "255.255.0.255")
                                      << QStringList{"Wi-Fi DHCP server: the subnet mask 255.255.0.255 is not contiguous."}
                                      << QStringList{"WiFi_DHCP_SM1"};
    QTest::newRow("DHCP server switched off") << kWiFiDevice + address("WiFi_DHCP_SM", "255.255.0.255") << QStringList{}
                                              << QStringList{};

    // An SSID of only spaces counts as missing for a Station.
    QTest::newRow("Station without network name") << kWiFiDevice + "<WiFi_Type>1</WiFi_Type><WiFi_SSID>  </WiFi_SSID>"
                                                  << QStringList{"Wi-Fi: the Station role needs a network name (SSID)."}
                                                  << QStringList{"WiFi_SSID"};
    // Without WiFi_Type the role is Access Point, and an empty SSID raises nothing there.
    QTest::newRow("Access Point without network name") << kWiFiDevice + "<WiFi_SSID></WiFi_SSID>" << QStringList{}
                                                       << QStringList{};
    // Seven characters is one short of the minimum of eight, and the message names WPA.
    QTest::newRow("WPA, 7 characters") << kWiFiDevice + "<WiFi_Secure_Type>1</WiFi_Secure_Type><WiFi_PWD>1234567</WiFi_PWD>"
                                       << QStringList{"Wi-Fi: WPA needs a password of at least 8 characters."}
                                       << QStringList{"WiFi_PWD"};
    // With no WiFi_PWD element the password is empty, and the message names WPA2.
    QTest::newRow("WPA2, empty") << kWiFiDevice + "<WiFi_Secure_Type>2</WiFi_Secure_Type>"
                                 << QStringList{"Wi-Fi: WPA2 needs a password of at least 8 characters."}
                                 << QStringList{"WiFi_PWD"};
    // Eight characters, the boundary, passes.
    QTest::newRow("WPA, 8 characters") << kWiFiDevice + "<WiFi_Secure_Type>1</WiFi_Secure_Type><WiFi_PWD>12345678</WiFi_PWD>"
                                       << QStringList{} << QStringList{};
    QTest::newRow("Unsecured, no password") << kWiFiDevice + "<WiFi_Secure_Type>0</WiFi_Secure_Type>" << QStringList{}
                                            << QStringList{};
    QTest::newRow("WPA on the plain device") << QByteArray("<WiFi_Secure_Type>1</WiFi_Secure_Type>") << QStringList{}
                                             << QStringList{};
}

// Each row is parsed, read over the defaults and linted with the layout worked out from the same
// values. Then the messages and the name of each marked element are compared in order.
void TestParameterLint::lint()
{
    QFETCH(QByteArray, children);
    QFETCH(QStringList, findings);
    QFETCH(QStringList, fields);
    const LoadedDocument loaded = parseXmlDocument("<General_Parameter>" + children + "</General_Parameter>");
    // A fixture that does not parse fails here, rather than showing up as a wrong list of
    // findings.
    QCOMPARE(loaded.status, LoadStatus::Ok);
    const ParameterSet values = readParameters(loaded.doc);
    QStringList messages;
    QStringList marked;
    // Passing the layout of these same values is what lets, for example, the device variant decide
    // whether the Wi-Fi checks run.
    for (const ParameterFinding &f : lintParameters(values, parameterLayout(values))) {
        messages << f.message;
        marked << QString::fromLatin1(Par::element(f.field).name);
    }
    QCOMPARE(messages, findings);
    QCOMPARE(marked, fields);
}

QTEST_APPLESS_MAIN(TestParameterLint)
#include "tst_parameter_lint.moc"
