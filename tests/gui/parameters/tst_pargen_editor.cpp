// The parameter editor on the real window: layout, keys, wheel, OK and Cancel,
// and the main window's step that opens it.
#include "CollapsibleSections.h"
#include "ParGenDocument.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UParGen2.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

using namespace Par;

namespace {

// Wraps the given elements in the General_Parameter root and appends the trailing comment that
// okWithGoodValues expects to find again in the saved file.
QByteArray rooted(const QByteArray &children)
{
    return "<General_Parameter>" + children + "</General_Parameter><!--SW_VERSION = 2.711-->";
}

} // namespace

// Each slot below runs against a fresh temporary folder and a fresh editor: init builds them and
// cleanup deletes them, so no document or edited value carries over from one test to the next.
class TestParGenEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultsWithoutDocument();
    void everyElementHasOneControl();
    void everyElementSurvivesOk();
    void deviceVariant_data();
    void deviceVariant();
    void wifiRows_data();
    void wifiRows();
    void wifiSectionGrows();
    void stationDhcpDisablesFirstAddress();
    void dotKey_data();
    void dotKey();
    void cancel();
    void closeBoxAndEscape();
    void okWithBadValue();
    void okWithGoodValues();
    void warningMarks();
    void failedSaveKeepsEditorOpen();
    void readOnlyDocumentUntouched();
    void malformedDocument();
    void passwordHidden();
    void noFastStartUpBox();
    void wheelScrollsSections();
    void messagesFollowTheLanguage();
    void rangeHintsAndRefusedValues_data();
    void rangeHintsAndRefusedValues();
    void cancelTwoBytesNeedsSpecialCommand();
    void dnsBoxesFollowEnableDns();
    void mainWindowFollowsMode();
    void screenshots();

private:
    // Writes `children` as the parameter document (none when null) and shows the editor.
    void open(const QByteArray &children = QByteArray());
    // Owned here, rebuilt in init and deleted in cleanup; the parameter file lives inside it, so
    // the file does not exist until open writes it or the editor saves.
    QTemporaryDir *m_dir = nullptr;
    // Reset in each init, because failedSaveKeepsEditorOpen points ParGenFile at another folder
    // after the editor is built and expects the editor to use that new path.
    Workspace m_ws;
    // Built in init only after m_ws.ParGenFile is set, and deleted in cleanup before the folder it
    // reads from.
    TFParGen2 *m_editor = nullptr;
};

void TestParGenEditor::initTestCase()
{
    // Loads the default strings once, so every caption and message compared below is the English
    // text.
    Load_Default_Strings();
}

void TestParGenEditor::init()
{
    // A new folder per test, so a document written by one test is never read by the next.
    m_dir = new QTemporaryDir;
    m_ws = Workspace();
    // Only the path is set here; nothing is written, so defaultsWithoutDocument and
    // closeBoxAndEscape start with no file at all.
    m_ws.ParGenFile = m_dir->filePath(QStringLiteral("ParGen.xml"));
    m_editor = new TFParGen2(m_ws);
}

void TestParGenEditor::cleanup()
{
    // The editor goes before the folder it points into.
    delete m_editor;
    m_editor = nullptr;
    delete m_dir;
    m_dir = nullptr;
    // Undoes the StringTable::set calls made in messagesFollowTheLanguage, so later tests compare
    // against the English strings again.
    Load_Default_Strings();
}

void TestParGenEditor::open(const QByteArray &children)
{
    // A null array writes nothing and keeps whatever file is already there, or none. An empty but
    // non-null array would instead write a root with no elements. A QVERIFY failing here only
    // returns from this helper, and the calling test then goes on.
    if (!children.isNull())
        QVERIFY(writeFile(m_ws.ParGenFile, rooted(children)));
    m_editor->show();
    // Waits until the window is exposed and active, so focus changes, key clicks and the
    // visibility checks in the tests reach a real shown window.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
}

