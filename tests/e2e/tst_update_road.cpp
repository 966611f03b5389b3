// One user's session on the real windows, from the first start in an empty program
// folder to the updater being started, and the next start that reopens the work.
#include "CollapsibleSections.h"
#include "GridView.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UBootTCP.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UParGen2.h"
#include "UQuiltoreFirmWare.h"
#include "UTranslateTable_893.h"
#include "SendRecord.h"
#include "UpdateTestSupport.h"
#include "XmlDocs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionButton>
#include <QTableView>

#include <memory>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stands in for the system's echo client where this machine gives no ICMP socket.
// It sends nothing; it only answers for the loopback address.
class LoopbackPinger : public Pinger
{
public:
    EchoResult echo(quint32 address, const QByteArray &data, int) override
    {
        addresses << address;
        EchoResult r;
        r.status = (address >> 24) == 127 ? EchoResult::Status::Answered : EchoResult::Status::NoAnswer;
        r.bytes = r.status == EchoResult::Status::Answered ? int(data.size()) : 0;
        return r;
    }
    QList<quint32> addresses;
};

// Runs `steps` on the next modal dialog of `cls` while `trigger` opens it. A dialog
// left open by a failed step is closed; false when the road cannot go on.
bool drive(const char *cls, const std::function<void()> &trigger, std::function<void(QDialog *)> steps)
{
    bool ran = false;
    onNextModal(cls, [&ran, steps](QWidget *w) {
        ran = true;
        auto *dialog = static_cast<QDialog *>(w);
        steps(dialog);
        if (dialog->isVisible()) {
            BoxAnswerer yes(QMessageBox::Yes);
            dialog->reject();
        }
    });
    trigger();
    if (!ran)
        QTest::qFail(qPrintable(QStringLiteral("no %1 opened").arg(QLatin1String(cls))), __FILE__, __LINE__);
    return !QTest::currentTestFailed();
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Ticks a check box by clicking its square.
void tick(QCheckBox *box)
{
    if (box->isChecked())
        return;
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
    QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
}

// Replaces the text of an edit box by typing, as a user does after selecting it.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The four boxes of an address, named `row` followed by 1 to 4.
void typeAddress(QWidget *window, const QString &row, const QString &dotted)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        typeInto(namedChild<QLineEdit>(window, row + QString::number(i + 1)), parts.value(i));
}

QLineEdit *openCellEditor(QTableView *view)
{
    for (QLineEdit *e : view->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types into a grid cell: the first key opens the cell's editor, Return commits it.
void typeIntoCell(QTableView *view, const QModelIndex &index, const QString &text)
{
    view->setCurrentIndex(index);
    QTest::keyClicks(view, text.left(1));
    QPointer<QLineEdit> editor = openCellEditor(view);
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor || !editor->isVisible());
}

// Picks an entry of the data type list of a cell.
void chooseInCell(QTableView *view, const QModelIndex &index, const QString &entry)
{
    view->setCurrentIndex(index);
    view->edit(index);
    QComboBox *list = nullptr;
    for (QComboBox *c : view->findChildren<QComboBox *>())
        if (c->isVisible())
            list = c;
    QVERIFY(list);
    const int at = list->findText(entry);
    QVERIFY2(at >= 0, qPrintable(entry));
    list->setCurrentIndex(at);
    emit list->activated(at);
    QTRY_VERIFY(!list->isVisible());
}

quint32 le16(const QByteArray &b, int at)
{
    return quint8(b[at]) | quint32(quint8(b[at + 1])) << 8;
}

quint32 le32(const QByteArray &b, int at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

QByteArray octets(const QString &dotted)
{
    QByteArray out;
    for (const QString &p : dotted.split(QLatin1Char('.')))
        out.append(char(p.toInt()));
    return out;
}

// A 2048-byte block whose last 4 bytes hold the sum of the bytes before them.
bool checksumHolds(const QByteArray &block)
{
    if (block.size() < 2048)
        return false;
    quint32 sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += quint8(block[i]);
    return le32(block, 2044) == sum;
}

// What the user typed into the translate table, and the DATA_TYPE code of each data type.
struct Row
{
    QString dataType;
    int code, tcpDevice, tcpAddress, slave, rtuAddress, points;
    QString mnemonic;
};

const QList<Row> kRows {
    {QStringLiteral("Holding Register"), 3, 1, 1000, 1, 0, 12, QStringLiteral("Boiler set points")},
    {QStringLiteral("Input Register"), 4, 1, 2000, 2, 300, 8, QStringLiteral("Flow meter readings")},
    {QStringLiteral("Coil Status"), 1, 2, 0, 17, 512, 16, QStringLiteral("Pump relays")},
};

} // namespace

class TestUpdateRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void road();
};