void TestParGenEditor::defaultsWithoutDocument()
{
    open();
    TFParGen2 *e = m_editor;
    // With no document every control shows its built-in default, for example 115200 baud, port 502
    // and a lease time of 86400.
    QCOMPARE(namedChild<QComboBox>(e, "CB_Modbus_Master_Serial")->currentText(), QStringLiteral("RS485"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_Modbus_Master_Baudrate")->currentText(), QStringLiteral("115200"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_Modbus_Master_Parity")->currentText(), QStringLiteral("NONE"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_Modbus_Master_DataBits")->currentText(), QStringLiteral("8"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_Modbus_Master_RS485StopBits")->currentText(), QStringLiteral("1"));
    QCOMPARE(namedChild<QLineEdit>(e, "E_Modbus_Master_TimeOut")->text(), QStringLiteral("1000"));
    QCOMPARE(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP4")->text(), QStringLiteral("10"));
    QCOMPARE(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("502"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_WiFi2_Type")->currentText(), QStringLiteral("Access Point"));
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Lease_Time")->text(), QStringLiteral("86400"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_WiFi2_Max_Client")->currentText(), QStringLiteral("1"));
    QCOMPARE(namedChild<QComboBox>(e, "CB_WiFi2_Channel")->currentText(), QStringLiteral("1"));
    QCOMPARE(namedChild<QLineEdit>(e, "E_EthConn_Sec_DNS_IP3")->text(), QStringLiteral("4"));
    QVERIFY(namedChild<QLineEdit>(e, "E_EthConn_Device_Name")->text().isEmpty());
    // Section captions carry their position number in front of the name.
    QCOMPARE(namedChild<TCategoryPanel>(e, "CP_Modbus_Master")->caption(), QStringLiteral("4. Modbus Master"));
    QCOMPARE(namedChild<TCategoryPanel>(e, "CP_Ethernet_Connection")->caption(), QStringLiteral("2. Ethernet Connection"));
    // Filling the controls with defaults does not count as an edit.
    QVERIFY(!e->Is_Change);
    // The window size is fixed, and wifiRows and the screenshots rely on it.
    QCOMPARE(e->size(), QSize(460, 600));
}

// The controls come from the parameter table: one per element, of the element's kind,
// named after it (an address box ends in the digit of its element).
void TestParGenEditor::everyElementHasOneControl()
{
    // Collects each control already met, so two elements sharing one widget fail on the second of
    // them.
    QSet<QWidget *> seen;
    for (int i = 0; i < kElementCount; ++i) {
        const Id id = Id(i);
        const Element &e = element(id);
        QWidget *w = m_editor->control(id);
        // Derived elements are computed from others and must have no control of their own.
        if (e.kind == Kind::Derived) {
            QVERIFY2(!w, e.name);
            continue;
        }
        QVERIFY2(w, e.name);
        QVERIFY2(!seen.contains(w), e.name);
        seen.insert(w);
        const QString name = QString::fromLatin1(e.control);
        QCOMPARE(w->objectName(), name);
        // The name is unique among all descendants, so every namedChild lookup in these tests
        // finds one widget.
        QCOMPARE(m_editor->findChildren<QWidget *>(name).size(), 1);
        switch (e.kind) {
        case Kind::Index:
        // Index and Code elements both become lists with exactly one entry per item of the
        // element's list.
        case Kind::Code: {
            auto *list = qobject_cast<QComboBox *>(w);
            QVERIFY2(list && name.startsWith(QLatin1String("CB_")), e.name);
            QCOMPARE(list->count(), e.list.size);
            break;
        }
        // Check boxes share the CB_ prefix with lists, so only the widget type tells them apart.
        case Kind::Flag:
            QVERIFY2(qobject_cast<QCheckBox *>(w) && name.startsWith(QLatin1String("CB_")), e.name);
            break;
        default:
            QVERIFY2(qobject_cast<QLineEdit *>(w) && name.startsWith(QLatin1String("E_")), e.name);
            break;
        }
        // An address box ends in the same digit as its element; for example, element TCP_IP1 maps
        // to E_ModbusTCPSlave_IP1.
        if (e.kind == Kind::Octet)
            QVERIFY2(name.back() == QLatin1Char(e.name[qstrlen(e.name) - 1]), e.name);
    }
}

// A document in which every element holds a value of its own (valid, and away from the
// default wherever the checks allow) comes back from OK byte for byte: no element is
// left without its control or shares one.
void TestParGenEditor::everyElementSurvivesOk()
{
    // Starts from the defaults and moves every element away from its default, so a control wired
    // to the wrong element shows up as a changed byte.
    ParameterSet set = defaultParameters();
    for (int i = 0; i < kElementCount; ++i) {
        const Id id = Id(i);
        switch (element(id).kind) {
        case Kind::Index:
        case Kind::Code:
            // Takes the next entry and wraps at the end; in a list of three, position 2 becomes 0.
            set.setPosition(id, (set.position(id) + 1) % element(id).list.size);
            break;
        case Kind::Flag:
            set.setChecked(id, true);
            break;
        case Kind::Octet:
            // Each address box gets a different number, so two boxes swapped would be caught.
            set.setText(id, QString::number(10 + i));
            break;
        case Kind::Text:
            set.setText(id, QStringLiteral("text %1").arg(i));
            break;
        // Other kinds keep their defaults unless one of the lines below sets them.
        default:
            break;
        }
    }
    // Seven data bits and one stop bit with EVEN parity: a combination the checks accept.
    set.setPosition(DATABITS, DataBits7);
    set.setPosition(StopBit_RS485, StopBits1);
    set.setPosition(PARITY, ParityEven);
    // Numbers within range but not at their defaults: time-out 1000 becomes 1500, port 502 becomes
    // 1502, and lease time 86400 becomes 3600.
    set.setText(TIME_OUT, QStringLiteral("1500"));
    set.setText(Delay_From_Last_Byte, QStringLiteral("20"));
    set.setText(Time_Between_Byte, QStringLiteral("5"));
    set.setText(TCP_PORT, QStringLiteral("1502"));
    set.setText(WiFi_Lease_Time, QStringLiteral("3600"));
    // The expected file is produced by the same writer the editor saves with, so the comparison
    // after OK can be byte for byte.
    const QByteArray document = parameterFileBytes(set);
    QVERIFY(writeFile(m_ws.ParGenFile, document));

    open();
    // Loading gives back exactly the set that was written.
    QVERIFY(m_editor->values() == set);
    BoxAnswerer boxes(QMessageBox::Yes);   // likely mistakes among the values are asked about
    m_editor->Btn_OK->click();
    // A critical box would mean a refused value; every question is answered Yes, so only a refusal
    // can stop the save.
    QVERIFY2(!boxes.icons.contains(QMessageBox::Critical), qPrintable(boxes.texts.join('\n')));
    QVERIFY(!m_editor->isVisible());
    // Saving writes back the very bytes that were loaded.
    QCOMPARE(readFile(m_ws.ParGenFile), document);
}

void TestParGenEditor::deviceVariant_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("wifi");
    QTest::newRow("plain device") << QByteArray("0") << false;
    QTest::newRow("Wi-Fi device") << QByteArray("1") << true;
    // Device_Select 2 counts as a Wi-Fi device as well, just as 1 does.
    QTest::newRow("Device_Select 2") << QByteArray("2") << true;
}

void TestParGenEditor::deviceVariant()
{
    QFETCH(QByteArray, device);
    QFETCH(bool, wifi);
    open("<Device_Select>" + device + "</Device_Select>");
    TFParGen2 *e = m_editor;
    // The Wi-Fi and Ethernet Connection sections both follow the device choice.
    const QList<TCategoryPanel *> wifiSections {namedChild<TCategoryPanel>(e, "CP_WiFi2"),
                                                namedChild<TCategoryPanel>(e, "CP_Ethernet_Connection")};
    for (TCategoryPanel *p : wifiSections) {
        // Both sections are enabled and expanded only for a Wi-Fi device; for the plain device
        // they are disabled and collapsed.
        QCOMPARE(p->isEnabled(), wifi);
        QCOMPARE(p->isCollapsed(), !wifi);
    }
    // A control inside a collapsed section is not visible.
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_SSID")->isVisible(), wifi);
    // The user's choice turns it the other way at once.
    namedChild<QComboBox>(e, "CB_Select_Device_New")->setCurrentIndex(wifi ? 0 : 1);
    for (TCategoryPanel *p : wifiSections) {
        QCOMPARE(p->isEnabled(), !wifi);
        QCOMPARE(p->isCollapsed(), wifi);
    }
    // The other sections keep what the user gave them.
    QVERIFY(namedChild<TCategoryPanel>(e, "CP_Modbus_Master")->isEnabled());
    QVERIFY(!namedChild<TCategoryPanel>(e, "CP_Modbus_Master")->isCollapsed());
}

void TestParGenEditor::wifiRows_data()
{
    QTest::addColumn<QByteArray>("document");
    // Each key names a row; its place in the list is its slot, counted from 0.
    QTest::addColumn<QStringList>("rows");  // shown rows, top to bottom from t + 28

    const QByteArray wifi = "<Device_Select>1</Device_Select>";
    // A Station shows no security, DHCP, client or channel rows, only addressing, SSID and
    // password.
    QTest::newRow("Station") << wifi + "<WiFi_Type>1</WiFi_Type>"
                             << QStringList {"IP", "SM", "GAT", "SSID", "PWD"};
    QTest::newRow("Station keeps the password with Unsecured")
        << wifi + "<WiFi_Type>1</WiFi_Type><WiFi_Secure_Type>0</WiFi_Secure_Type><WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
        << QStringList {"IP", "SM", "GAT", "SSID", "PWD"};
    // In Access Point mode, security type 0 hides the password; types 1 and 3 show it.
    QTest::newRow("Access Point Unsecured") << wifi << QStringList {"IP", "SM", "GAT", "SSID", "SEC", "DHCP", "MAX", "CH"};
    QTest::newRow("Access Point WPA") << wifi + "<WiFi_Secure_Type>1</WiFi_Secure_Type>"
                                      << QStringList {"IP", "SM", "GAT", "SSID", "SEC", "PWD", "DHCP", "MAX", "CH"};
    // Ticking DHCP adds three rows after the DHCP box: first address, DHCP mask and lease time.
    QTest::newRow("Access Point DHCP")
        << wifi + "<WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
        << QStringList {"IP", "SM", "GAT", "SSID", "SEC", "DHCP", "FIRST", "DSM", "LEASE", "MAX", "CH"};
    QTest::newRow("Access Point WEP and DHCP")
        << wifi + "<WiFi_Secure_Type>3</WiFi_Secure_Type><WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
        << QStringList {"IP", "SM", "GAT", "SSID", "SEC", "PWD", "DHCP", "FIRST", "DSM", "LEASE", "MAX", "CH"};
}

void TestParGenEditor::wifiRows()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, rows);
    open(document);
    TFParGen2 *e = m_editor;
    // Each row by its caption and its value control.
    const QList<std::tuple<QString, QWidget *, QWidget *>> all {
        {"IP", namedChild<QLabel>(e, "L_WiFi2_IP1_IP"), namedChild<QLineEdit>(e, "E_WiFi2_IP1_IP4")},
        {"SM", namedChild<QLabel>(e, "L_WiFi2_IP1_SM"), namedChild<QLineEdit>(e, "E_WiFi2_IP1_SM1")},
        {"GAT", namedChild<QCheckBox>(e, "CB_WiFi2_IP1_En_GAT"), namedChild<QLineEdit>(e, "E_WiFi2_IP1_GAT1")},
        {"SSID", namedChild<QLabel>(e, "L_WiFi2_SSID"), namedChild<QLineEdit>(e, "E_WiFi2_SSID")},
        {"PWD", namedChild<QLabel>(e, "L_WiFi2_Password"), namedChild<QLineEdit>(e, "E_WiFi2_Password")},
        {"SEC", namedChild<QLabel>(e, "L_WiFi2_Secure_Type"), namedChild<QComboBox>(e, "CB_WiFi2_Secure_Type")},
        {"DHCP", namedChild<QCheckBox>(e, "CB_WiFi2_En_DHCP"), namedChild<QCheckBox>(e, "CB_WiFi2_En_DHCP")},
        {"FIRST", namedChild<QLabel>(e, "L_WiFi2_DHCP_First_IP"), namedChild<QLineEdit>(e, "E_WiFi2_DHCP_First_IP1")},
        {"DSM", namedChild<QLabel>(e, "L_WiFi2_DHCP_SM"), namedChild<QLineEdit>(e, "E_WiFi2_DHCP_SM4")},
        {"LEASE", namedChild<QLabel>(e, "L_WiFi2_Lease_Time"), namedChild<QLineEdit>(e, "E_WiFi2_Lease_Time")},
        {"MAX", namedChild<QLabel>(e, "L_WiFi2_Max_Client"), namedChild<QComboBox>(e, "CB_WiFi2_Max_Client")},
        {"CH", namedChild<QLabel>(e, "L_WiFi2_Channel"), namedChild<QComboBox>(e, "CB_WiFi2_Channel")},
    };
    // Rows are laid out from the type label at y 12, 28 px apart. Slot 0 sits at 40 and slot 3 at
    // 124.
    const int t = namedChild<QLabel>(e, "L_WiFi2_Type")->y();
    QCOMPARE(t, 12);
    for (const auto &[key, caption, value] : all) {
        const qsizetype slot = rows.indexOf(key);
        QCOMPARE(caption->isVisible(), slot >= 0);
        QCOMPARE(value->isVisible(), slot >= 0);
        if (slot >= 0) {
            // The value control sits 3 px above its caption; for slot 0 that is 37.
            QCOMPARE(caption->y(), t + 28 * (slot + 1));
            // Skips the second position check when caption and value are the same widget.
            if (value != caption)
                QCOMPARE(value->y(), t + 28 * (slot + 1) - 3);
        }
    }
    // Never in this system: the headings and the second address.
    QVERIFY(!namedChild<QLabel>(e, "L_WiFi2_IP1")->isVisible());
    QVERIFY(!namedChild<QLabel>(e, "L_WiFi2_IP2")->isVisible());
    QVERIFY(!namedChild<QLineEdit>(e, "E_WiFi2_IP2_IP1")->isVisible());
    QVERIFY(!namedChild<QCheckBox>(e, "CB_WiFi2_IP2_En_GAT")->isVisible());
    // The section ends 12 px under its lowest row.
    const auto &last = all.at([&] {
        for (int i = 0; i < all.size(); ++i)
            if (std::get<0>(all.at(i)) == rows.last())
                return i;
        return -1;
    }());
    QWidget *lowest = std::get<2>(last);
    // The section height runs from the panel top to the lowest control's bottom, plus the group's
    // header height and a 12 px margin.
    QCOMPARE(namedChild<TCategoryPanel>(e, "CP_WiFi2")->height(),
             lowest->y() + lowest->height() + namedChild<TCategoryPanelGroup>(e, "CPG")->headerHeight() + 12);
}

void TestParGenEditor::wifiSectionGrows()
{
    open("<Device_Select>1</Device_Select>");
    TFParGen2 *e = m_editor;
    // The height of an unsecured Access Point without DHCP is the baseline.
    const int plain = namedChild<TCategoryPanel>(e, "CP_WiFi2")->height();
    const int dhcpTop = namedChild<QCheckBox>(e, "CB_WiFi2_En_DHCP")->y();
    // WPA adds the password row under the security row, so the section grows by one row and DHCP
    // moves down 28 px.
    namedChild<QComboBox>(e, "CB_WiFi2_Secure_Type")->setCurrentIndex(1);
    QCOMPARE(namedChild<TCategoryPanel>(e, "CP_WiFi2")->height(), plain + 28);
    QCOMPARE(namedChild<QCheckBox>(e, "CB_WiFi2_En_DHCP")->y(), dhcpTop + 28);
    QCOMPARE(namedChild<QLabel>(e, "L_WiFi2_Password")->y(), namedChild<QLabel>(e, "L_WiFi2_Secure_Type")->y() + 28);
    namedChild<QComboBox>(e, "CB_WiFi2_Secure_Type")->setCurrentIndex(0);
    // Back to unsecured with DHCP ticked adds three rows: 3 × 28 = 84.
    namedChild<QCheckBox>(e, "CB_WiFi2_En_DHCP")->click();
    QCOMPARE(namedChild<TCategoryPanel>(e, "CP_WiFi2")->height(), plain + 84);
    // Switching to Station keeps the hidden values: they are still saved.
    namedChild<QLineEdit>(e, "E_WiFi2_Lease_Time")->setText(QStringLiteral("3600"));
    namedChild<QComboBox>(e, "CB_WiFi2_Type")->setCurrentIndex(1);
    QVERIFY(!namedChild<QLineEdit>(e, "E_WiFi2_Lease_Time")->isVisible());
    // In Station mode the SSID row follows the gateway row directly.
    QCOMPARE(namedChild<QLabel>(e, "L_WiFi2_SSID")->y(), namedChild<QCheckBox>(e, "CB_WiFi2_IP1_En_GAT")->y() + 28);
    // values() still reports what the hidden controls hold.
    QCOMPARE(e->values().text(WiFi_Lease_Time), QStringLiteral("3600"));
    QVERIFY(e->values().checked(WiFi_EN_DHCP));
}