void TestUpdateRoad::road()
{
    const QString configName = QStringLiteral("Boiler House 2");
    const QString gatewayIp = QStringLiteral("192.168.1.120");
    const QString gatewayMask = QStringLiteral("255.255.255.0");
    const QString gatewayRouter = QStringLiteral("192.168.1.1");
    const QString tcpPort = QStringLiteral("1502");
    const QString ssid = QStringLiteral("Plant-Floor-2");
    const QString password = QStringLiteral("Gr33n-Valve!2026");
    // Functions 5 and 15 switched off: rows 5 and 8 of the list 1..7, 15, 16, 17, 23.
    const quint32 disabledMask = (1u << 5) | (1u << 15);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString program = temp.filePath(QStringLiteral("Quiltor Program"));
    QVERIFY(QDir().mkpath(program));
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    BoxAnswerer boxes;   // every message box of the session; none is expected
    LoopbackPinger loopback;   // used only where this machine gives no ICMP socket

    // 1. First start: the three folders appear.
    Workspace ws;
    auto main = std::make_unique<TFQuiltoreFirmWare>(ws, program);
    main->StartProgramLimitMs = 30000;   // the fake updater ends at once; the limit only bounds a hang
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    for (const char *folder : {"PROJECTS", "MASTER", "LANGUAGE"})
        QVERIFY2(QFileInfo(QDir(program).filePath(QLatin1String(folder))).isDir(), folder);
    QVERIFY(ws.ActiveConfigName.isEmpty());

    // 2. New configuration.
    if (!drive("TFNew_Project", [&] { click(main->Btn_New); }, [&](QDialog *d) {
        auto *dlg = static_cast<TFNew_Project *>(d);
        QTest::keyClicks(dlg->E_New_Proj, configName);
        click(dlg->Btn_OK);
    }))
        return;
    QCOMPARE(ws.ActiveConfigName, configName);
    QCOMPARE(main->L_Name_Conf_L2->text(), configName);
    const QString bin = QDir(program).filePath(QStringLiteral("PROJECTS/") + configName + QStringLiteral("/bin"));
    QVERIFY(QFileInfo(bin).isDir());
    QVERIFY(!main->Btn_TranslateTable->isEnabled());

    // 3. Set Communication: first the Wi-Fi device as a Station on the plant's network...
    if (!drive("TFParGen2", [&] { click(main->Btn_Prm_Gen); }, [&](QDialog *d) {
        auto *e = static_cast<TFParGen2 *>(d);
        namedChild<QComboBox>(e, "CB_Select_Device_New")->setCurrentIndex(1);
        QVERIFY(namedChild<TCategoryPanel>(e, "CP_WiFi2")->isEnabled());
        namedChild<QComboBox>(e, "CB_WiFi2_Type")->setCurrentIndex(Par::Station);
        QCOMPARE(namedChild<QComboBox>(e, "CB_WiFi2_Type")->currentText(), QStringLiteral("Station"));
        typeAddress(e, QStringLiteral("E_WiFi2_IP1_IP"), QStringLiteral("10.40.8.21"));
        typeAddress(e, QStringLiteral("E_WiFi2_IP1_SM"), QStringLiteral("255.255.252.0"));
        tick(namedChild<QCheckBox>(e, "CB_WiFi2_IP1_En_GAT"));
        typeAddress(e, QStringLiteral("E_WiFi2_IP1_GAT"), QStringLiteral("10.40.8.1"));
        typeInto(namedChild<QLineEdit>(e, "E_WiFi2_SSID"), ssid);
        typeInto(namedChild<QLineEdit>(e, "E_WiFi2_Password"), password);
        typeInto(namedChild<QLineEdit>(e, "E_EthConn_Device_Name"), QStringLiteral("boiler-gw-2"));
        // The cable side, which the device keeps in both variants.
        typeAddress(e, QStringLiteral("E_ModbusTCPSlave_IP"), gatewayIp);
        typeAddress(e, QStringLiteral("E_ModbusTCPSlave_SM"), gatewayMask);
        tick(namedChild<QCheckBox>(e, "CB_ModbusTCPSlave_GAT"));
        typeAddress(e, QStringLiteral("E_ModbusTCPSlave_GAT"), gatewayRouter);
        typeInto(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port"), tcpPort);
        auto *baudrate = namedChild<QComboBox>(e, "CB_Modbus_Master_Baudrate");
        baudrate->setCurrentIndex(baudrate->findText(QStringLiteral("19200")));
        QCOMPARE(baudrate->currentText(), QStringLiteral("19200"));
        typeInto(namedChild<QLineEdit>(e, "E_Modbus_Master_TimeOut"), QStringLiteral("750"));
        saveScreenshot(e, QStringLiteral("road_parameters_station"));
        click(e->Btn_OK);
        QVERIFY2(!e->isVisible(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    }))
        return;
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    QCOMPARE(main->Version_893Wifi, 1);
    QVERIFY(!main->Btn_TranslateTable->isEnabled());   // still Routing Mode

    // ...then, on second thoughts, the plain device in NAT mode.
    if (!drive("TFParGen2", [&] { click(main->Btn_Prm_Gen); }, [&](QDialog *d) {
        auto *e = static_cast<TFParGen2 *>(d);
        // What was saved comes back.
        QCOMPARE(namedChild<QComboBox>(e, "CB_Select_Device_New")->currentIndex(), 1);
        QCOMPARE(namedChild<QLineEdit>(e, "E_WiFi2_SSID")->text(), ssid);
        QCOMPARE(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port")->text(), tcpPort);
        namedChild<QComboBox>(e, "CB_Select_Device_New")->setCurrentIndex(0);
        QVERIFY(!namedChild<TCategoryPanel>(e, "CP_WiFi2")->isEnabled());
        namedChild<QComboBox>(e, "CB_OperationMode_OperationMode")->setCurrentIndex(1);
        QCOMPARE(namedChild<QComboBox>(e, "CB_OperationMode_OperationMode")->currentText(), QStringLiteral("NAT Mode"));
        click(e->Btn_OK);
        QVERIFY2(!e->isVisible(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    }))
        return;
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    QVERIFY(main->Btn_TranslateTable->isEnabled());
    QCOMPARE(main->Version_893Wifi, 0);
    {
        const LoadedDocument pargen = loadXmlDocument(ws.ParGenFile);
        QCOMPARE(pargen.status, LoadStatus::Ok);
        const QDomElement root = pargen.doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("General_Parameter"));
        const auto value = [&root](const char *name) { return root.firstChildElement(QLatin1String(name)).text(); };
        QCOMPARE(value("Device_Select"), QStringLiteral("0"));
        QCOMPARE(value("MODE"), QStringLiteral("1"));
        QCOMPARE(value("BAUD"), QStringLiteral("4"));
        QCOMPARE(value("TIME_OUT"), QStringLiteral("750"));
        QCOMPARE(QStringList({value("TCP_IP1"), value("TCP_IP2"), value("TCP_IP3"), value("TCP_IP4")}).join(QLatin1Char('.')), gatewayIp);
        QCOMPARE(QStringList({value("TCP_GAT1"), value("TCP_GAT2"), value("TCP_GAT3"), value("TCP_GAT4")}).join(QLatin1Char('.')), gatewayRouter);
        QCOMPARE(value("EN_Gateway"), QStringLiteral("1"));
        QCOMPARE(value("TCP_PORT"), tcpPort);
        // The Wi-Fi settings stay in the document for a later switch back.
        QCOMPARE(value("WiFi_Type"), QStringLiteral("1"));
        QCOMPARE(value("WiFi_SSID"), ssid);
        QCOMPARE(value("WiFi_PWD"), password);
        QCOMPARE(QStringList({value("WiFi_IP1"), value("WiFi_IP2"), value("WiFi_IP3"), value("WiFi_IP4")}).join(QLatin1Char('.')),
                 QStringLiteral("10.40.8.21"));
        QCOMPARE(value("WiFi_EN_Gateway"), QStringLiteral("1"));
        QCOMPARE(value("Eth_Conn_Device_Name"), QStringLiteral("boiler-gw-2"));
    }

    // 4. Translate Table: three rows typed into the grid.
    if (!drive("TFTranslateTable_893", [&] { click(main->Btn_TranslateTable); }, [&](QDialog *d) {
        auto *t = static_cast<TFTranslateTable_893 *>(d);
        QCOMPARE(t->Model->table().usedRows(), 0);
        for (int r = 0; r < kRows.size(); ++r) {
            const Row &row = kRows[r];
            chooseInCell(t->Grid, t->Model->index(r, ColDataType), row.dataType);
            typeIntoCell(t->Grid, t->Model->index(r, ColSlaveIdTcp), QString::number(row.tcpDevice));
            typeIntoCell(t->Grid, t->Model->index(r, ColAddressTcp), QString::number(row.tcpAddress));
            typeIntoCell(t->Grid, t->Model->index(r, ColSlaveId), QString::number(row.slave));
            typeIntoCell(t->Grid, t->Model->index(r, ColAddress), QString::number(row.rtuAddress));
            typeIntoCell(t->Grid, t->Model->index(r, ColNPoint), QString::number(row.points));
            typeIntoCell(t->Grid, t->Model->index(r, ColMnemonic), row.mnemonic);
        }
        QCOMPARE(t->Model->table().usedRows(), 3);
        QCOMPARE(t->Model->table().cell(3, ColDataType), QStringLiteral("Coil Status"));
        saveScreenshot(t, QStringLiteral("road_translate_table"));
        click(t->Btn_OK);
        QVERIFY2(!t->isVisible(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    }))
        return;
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    QCOMPARE(QString::fromUtf8(readFile(ws.VarFile)).count(QStringLiteral("<row ")), 3);

    // 5. Enabled Functions: function 5 off with the mouse, function 15 with the space bar.
    if (!drive("TFEnableFunctions", [&] { click(main->Btn_Enable_Functions); }, [&](QDialog *d) {
        auto *f = static_cast<TFEnableFunctions *>(d);
        const QModelIndex fn5 = f->Model->index(4, 1);
        const QModelIndex fn15 = f->Model->index(7, 1);
        QVERIFY(f->Model->data(f->Model->index(4, 0)).toString().startsWith(QStringLiteral("Function 5 ")));
        QVERIFY(f->Model->data(f->Model->index(7, 0)).toString().startsWith(QStringLiteral("Function 15 ")));
        QTest::mouseClick(f->sga->viewport(), Qt::LeftButton, {}, f->sga->visualRect(fn5).center());
        f->sga->setCurrentIndex(fn15);
        QTest::keyClick(f->sga, Qt::Key_Space);
        QCOMPARE(f->Model->data(fn5).toString(), QStringLiteral("N"));
        QCOMPARE(f->Model->data(fn15).toString(), QStringLiteral("N"));
        saveScreenshot(f, QStringLiteral("road_enabled_functions"));
        click(f->Btn_OK);
        QVERIFY2(!f->isVisible(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
    }))
        return;
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));

    // 6. Update via UDP: the bank files first, as the device will load them.
    const auto checkBankFiles = [&] {
        const auto bank = [&bin](const char *name) { return readFile(QDir(bin).filePath(QLatin1String(name))); };
        const QByteArray bankA = bank("bank_A.bin"), bankK = bank("bank_k.bin"), bank1 = bank("bank1.bin"),
                         bank2 = bank("bank2.bin"), esp1 = bank("bank_ESP32_1.bin"), esp2 = bank("bank_ESP32_2.bin");
        QCOMPARE(bankA.size(), 16000);
        QCOMPARE(bankK.size(), 18432);
        QCOMPARE(bank1.size(), 2048);
        QCOMPARE(bank2.size(), 16384);
        QCOMPARE(esp1.size(), 2048);
        QCOMPARE(esp2.size(), 16384);
        QVERIFY(checksumHolds(bankK.left(2048)));
        QVERIFY(checksumHolds(bank1));
        QVERIFY(checksumHolds(esp1));

        // Addresses, port, serial speed and time-out as typed.
        QCOMPARE(bankA.mid(15000, 4), octets(gatewayIp));
        QCOMPARE(bankA.mid(15004, 4), octets(gatewayMask));
        QCOMPARE(bankA.mid(15008, 4), octets(gatewayRouter));
        QCOMPARE(le16(bankA, 15012), 1502u);
        QCOMPARE(quint8(bankA[15042]), quint8(4));   // the list position of 19200
        QCOMPARE(le16(bankA, 15044), 750u);
        QCOMPARE(quint8(bankA[15048]), quint8(1));   // NAT Mode
        QCOMPARE(le16(bankA, 15049), 3u);
        for (const QByteArray *record : {&bankK, &bank1}) {
            QCOMPARE(record->mid(0x028, 4), octets(gatewayIp));
            QCOMPARE(record->mid(0x02C, 4), octets(gatewayMask));
            QCOMPARE(record->mid(0x030, 4), octets(gatewayRouter));
            QCOMPARE(le16(*record, 0x036), 1502u);
            QCOMPARE(le16(*record, 0x038), 1502u);
            QCOMPARE(le32(*record, 0x020), 750u);
        }
        QCOMPARE(le32(bankK, 0x00C), 19200u);
        QCOMPARE(le32(bank1, 0x190 + 4 * 3), 19200u);
        QCOMPARE(le32(bank1, 0x190 + 4 * 4), 19200u);
        QVERIFY(quint8(bank1[0x061]) & 0x02);   // NAT Mode among the option flags
        QVERIFY(le16(bankK, 0x03A) & 0x02);

        // The disabled functions, the row count and where each entry table lies.
        QCOMPARE(le32(bankK, 0x294), disabledMask);
        QCOMPARE(le32(bank1, 0x734), disabledMask);
        QCOMPARE(le32(esp1, 0x734), disabledMask);
        QCOMPARE(le32(bankK, 0x234), 3u);
        QCOMPARE(le32(bank1, 0x704), 3u);
        QCOMPARE(le32(esp1, 0x704), 3u);
        QCOMPARE(le32(bankK, 0x238), 0x68800u);
        QCOMPARE(le32(bank1, 0x708), 0x80000u);
        QCOMPARE(le32(esp1, 0x708), 0x310000u);

        // The translate entries: 7 bytes each in bank_A.bin, 8 in the entry tables.
        for (int i = 0; i < kRows.size(); ++i) {
            const Row &row = kRows[i];
            const int a = 7 * i;
            QCOMPARE(quint8(bankA[a]), quint8(row.code));
            QCOMPARE(le16(bankA, a + 1), quint32(row.tcpAddress));
            QCOMPARE(quint8(bankA[a + 3]), quint8(row.slave));
            QCOMPARE(le16(bankA, a + 4), quint32(row.rtuAddress));
            QCOMPARE(quint8(bankA[a + 6]), quint8(row.points));
            const int e = 8 * i;
            QCOMPARE(quint8(bank2[e]), quint8(row.code));
            QCOMPARE(quint8(bank2[e + 1]), quint8(row.tcpDevice));
            QCOMPARE(quint8(bank2[e + 2]), quint8(row.slave));
            QCOMPARE(quint8(bank2[e + 3]), quint8(row.points));
            QCOMPARE(le16(bank2, e + 4), quint32(row.tcpAddress));
            QCOMPARE(le16(bank2, e + 6), quint32(row.rtuAddress));
        }
        QCOMPARE(bankA.mid(7 * 3, 14000 - 7 * 3), QByteArray(14000 - 7 * 3, '\0'));
        QCOMPARE(bank2.mid(8 * 3), QByteArray(16384 - 8 * 3, '\0'));
        QCOMPARE(bankK.mid(2048), bank2);
        QCOMPARE(esp2, bank2);
        // The two device records differ only in the table address and the checksum.
        QCOMPARE(esp1.left(0x708), bank1.left(0x708));
        QCOMPARE(esp1.mid(0x70C, 2044 - 0x70C), bank1.mid(0x70C, 2044 - 0x70C));
    };

    const QString updater = QDir(program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    QVERIFY(writeFirmwareImages(program));   // supplied with the program: the update checks they are there
    if (!drive("TFBootTCP", [&] { click(main->Btn_CreateBin_UDP); }, [&](QDialog *d) {
        auto *u = static_cast<TFBootTCP *>(d);
        checkBankFiles();
        if (QTest::currentTestFailed())
            return;

        // The device's address, then the connection check against this machine.
        QCOMPARE(u->E_IP1->text(), QStringLiteral("192"));   // the remembered default
        typeInto(u->E_IP1, QStringLiteral("127"));
        typeInto(u->E_IP2, QStringLiteral("0"));
        typeInto(u->E_IP3, QStringLiteral("0"));
        typeInto(u->E_IP4, QStringLiteral("1"));
        QCOMPARE(u->typedAddress(), QStringLiteral("127.0.0.1"));
        click(u->Btn_Ping);
        QTRY_VERIFY(!u->checkRunning());
        if (u->LPing->text() == Str(71)) {
            // No ICMP socket on this machine (no CAP_NET_RAW, ping_group_range closed): the
            // check runs through a pinger that answers for loopback and sends nothing.
            u->Ping = &loopback;
            click(u->Btn_Ping);
            QTRY_VERIFY(!u->checkRunning());
            QVERIFY(!loopback.addresses.isEmpty());
            for (quint32 a : std::as_const(loopback.addresses))
                QCOMPARE(a, 0x7F000001u);
        }
        QCOMPARE(u->LPing->text(), QStringLiteral("Device Found!"));
        QVERIFY(u->Esegui_Ping);
        saveScreenshot(u, QStringLiteral("road_udp_check"));

        click(u->Btn_Next);
        QCOMPARE(ws.LastIpAddress, QStringLiteral("127.0.0.1"));
        QVERIFY(u->Btn_Update->isVisible());
        QVERIFY(u->CB_Firmware->isChecked() && u->CB_Conf->isChecked());
        saveScreenshot(u, QStringLiteral("road_udp_options"));
        click(u->Btn_Update);
        QTRY_VERIFY_WITH_TIMEOUT(!main->updaterRunning(), 30000);
        QTRY_COMPARE(boxes.texts, QStringList {Str(StringId::UpdaterEndedCode0)});   // the one box: how the update ended
        u->Ping = nullptr;
        u->close();
    }))
        return;
    QCOMPARE(boxes.texts, QStringList {Str(StringId::UpdaterEndedCode0)});
    boxes.texts.clear();

    // The send left its record in the configuration.
    const QList<SendRecordSummary> sends = listSendRecords(QFileInfo(bin).path());
    QCOMPARE(sends.size(), 1);
    QCOMPARE(sends[0].outcome, SendOutcome::Succeeded);
    QCOMPARE(sends[0].target, QStringLiteral("127.0.0.1"));
    QCOMPARE(sends[0].bankFiles.size(), 5);

    // The updater was started without arguments and found its document naming the
    // device's address and the bank files just written.
    bool ran = false;
    QCOMPARE(recordedArguments(updater, &ran), QStringList());
    QVERIFY(ran);
    const LoadedDocument seen = parseXmlDocument(readFile(updater + QStringLiteral(".seen.xml")));
    QCOMPARE(seen.status, LoadStatus::Ok);
    const QStringList flat = flattenDocument(seen.doc);
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.1")));
    QStringList banks;
    for (const QString &line : flat) {
        static const QRegularExpression file(QStringLiteral("/Ope_FileName=(.*)$"));
        const QRegularExpressionMatch m = file.match(line);
        if (m.hasMatch() && m.captured(1).endsWith(QStringLiteral(".bin")))
            banks << m.captured(1);
    }
    const auto native = [&bin](const char *name) { return QDir::toNativeSeparators(QDir(bin).filePath(QLatin1String(name))); };
    QCOMPARE(banks, (QStringList {native(kUpdaterBankKName), native("bank1.bin"), native("bank2.bin"),
                                  native("bank_ESP32_1.bin"), native("bank_ESP32_2.bin")}));
    for (const QString &b : std::as_const(banks))
        QVERIFY2(QFileInfo::exists(b), qPrintable(b));

    // 7. Closing remembers the configuration and the address.
    QVERIFY(main->close());
    main.reset();
    const LoadedDocument settings = loadXmlDocument(QDir(program).filePath(QStringLiteral("Quiltor.xml")));
    QCOMPARE(settings.status, LoadStatus::Ok);
    const auto setting = [&settings](const char *name) {
        const QDomNodeList found = settings.doc.elementsByTagName(QLatin1String(name));
        return found.size() == 1 ? found.at(0).toElement().text() : QStringLiteral("(%1 times)").arg(found.size());
    };
    QCOMPARE(setting("projectname"), configName);
    QCOMPARE(setting("ipaddress"), QStringLiteral("127.0.0.1"));

    // 8. The next start reopens it, NAT mode and all, in a fresh workspace as a new
    // process would have.
    Workspace next;
    TFQuiltoreFirmWare again(next, program);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(next.ActiveConfigName, configName);
    QCOMPARE(again.L_Name_Conf_L2->text(), configName);
    QVERIFY(again.Btn_TranslateTable->isEnabled());
    QVERIFY(next.TranslateTableEnabled);
    saveScreenshot(&again, QStringLiteral("road_second_start"));
    QCOMPARE(next.LastIpAddress, QStringLiteral("127.0.0.1"));
    if (!drive("TFTranslateTable_893", [&] { click(again.Btn_TranslateTable); }, [&](QDialog *d) {
        auto *t = static_cast<TFTranslateTable_893 *>(d);
        QCOMPARE(t->Model->table().usedRows(), 3);
        QCOMPARE(t->Model->table().cell(2, ColMnemonic), kRows[1].mnemonic);
        click(t->Btn_Cancel);
    }))
        return;
    again.close();
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestUpdateRoad)
#include "tst_update_road.moc"