// The Access Point role enables the first address (it checks it); the Station role
// disables it while DHCP for Wi-Fi is ticked.
void TestParGenEditor::stationDhcpDisablesFirstAddress()
{
    open("<Device_Select>1</Device_Select><WiFi_Type>1</WiFi_Type><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>");
    TFParGen2 *e = m_editor;
    // The address, mask and gateway boxes of the first Wi-Fi address, with its gateway check box.
    QList<QWidget *> thirteen;
    for (const char *name : {"E_WiFi2_IP1_IP1", "E_WiFi2_IP1_IP4", "E_WiFi2_IP1_SM1", "E_WiFi2_IP1_SM4",
                             "CB_WiFi2_IP1_En_GAT", "E_WiFi2_IP1_GAT1", "E_WiFi2_IP1_GAT4"})
        thirteen << namedChild(e, QLatin1String(name));
    for (QWidget *w : thirteen)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The editor's layout state agrees with the disabled boxes.
    QVERIFY(!e->layoutState().wifiFirstAddressActive);
    // A value there is not examined while disabled.
    namedChild<QLineEdit>(e, "E_WiFi2_IP1_IP1")->setText(QStringLiteral("999"));
    // Controllo_Dati accepts the data even though the disabled box holds 999.
    QVERIFY(e->Controllo_Dati());

    // Unticking Wi-Fi DHCP enables every listed box again.
    namedChild<QCheckBox>(e, "CB_EthConn_En_DHCP_WiFi")->click();
    for (QWidget *w : thirteen)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    namedChild<QCheckBox>(e, "CB_EthConn_En_DHCP_WiFi")->click();
    QVERIFY(!namedChild<QLineEdit>(e, "E_WiFi2_IP1_IP1")->isEnabled());
    // The Access Point role enables the boxes even while DHCP stays ticked.
    namedChild<QComboBox>(e, "CB_WiFi2_Type")->setCurrentIndex(0);
    for (QWidget *w : thirteen)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(e->layoutState().wifiFirstAddressActive);
}

void TestParGenEditor::dotKey_data()
{
    QTest::addColumn<QString>("box");
    // Where the last box of a chain is named, the focus stays where it was.
    QTest::addColumn<QString>("focus");  // where the focus is after "192."
    QTest::newRow("IP1 to IP2") << "E_ModbusTCPSlave_IP1" << "E_ModbusTCPSlave_IP2";
    QTest::newRow("IP4 to SM1") << "E_ModbusTCPSlave_IP4" << "E_ModbusTCPSlave_SM1";
    QTest::newRow("SM4 to GAT1") << "E_ModbusTCPSlave_SM4" << "E_ModbusTCPSlave_GAT1";
    QTest::newRow("GAT4 is the end") << "E_ModbusTCPSlave_GAT4" << "E_ModbusTCPSlave_GAT4";
    QTest::newRow("primary DNS 4 to secondary 1") << "E_EthConn_Pri_DNS_IP4" << "E_EthConn_Sec_DNS_IP1";
    QTest::newRow("secondary DNS 4 is the end") << "E_EthConn_Sec_DNS_IP4" << "E_EthConn_Sec_DNS_IP4";
    QTest::newRow("Wi-Fi mask 4 to gateway 1") << "E_WiFi2_IP1_SM4" << "E_WiFi2_IP1_GAT1";
    QTest::newRow("DHCP first 4 to mask 1") << "E_WiFi2_DHCP_First_IP4" << "E_WiFi2_DHCP_SM1";
    QTest::newRow("DHCP mask 4 is the end") << "E_WiFi2_DHCP_SM4" << "E_WiFi2_DHCP_SM4";
}

void TestParGenEditor::dotKey()
{
    QFETCH(QString, box);
    QFETCH(QString, focus);
    // Wi-Fi with DHCP and DNS enabled, so every chain in the table is enabled and visible.
    open("<Device_Select>1</Device_Select><WiFi_EN_DHCP>1</WiFi_EN_DHCP><Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>");
    auto *start = m_editor->findChild<QLineEdit *>(box);
    QVERIFY(start);
    // Cleared first, so only the typed characters are in the box.
    start->clear();
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);
    // The dot is not inserted: the box keeps "192" and the focus moves to the next box of the
    // chain.
    QTest::keyClicks(start, QStringLiteral("192."));
    QCOMPARE(start->text(), QStringLiteral("192"));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestParGenEditor::cancel()
{
    open("<TCP_PORT>600</TCP_PORT>");
    // Kept to prove below that Cancel never writes the file.
    const QByteArray before = readFile(m_ws.ParGenFile);
    {
        // Loading changed every control, yet nothing counts as a change.
        BoxAnswerer boxes;
        m_editor->Btn_Cancel->click();
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_editor->result(), int(QDialog::Rejected));
    }
    open();
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("700"));
    BoxAnswerer boxes;
    // Answers the three prompts in turn: the first two No keep the editor, the last Yes lets it
    // close.
    boxes.queue({QMessageBox::No, QMessageBox::No, QMessageBox::Yes});
    m_editor->Btn_Cancel->click();
    // The question is asked only because the port was edited after loading.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Do you want to exit without saving changes?"));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Question);
    QVERIFY(m_editor->isVisible());
    // Answering No keeps the edit in the box.
    QCOMPARE(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("700"));
    m_editor->Btn_Cancel->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(m_editor->isVisible());
    m_editor->Btn_Cancel->click();
    QTRY_COMPARE(boxes.texts.size(), 3);
    QVERIFY(!m_editor->isVisible());
    // Closing with Yes leaves the file as it was loaded.
    QCOMPARE(readFile(m_ws.ParGenFile), before);
}

void TestParGenEditor::closeBoxAndEscape()
{
    open();
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("700"));
    BoxAnswerer boxes;
    // Neither Escape nor Return inside a box closes the dialog or asks anything.
    QTest::keyClick(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port"), Qt::Key_Escape);
    QTest::keyClick(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port"), Qt::Key_Return);
    QVERIFY(m_editor->isVisible());
    QVERIFY(boxes.texts.isEmpty());
    // The close box is Cancel: with edits it asks first (No keeps them), then closes
    // without saving.
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    m_editor->close();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Do you want to exit without saving changes?"));
    QVERIFY(m_editor->isVisible());
    QCOMPARE(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("700"));
    m_editor->close();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_editor->result(), int(QDialog::Rejected));
    // Nothing is ever saved, so the file that was never written still does not exist.
    QVERIFY(!QFileInfo::exists(m_ws.ParGenFile));
}

void TestParGenEditor::okWithBadValue()
{
    // Two bad values are set, but each OK reports just one failure: the byte-gap time is checked
    // before the port.
    open("<TCP_PORT>600</TCP_PORT>");
    const QByteArray before = readFile(m_ws.ParGenFile);
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("70000"));
    namedChild<QLineEdit>(m_editor, "E_Modbus_Master_Time_Between_Byte")->setText(QStringLiteral("500"));
    BoxAnswerer boxes;
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The byte-gap time of 500 is outside 0 to 100 ms; the message is compared character for
    // character.
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Error  Modbus Master!! Time Between Byte must be between 0 and 100 ms"));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    QVERIFY(m_editor->isVisible());
    // A refused OK leaves the file as it was.
    QCOMPARE(readFile(m_ws.ParGenFile), before);
    // Mended, OK shows the next failure.
    namedChild<QLineEdit>(m_editor, "E_Modbus_Master_Time_Between_Byte")->setText(QStringLiteral("5"));
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.at(1), QStringLiteral("Error  Modbus TCP Slave!! PORT must be between 0 and 65535"));
    auto *port = namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port");
    QCOMPARE(port->text(), QStringLiteral("70000"));
    QCOMPARE(readFile(m_ws.ParGenFile), before);
    QTRY_COMPARE(m_editor->focusWidget(), port);   // the box to mend has the focus, its text selected
    QCOMPARE(port->selectedText(), QStringLiteral("70000"));

    // Letters in an address box fail with that box's message, which says which box of the four it is.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(port, QStringLiteral("502"));
    auto *ip3 = namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_IP3");
    // Letters in the third address box fail that box's own check, and the message names box 3.
    ip3->setText(QStringLiteral("a"));
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts.at(2), QStringLiteral("Error Modbus TCP Slave!! IP Address 3 must be between 0 and 255\n"
                                               "That is box 3 of the four boxes of the address: it holds \"a\", and "
                                               "each box takes a number from 0 to 255."));
    QTRY_COMPARE(m_editor->focusWidget(), ip3);
}

void TestParGenEditor::okWithGoodValues()
{
    // Device_Select 2, parity 1 and a Fast_Boot element are loaded, then some controls are changed
    // before OK.
    open("<Device_Select>2</Device_Select><PARITY>1</PARITY><Fast_Boot>1</Fast_Boot>");
    TFParGen2 *e = m_editor;
    namedChild<QComboBox>(e, "CB_Modbus_Master_Serial")->setCurrentIndex(0);
    namedChild<QLineEdit>(e, "E_Modbus_Master_Communication")->setText(QStringLiteral("20"));
    namedChild<QLineEdit>(e, "E_WiFi2_SSID")->setText(QStringLiteral(" Hall 3 "));
    BoxAnswerer boxes;
    e->Btn_OK->click();
    // No box of any kind is shown for these values.
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(!e->isVisible());
    QCOMPARE(e->result(), int(QDialog::Accepted));
    const QByteArray saved = readFile(m_ws.ParGenFile);
    QVERIFY(saved.startsWith("<General_Parameter>"));
    // The saved document holds Device_Select 1, SEL_SER 1 for list entry 0 and PARITY 0 after
    // loading 1. The Communication box's 20 is stored as Delay_From_Last_Byte with its enable flag
    // set.
    QVERIFY(saved.contains("<Device_Select>1</Device_Select>"));
    QVERIFY(saved.contains("<SEL_SER>1</SEL_SER>"));
    QVERIFY(saved.contains("<PARITY>0</PARITY>"));
    QVERIFY(saved.contains("<Delay_From_Last_Byte>20</Delay_From_Last_Byte>"));
    QVERIFY(saved.contains("<Enable_Delay_From_Last_Byte>1</Enable_Delay_From_Last_Byte>"));
    // The SSID keeps its leading and trailing spaces.
    QVERIFY(saved.contains("<WiFi_SSID> Hall 3 </WiFi_SSID>"));
    // Fast_Boot is dropped, while the trailing comment is kept.
    QVERIFY(!saved.contains("Fast_Boot"));
    QVERIFY(saved.contains("<!--SW_VERSION = 2.711-->"));
}

void TestParGenEditor::warningMarks()
{
    // Saved without a word until now: an address beginning with 0 and a mask with a hole.
    open("<TCP_IP1>0</TCP_IP1><TCP_SUB2>0</TCP_SUB2>");
    TFParGen2 *e = m_editor;
    // A box counts as marked when its background colour is the editor's warning colour.
    const auto marked = [](QLineEdit *box) {
        return box->palette().color(QPalette::Base) == TFParGen2::warningColor();
    };
    for (int i = 0; i < 4; ++i) {
        QVERIFY(marked(namedChild<QLineEdit>(e, QStringLiteral("E_ModbusTCPSlave_IP%1").arg(i + 1))));
        QVERIFY(marked(namedChild<QLineEdit>(e, QStringLiteral("E_ModbusTCPSlave_SM%1").arg(i + 1))));
        QVERIFY(!marked(namedChild<QLineEdit>(e, QStringLiteral("E_ModbusTCPSlave_GAT%1").arg(i + 1))));
    }
    QVERIFY(!marked(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port")));
    // The reason is appended at the end of the tooltip.
    QVERIFY2(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_SM3")->toolTip().endsWith(
                 QStringLiteral("Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous.")),
             qPrintable(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_SM3")->toolTip()));

    // Mended as typed: the mark and its reason go (the address boxes have no hint of their own,
    // only their range).
    namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP1")->setFocus();
    namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP1")->selectAll();
    // Typing 10 over the 0 clears the mark on all four address boxes at once, not only on the box
    // typed into.
    QTest::keyClicks(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP1"), QStringLiteral("10"));
    QVERIFY(!marked(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP4")));
    QCOMPARE(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_IP1")->toolTip(), QStringLiteral("Allowed: 0 to 255"));
    // The mask boxes stay marked, since the mask is unchanged.
    QVERIFY(marked(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_SM1")));

    // A Wi-Fi station needs its network name; the mark follows the role, and the
    // box's own hint stays ahead of the reason and alone once the mark goes.
    const QString ssidHint = namedChild<QLineEdit>(e, "E_WiFi2_SSID")->toolTip();
    QVERIFY(!ssidHint.isEmpty());
    // Selects the Wi-Fi device, then the Station role, where an empty SSID counts as a likely
    // mistake.
    namedChild<QComboBox>(e, "CB_Select_Device_New")->setCurrentIndex(1);
    namedChild<QComboBox>(e, "CB_WiFi2_Type")->setCurrentIndex(1);
    QVERIFY(marked(namedChild<QLineEdit>(e, "E_WiFi2_SSID")));
    const QString ssidTip = namedChild<QLineEdit>(e, "E_WiFi2_SSID")->toolTip();
    // The box's own hint comes first, then a newline, then the reason.
    QVERIFY2(ssidTip.startsWith(ssidHint + QLatin1Char('\n')), qPrintable(ssidTip));
    QVERIFY(namedChild<QLineEdit>(e, "E_WiFi2_SSID")->toolTip().size() > ssidHint.size() + 1);
    namedChild<QComboBox>(e, "CB_WiFi2_Type")->setCurrentIndex(0);
    QVERIFY(!marked(namedChild<QLineEdit>(e, "E_WiFi2_SSID")));
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_SSID")->toolTip(), ssidHint);

    // OK asks about what is left marked as a likely mistake (default No); No keeps the editor
    // and the file as they were, Yes saves what was typed.
    const QByteArray before = readFile(m_ws.ParGenFile);
    BoxAnswerer boxes;
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    e->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The question is built from the translated strings, with the remaining reason filled in and
    // the save-anyway line added.
    QCOMPARE(boxes.texts.at(0), Str(StringId::ChecksFoundLikelyMistakes).arg(QStringLiteral(
                                    "Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous."))
                                    + QStringLiteral("\n\n") + Str(StringId::SaveAnyway));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Question);
    QVERIFY(e->isVisible());
    // Answering No writes nothing.
    QCOMPARE(readFile(m_ws.ParGenFile), before);
    e->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(!e->isVisible());
    // Answering Yes saves the mask with its hole exactly as typed.
    QVERIFY(readFile(m_ws.ParGenFile).contains("<TCP_SUB2>0</TCP_SUB2>"));
}

void TestParGenEditor::failedSaveKeepsEditorOpen()
{
    // The file goes into a subfolder, so removing that folder makes the save fail.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("cfg"))));
    m_ws.ParGenFile = QDir(m_dir->filePath(QStringLiteral("cfg"))).filePath(QStringLiteral("ParGen.xml"));
    open();
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("1502"));
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("cfg"))).removeRecursively());
    BoxAnswerer boxes;
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The error names the file, using native separators.
    QVERIFY(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.ParGenFile)));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    QVERIFY(m_editor->isVisible());
    // The typed value is still in its box after the failed save.
    QCOMPARE(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("1502"));
    // The folder back, OK succeeds.
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("cfg"))));
    m_editor->Btn_OK->click();
    QVERIFY(!m_editor->isVisible());
    QVERIFY(readFile(m_ws.ParGenFile).contains("<TCP_PORT>1502</TCP_PORT>"));
}

void TestParGenEditor::readOnlyDocumentUntouched()
{
    open("<TCP_PORT>600</TCP_PORT>");
    const QByteArray before = readFile(m_ws.ParGenFile);
    // The test is skipped when the guard cannot make the file read-only on this system.
    ReadOnlyGuard guard(m_ws.ParGenFile);
    if (!guard.active())
        QSKIP("the file cannot be made read-only here");
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("1502"));
    BoxAnswerer boxes;
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The error names the file, and the editor stays open with the edit.
    QVERIFY(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.ParGenFile)));
    QVERIFY(m_editor->isVisible());
    QCOMPARE(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("1502"));
    // The read-only file keeps its bytes.
    QCOMPARE(readFile(m_ws.ParGenFile), before);
}

void TestParGenEditor::malformedDocument()
{
    QVERIFY(writeFile(m_ws.ParGenFile, readFile(QStringLiteral(QUILTOR_FIXTURES "/parameters/malformed_ParGen.xml"))));
    // Set up before open, because the load error appears while the editor is being shown.
    BoxAnswerer boxes;
    open();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.ParGenFile)));
    // A malformed file is reported as critical, yet the editor still opens.
    QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    QVERIFY(m_editor->isVisible());
    QCOMPARE(namedChild<QComboBox>(m_editor, "CB_OperationMode_OperationMode")->currentIndex(), 0);  // the file says 1
    // Nothing from the malformed file is used: every value is the default.
    QVERIFY(m_editor->values() == defaultParameters());
    m_editor->Btn_OK->click();
    QVERIFY(!m_editor->isVisible());
    // OK rewrites the document so that it loads cleanly.
    QCOMPARE(loadParameterFile(m_ws.ParGenFile).status, LoadStatus::Ok);
}

void TestParGenEditor::passwordHidden()
{
    open("<Device_Select>1</Device_Select><WiFi_Type>1</WiFi_Type><WiFi_PWD>s3cr3t</WiFi_PWD>");
    TFParGen2 *e = m_editor;
    // The password is masked: text() holds it, displayText() does not.
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Password")->echoMode(), QLineEdit::Password);
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Password")->text(), QStringLiteral("s3cr3t"));
    QVERIFY(!namedChild<QLineEdit>(e, "E_WiFi2_Password")->displayText().contains(QStringLiteral("s3cr3t")));
    // The action switches the echo mode; triggering it again hides the password again.
    namedChild<QAction>(e, "A_WiFi2_ShowPassword")->trigger();
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Password")->echoMode(), QLineEdit::Normal);
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Password")->displayText(), QStringLiteral("s3cr3t"));
    namedChild<QAction>(e, "A_WiFi2_ShowPassword")->trigger();
    QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_Password")->echoMode(), QLineEdit::Password);
    BoxAnswerer yes(QMessageBox::Yes);   // a station without a network name is asked about
    e->Btn_OK->click();
    // The password is saved exactly as loaded.
    QVERIFY(readFile(m_ws.ParGenFile).contains("<WiFi_PWD>s3cr3t</WiFi_PWD>"));
}

// The box had no place in the document: it is left out.
void TestParGenEditor::noFastStartUpBox()
{
    open();
    // No widget with that name exists.
    QVERIFY(!m_editor->findChild<QWidget *>(QStringLiteral("CB_ModbusTCPSlave_FastS")));
    // No check box in the section carries string 107, so no unnamed copy of the box exists either.
    for (QCheckBox *box : namedChild<TCategoryPanel>(m_editor, "CP_Modbus_TCP_Slave")->findChildren<QCheckBox *>())
        QVERIFY(box->text() != Str(107));
    // The section ends 12 px under its lowest check box; bottom() + 1 equals y + height.
    QCOMPARE(namedChild<TCategoryPanel>(m_editor, "CP_Modbus_TCP_Slave")->height(),
             namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_NoTCPFrame")->geometry().bottom() + 1
                 + namedChild<TCategoryPanelGroup>(m_editor, "CPG")->headerHeight() + 12);
}

void TestParGenEditor::wheelScrollsSections()
{
    open("<Device_Select>1</Device_Select>");
    // Kept so it can be restored at the end. Three lines per notch makes one notch scroll 3 ×
    // kLineStep.
    const int savedLines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(3);
    QScrollBar *bar = namedChild<TCategoryPanelGroup>(m_editor, "CPG")->verticalScrollBar();
    // The sections are taller than the view, so there is room to scroll.
    QVERIFY(bar->maximum() > 100);
    QCOMPARE(bar->value(), 0);
    // Sends a single vertical wheel event to the centre of the target and reports whether it was
    // accepted.
    auto wheel = [](QWidget *target, int delta) {
        const QPoint local = target->rect().center();
        QWheelEvent ev(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &ev);
        return ev.isAccepted();
    };
    // Over a list inside the sections: the sections scroll, the list keeps its entry.
    QComboBox *baud = namedChild<QComboBox>(m_editor, "CB_Modbus_Master_Baudrate");
    const int entry = baud->currentIndex();
    // One notch down (−120) scrolls 3 × kLineStep; a second notch makes it 6 ×, and one notch up
    // returns to 3 ×.
    QVERIFY(wheel(baud, -120));
    QCOMPARE(bar->value(), 3 * TCategoryPanelGroup::kLineStep);
    QVERIFY(wheel(baud, -120));
    QCOMPARE(bar->value(), 6 * TCategoryPanelGroup::kLineStep);
    QVERIFY(wheel(baud, 120));
    QCOMPARE(bar->value(), 3 * TCategoryPanelGroup::kLineStep);
    // The list under the pointer keeps its entry; the event goes to the scrolling instead.
    QCOMPARE(baud->currentIndex(), entry);
    // Over the title band nothing scrolls.
    wheel(m_editor->P_Title, -120);
    QCOMPARE(bar->value(), 3 * TCategoryPanelGroup::kLineStep);
    QApplication::setWheelScrollLines(savedLines);
}

// Without a relabelling the captions stay; messages are taken when shown.
void TestParGenEditor::messagesFollowTheLanguage()
{
    open();
    // Changed after the editor is built. Entry 140 supplies the out-of-range port message and
    // entry 102 the port caption, as the checks below show.
    StringTable::set(140, QStringLiteral("Porta fuori campo"));
    StringTable::set(102, QStringLiteral("Porta"));
    namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_Port")->setText(QStringLiteral("-1"));
    BoxAnswerer boxes;
    m_editor->Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The message shown uses the new entry 140.
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Porta fuori campo"));
    // The caption still shows the text read when the editor was built.
    QCOMPARE(namedChild<QLabel>(m_editor, "L_ModbusTCPSlave_Port")->text(), QStringLiteral("Port"));
}

void TestParGenEditor::rangeHintsAndRefusedValues_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // The text the tooltip must contain, whatever the typed value.
    QTest::addColumn<QString>("range");     // the line the tooltip adds
    QTest::addColumn<bool>("refused");
    QTest::newRow("port in range") << int(TCP_PORT) << "502" << "Allowed: 0 to 65535" << false;
    QTest::newRow("port too high") << int(TCP_PORT) << "65536" << "Allowed: 0 to 65535" << true;
    QTest::newRow("port not a number") << int(TCP_PORT) << "5o2" << "Allowed: 0 to 65535" << true;
    QTest::newRow("time-out in ms") << int(TIME_OUT) << "100000001" << "Allowed: 0 to 100000000 ms" << true;
    // A lease time of 0 is refused because the range starts at 1.
    QTest::newRow("lease time zero") << int(WiFi_Lease_Time) << "0" << "Allowed: 1 to 99999999 seconds" << true;
    QTest::newRow("octet") << int(TCP_IP1) << "256" << "Allowed: 0 to 255" << true;
    // An empty address box is refused as well.
    QTest::newRow("empty octet") << int(TCP_IP1) << "" << "Allowed: 0 to 255" << true;
    // A host name within 31 characters is accepted.
    QTest::newRow("host name") << int(Eth_Conn_Device_Name) << "plant-7" << "At most 31 characters" << false;
}

// Each field tells its range and unit; a value OK would refuse is marked as it is typed and says
// what OK would answer, and the mark goes when the value is mended.
void TestParGenEditor::rangeHintsAndRefusedValues()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, range);
    QFETCH(bool, refused);
    open();
    namedChild<QComboBox>(m_editor, "CB_Select_Device_New")->setCurrentIndex(1);   // every section can be typed into
    auto *box = qobject_cast<QLineEdit *>(m_editor->control(Id(field)));
    QVERIFY(box);
    // The background colour before typing, to compare the mark against.
    const QColor normal = box->palette().color(QPalette::Base);
    // Selecting all first makes the typed text replace the default.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Typing an empty string changes nothing, so the box is cleared directly.
    if (text.isEmpty())
        box->clear();
    QVERIFY2(box->toolTip().contains(range), qPrintable(box->toolTip()));
    // A message number of 0 means the element has none, so its tooltip can never carry one.
    const int message = element(Id(field)).message;
    QCOMPARE(message != 0 && box->toolTip().contains(Str(message)), refused);
    // The colour changes exactly when the value is refused.
    QCOMPARE(box->palette().color(QPalette::Base) != normal, refused);
    if (refused) {
        // Setting the default text mends the value: the colour returns to normal and the message
        // leaves the tooltip.
        box->setText(QString::fromLatin1(element(Id(field)).defaultText));
        QCOMPARE(box->palette().color(QPalette::Base), normal);
        QVERIFY(!box->toolTip().contains(Str(message)));
    }
}

void TestParGenEditor::cancelTwoBytesNeedsSpecialCommand()
{
    open("<Enable_AA55>0</Enable_AA55><Cancel_AA55>1</Cancel_AA55>");
    // With Enable_AA55 off, the dependent box is disabled but keeps its loaded tick.
    QVERIFY(!namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_CancTwoByte")->isEnabled());
    QVERIFY(namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_CancTwoByte")->isChecked());   // kept, and still saved
    // Ticking the special command enables the box; unticking disables it again.
    namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_EnSpecialCmd")->click();
    QVERIFY(namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_CancTwoByte")->isEnabled());
    namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_EnSpecialCmd")->click();
    QVERIFY(!namedChild<QCheckBox>(m_editor, "CB_ModbusTCPSlave_CancTwoByte")->isEnabled());
    // The disabled box's tick is still part of values().
    QVERIFY(m_editor->values().checked(Cancel_AA55));
}

// The DNS addresses can be typed only while Enable DNS is ticked; off, they are kept but not checked.
void TestParGenEditor::dnsBoxesFollowEnableDns()
{
    open("<Device_Select>1</Device_Select><Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>");
    auto *enable = namedChild<QCheckBox>(m_editor, "CB_EthConn_Enable_DNS");
    QList<QLineEdit *> boxes;
    for (const char *prefix : {"E_EthConn_Pri_DNS_IP", "E_EthConn_Sec_DNS_IP"})
        for (int i = 1; i <= 4; ++i)
            boxes << namedChild<QLineEdit>(m_editor, QLatin1String(prefix) + QString::number(i));
    auto enabledBoxes = [&] {
        return int(std::count_if(boxes.begin(), boxes.end(), [](QLineEdit *b) { return b->isEnabled(); }));
    };
    QCOMPARE(enabledBoxes(), 0);
    boxes.first()->setText(QStringLiteral("999"));
    QVERIFY(m_editor->Controllo_Dati());   // kept, not checked
    // Clicks near the left edge at half height, where the check indicator is.
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
    QVERIFY(enable->isChecked());
    // All eight DNS boxes, primary and secondary, become enabled together.
    QCOMPARE(enabledBoxes(), 8);
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
    QCOMPARE(enabledBoxes(), 0);
    // The 999 typed while the boxes were disabled is kept.
    QCOMPARE(m_editor->values().text(Eth_Conn_Primary_DNS1), QStringLiteral("999"));
}

void TestParGenEditor::mainWindowFollowsMode()
{
    QTemporaryDir program;
    Workspace ws;
    // The main window under test, with its program folder in a temporary directory.
    TFQuiltoreFirmWare main(ws, program.path());
    QVERIFY(QDir().mkpath(joinPath(ws.ProjectsFolder, QStringLiteral("Plant"))));
    // Makes the new project active before the parameter step is run.
    ws.Set_Active_Config(QStringLiteral("Plant"));

    // onNextModal arranges for the callback to act on the next TFParGen2 that opens. The callback
    // sets mode and device, answers Yes to any question, and clicks OK or Cancel; Btn_Click then
    // opens the editor.
    auto runEditor = [&](int mode, int device, bool ok) {
        onNextModal("TFParGen2", [=](QWidget *w) {
            auto *editor = static_cast<TFParGen2 *>(w);
            namedChild<QComboBox>(editor, "CB_OperationMode_OperationMode")->setCurrentIndex(mode);
            namedChild<QComboBox>(editor, "CB_Select_Device_New")->setCurrentIndex(device);
            BoxAnswerer yes(QMessageBox::Yes);
            (ok ? editor->Btn_OK : editor->Btn_Cancel)->click();
        });
        main.Btn_Click(main.Btn_Prm_Gen);
    };
    // Mode 1 with the Wi-Fi device, saved: the file exists, the translate-table step is enabled
    // and Version_893Wifi is 1.
    runEditor(1, 1, true);
    QVERIFY(QFileInfo::exists(ws.ParGenFile));
    QVERIFY(main.Btn_TranslateTable->isEnabled());
    QCOMPARE(main.Version_893Wifi, 1);
    runEditor(0, 1, false);  // cancelled: the document still says NAT
    QVERIFY(main.Btn_TranslateTable->isEnabled());
    // Mode 0 with the plain device, saved: the step is disabled and Version_893Wifi drops to 0.
    runEditor(0, 0, true);
    QVERIFY(!main.Btn_TranslateTable->isEnabled());
    // The disabled step says which mode enables it.
    QVERIFY(main.Btn_TranslateTable->toolTip().contains(QStringLiteral("NAT Mode")));
    // The parameter step itself always stays enabled, so it carries no tooltip.
    QVERIFY(main.Btn_Prm_Gen->toolTip().isEmpty());
    QCOMPARE(main.Version_893Wifi, 0);
}

// Pictures for looking at (when QUILTOR_SCREENSHOT_DIR is set).
void TestParGenEditor::screenshots()
{
    if (qEnvironmentVariableIsEmpty("QUILTOR_SCREENSHOT_DIR"))
        QSKIP("QUILTOR_SCREENSHOT_DIR not set");
    // Saves the editor with the sections scrolled to the top and, when they scroll, to the middle
    // and the bottom.
    auto shots = [this](const QString &name) {
        QScrollBar *bar = namedChild<TCategoryPanelGroup>(m_editor, "CPG")->verticalScrollBar();
        bar->setValue(0);
        saveScreenshot(m_editor, name + QStringLiteral("_top"));
        if (bar->maximum() > 0) {
            bar->setValue(bar->maximum() / 2);
            saveScreenshot(m_editor, name + QStringLiteral("_middle"));
            bar->setValue(bar->maximum());
            saveScreenshot(m_editor, name + QStringLiteral("_bottom"));
        }
    };
    open();
    shots(QStringLiteral("plain"));
    // Hidden before the next open, so showing the editor and waiting for exposure start over.
    m_editor->hide();
    open("<Device_Select>1</Device_Select><WiFi_Secure_Type>2</WiFi_Secure_Type><WiFi_EN_DHCP>1</WiFi_EN_DHCP>"
         "<Eth_Conn_Device_Name>gateway-hall-3</Eth_Conn_Device_Name>");
    shots(QStringLiteral("wifi_access_point"));
    m_editor->hide();
    open("<Device_Select>1</Device_Select><WiFi_Type>1</WiFi_Type><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>"
         "<WiFi_SSID>Hall 3</WiFi_SSID><WiFi_PWD>secret</WiFi_PWD>");
    shots(QStringLiteral("wifi_station"));
    m_editor->hide();

    // Marked fields, with the tooltip of one of them drawn where it appears.
    open("<TCP_IP1>0</TCP_IP1><TCP_SUB2>0</TCP_SUB2>");
    QLineEdit *box = namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_SM3");
    auto *sections = namedChild<TCategoryPanelGroup>(m_editor, "CPG");
    // Scrolls so the address boxes are shown with 160 px below them, leaving room for the tooltip
    // of the mask box.
    sections->ensureWidgetVisible(namedChild<QLineEdit>(m_editor, "E_ModbusTCPSlave_IP1"), 0, 160);
    // The window picture is grabbed before the tooltip appears.
    QPixmap shot = m_editor->grab();
    const QPoint at = box->mapToGlobal(QPoint(box->width() / 2, box->height() + 4));
    QToolTip::showText(at, box->toolTip(), box);
    QWidget *tip = nullptr;
    // Waits until a visible tooltip window exists and takes it.
    QTRY_VERIFY((tip = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    }()));
    {
        QPainter painter(&shot);
        // Below the box, inside the picture (the offscreen screen places tips on its own terms).
        const QPoint below = box->mapTo(m_editor, QPoint(0, box->height() + 2));
        // Draws the tooltip just below the box, moved left when needed so it stays inside the
        // picture's width.
        painter.drawPixmap(QPoint(qBound(0, below.x(), shot.width() - tip->width()), below.y()), tip->grab());
    }
    // Hides the tooltip before saving, so it does not stay on screen.
    QToolTip::hideText();
    shot.save(QDir(qEnvironmentVariable("QUILTOR_SCREENSHOT_DIR")).filePath(QStringLiteral("marked_tooltip.png")));
}

// QTEST_MAIN creates the QApplication that the editor and main window need.
QTEST_MAIN(TestParGenEditor)
#include "tst_pargen_editor.moc"
