#include "GridView.h"
#include "ModbusEmulator.h"
#include "ParGenDocument.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "UTestGateway.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Behaviour = ModbusEmulator::Behaviour;

struct Row
{
    const char *type;
    int unit;
    int address;
    int count;
    const char *mnemonic;
};

// A program folder with the active configuration "Plant": its parameter document (NAT or Routing
// Mode, the gateway's port) and its translate table.
struct PlantFolder
{
    QTemporaryDir dir;
    Workspace ws;
    explicit PlantFolder(const QList<Row> &rows, int port, bool nat = true)
    {
        ws.Init_Folders(dir.path());
        QDir(ws.ProjectsFolder).mkpath(QStringLiteral("Plant"));
        ws.Set_Active_Config(QStringLiteral("Plant"));
        ParameterSet p = defaultParameters();
        p.setPosition(Par::MODE, nat ? 1 : 0);
        p.setText(Par::TCP_PORT, QString::number(port));
        // The configuration's own address is a loopback one too: whichever address a window
        // picks, nothing leaves this machine.
        const char *octets[] = {"127", "0", "0", "2"};
        for (int i = 0; i < 4; ++i)
            p.setText(Par::Id(Par::TCP_IP1 + i), QString::fromLatin1(octets[i]));
        QString error;
        QVERIFY2(saveParameterFile(p, ws.ParGenFile, &error), qPrintable(error));
        TranslateTable t;
        int r = 1;
        for (const Row &row : rows) {
            t.setCell(r, ColDataType, QString::fromLatin1(row.type));
            t.setCell(r, ColSlaveIdTcp, QString::number(row.unit));
            t.setCell(r, ColAddressTcp, QString::number(row.address));
            t.setCell(r, ColSlaveId, QStringLiteral("1"));
            t.setCell(r, ColAddress, QStringLiteral("0"));
            t.setCell(r, ColNPoint, QString::number(row.count));
            t.setCell(r, ColMnemonic, QString::fromLatin1(row.mnemonic));
            ++r;
        }
        QVERIFY2(saveTranslateTable(t, ws.VarFile, &error), qPrintable(error));
        ws.LastIpAddress = QStringLiteral("127.0.0.1");
    }
};

QString cell(const TFTestGateway &w, int row, int column)
{
    return w.Results->item(row, column) ? w.Results->item(row, column)->text() : QString();
}

// The frames the log shows as sent, read back from its text.
QList<QByteArray> sentFrames(const QString &log)
{
    QList<QByteArray> frames;
    static const QRegularExpression tx(QStringLiteral("  TX  ([0-9A-F ]+)$"));
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = tx.match(line);
        if (m.hasMatch())
            frames << QByteArray::fromHex(m.captured(1).toLatin1());
    }
    return frames;
}

void clickWhenEnabled(QWidget *button)
{
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestTestGateway : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void readAllRows();
    void stopAndCloseMidRun();
    void singleRequestInRoutingMode();
    void logCopyAndSave();
    void opensFromMainWindow();
};

void TestTestGateway::readAllRows()
{
    ModbusEmulator gateway;
    QVERIFY(gateway.listening());
    gateway.setUnit(5, Behaviour::Exception, 0x0B);
    gateway.setUnit(8, Behaviour::Exception, 0x0A);
    gateway.setUnit(9, Behaviour::Exception, 0x02);
    gateway.setUnit(6, Behaviour::Silent);
    gateway.setUnit(7, Behaviour::Close);
    PlantFolder plant({{"Holding Register", 1, 0, 10, "Boiler temperatures"},
                  {"Input Register", 1, 100, 4, "Flow meter"},
                  {"Coil Status", 2, 3, 19, "Pump relays"},
                  {"Input Status", 2, 100, 8, "Door contacts"},
                  {"Holding Register", 3, 40, 127, "Drive set points"},
                  {"Holding Register", 5, 0, 4, "Boiler 2 (serial slave off)"},
                  {"Input Register", 8, 0, 2, "Second line (no route)"},
                  {"Holding Register", 9, 9000, 2, "Energy meter"},
                  {"Holding Register", 1, 65530, 10, "Past the end"},
                  {"Holding Register", 6, 0, 2, "Silent unit"},
                  {"Coil Status", 7, 0, 8, "Unit that hangs up"},
                  {"Input Register", 1, 300, 6, "Tank levels"},
                  {"Holding Register", 4, 1000, 2, "Chiller set point"},
                  {"Coil Status", 4, 64, 12, "Fans"},
                  {"Input Status", 3, 20, 5, "Alarms"},
                  {"Holding Register", 2, 500, 8, "Valve positions"},
                  {"Input Register", 2, 700, 3, "Pressures"},
                  {"Holding Register", 1, 2000, 1, "Mode word"},
                  {"Coil Status", 1, 10, 3, "Lights"},
                  {"Input Status", 1, 5, 16, "Limit switches"}},
                 gateway.port());

    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Address of the last update first, the configuration's own offered; the configuration's port.
    QCOMPARE(w.CB_Address->currentText(), QStringLiteral("127.0.0.1"));
    QCOMPARE(w.CB_Address->itemText(1), QStringLiteral("127.0.0.2"));
    QCOMPARE(w.E_Port->value(), gateway.port());
    QCOMPARE(w.L_Rows->text(), QStringLiteral("20 rows in the translate table"));
    w.E_Timeout->setValue(300);

    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    QVERIFY(w.active());
    QVERIFY(w.Btn_Stop->isEnabled());
    QVERIFY(!w.Btn_ReadAll->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY(!w.active());

    const QStringList expected = {
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Exception 0B: Gateway target device failed to respond"),
        QStringLiteral("Exception 0A: Gateway path unavailable"),
        QStringLiteral("Exception 02: Illegal data address"),
        QStringLiteral("Not read: The range runs past address 65535"),
        QStringLiteral("No answer within 300 ms"),
    };
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(cell(w, r, TFTestGateway::ColResult), expected.at(r));
    QVERIFY(cell(w, 10, TFTestGateway::ColResult).startsWith(QStringLiteral("Connection lost")));
    for (int r = 11; r < 20; ++r)
        QCOMPARE(cell(w, r, TFTestGateway::ColResult), QStringLiteral("Answered"));
    QCOMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("0 1 2 3 4 5 6 7 8 9"));
    // Coils 3..21 of the emulator: every address divisible by 3 is on.
    QCOMPARE(cell(w, 2, TFTestGateway::ColValues), QStringLiteral("1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1"));
    QCOMPARE(cell(w, 4, TFTestGateway::ColValues).split(QLatin1Char(' ')).size(), 127);
    QCOMPARE(cell(w, 4, TFTestGateway::ColValues).section(QLatin1Char(' '), -1), QStringLiteral("166"));
    QCOMPARE(cell(w, 5, TFTestGateway::ColValues), QString());
    QCOMPARE(w.L_Summary->text(),
             QStringLiteral("Answered: 14 of 20 rows. Exceptions: 3, time-outs: 1, connections lost: 1, not read: 1 (%1 ms)")
                 .arg(w.lastSummary().elapsedMs));
    QCOMPARE(w.PB_Progress->value(), w.PB_Progress->maximum());

    // The log shows exactly what reached the gateway.
    const QList<QByteArray> sent = sentFrames(w.logText());
    QCOMPARE(sent.size(), 20);   // 127 registers take two requests; the row past 65535 none
    QCOMPARE(sent, gateway.received());

    w.CB_Hex->setChecked(true);
    QCOMPARE(cell(w, 1, TFTestGateway::ColValues), QStringLiteral("0xFF9B 0xFF9A 0xFF99 0xFF98"));
    saveScreenshot(&w, QStringLiteral("test-gateway"));
}

void TestTestGateway::stopAndCloseMidRun()
{
    ModbusEmulator gateway;
    gateway.setUnit(6, Behaviour::Silent);
    QList<Row> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({"Holding Register", i == 3 ? 6 : 1, i * 10, 4, ""});
    PlantFolder plant(rows, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.E_Timeout->setValue(60000);   // only Stop can end the fourth row's wait

    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    QTRY_COMPARE(gateway.received().size(), 4);
    // The window takes the click while the worker waits for the gateway.
    QTest::mouseClick(w.Btn_Stop, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY(!w.active());
    QCOMPARE(cell(w, 2, TFTestGateway::ColResult), QStringLiteral("Answered"));
    QCOMPARE(cell(w, 3, TFTestGateway::ColResult), QStringLiteral("Stopped"));
    QCOMPARE(cell(w, 4, TFTestGateway::ColResult), QString());
    QVERIFY(w.L_Summary->text().endsWith(QStringLiteral(" Stopped by the user.")));
    QCOMPARE(w.lastSummary().notRead, 27);
    QVERIFY(w.Btn_ReadAll->isEnabled());
    QCOMPARE(gateway.received().size(), 4);

    // Closing while a request is under way ends it and closes the window.
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    QTRY_COMPARE(gateway.received().size(), 8);
    QTest::mouseClick(w.Btn_Close, Qt::LeftButton);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.active());
}

void TestTestGateway::singleRequestInRoutingMode()
{
    ModbusEmulator gateway;
    PlantFolder plant({{"Holding Register", 1, 0, 10, "left from NAT Mode"}}, gateway.port(), false);
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.Btn_ReadAll->isEnabled());
    QVERIFY(w.L_Rows->text().startsWith(QStringLiteral("Routing Mode:")));

    // A name is refused before anything is sent.
    w.CB_Address->setEditText(QStringLiteral("localhost"));
    {
        BoxAnswerer boxes;
        QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList {Str(StringId::IPAddressMustFour)});
    }
    QVERIFY(!w.active());
    QCOMPARE(gateway.received().size(), 0);

    w.CB_Address->setEditText(QStringLiteral("127.0.0.1"));
    w.CB_Function->setCurrentIndex(2);   // function 3
    w.E_Unit->setValue(17);
    w.E_SAddress->setValue(100);
    w.E_Count->setValue(3);
    w.CB_Repeat->setChecked(true);
    w.E_Repeat->setValue(1);
    QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
    QTRY_COMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("100 101 102"));
    QVERIFY(w.Results->item(0, TFTestGateway::ColValues)->background().style() == Qt::NoBrush);
    // Repeated until stopped: the next pass shows a value that moved, and marks it.
    gateway.setHoldingRegister(101, 7);
    QTRY_COMPARE_WITH_TIMEOUT(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("100 7 102"), 10000);
    QVERIFY(w.Results->item(0, TFTestGateway::ColValues)->background().style() != Qt::NoBrush);
    QVERIFY(w.active());
    clickWhenEnabled(w.Btn_Stop);
    QTRY_VERIFY(!w.active());
    const int passes = int(gateway.received().size());
    QTest::qWait(1500);
    QCOMPARE(gateway.received().size(), passes);
    QCOMPARE(gateway.received().first(), QByteArray::fromHex("0001 0000 0006 11 03 0064 0003"));
    w.close();
}

void TestTestGateway::logCopyAndSave()
{
    ModbusEmulator gateway;
    PlantFolder plant({{"Holding Register", 1, 100, 3, ""}}, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    QVERIFY(finished.wait(10000));

    const QString log = w.logText();
    QVERIFY2(log.contains(QStringLiteral("#1    TX  00 01 00 00 00 06 01 03 00 64 00 03")), qPrintable(log));
    QVERIFY2(QRegularExpression(QStringLiteral("#1    RX  00 01 00 00 00 09 01 03 06 00 64 00 65 00 66  \\(\\d+\\.\\d\\d ms\\)"))
                 .match(log)
                 .hasMatch(),
             qPrintable(log));

    QTest::mouseClick(w.Btn_CopyLog, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), log);

    const QString path = plant.dir.filePath(QStringLiteral("saved/log.txt"));
    w.SaveLogFileChooser = [&path] { return path; };
    {
        // The folder does not exist yet: the user is told, nothing is half-written.
        BoxAnswerer boxes;
        QTest::mouseClick(w.Btn_SaveLog, Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).startsWith(QStringLiteral("The log could not be saved to \"%1\"")
                                                  .arg(QDir::toNativeSeparators(path))),
                 qPrintable(boxes.texts.at(0)));
    }
    QVERIFY(QDir().mkpath(plant.dir.filePath(QStringLiteral("saved"))));
    QTest::mouseClick(w.Btn_SaveLog, Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(readFile(path)), log);
    w.close();
}

void TestTestGateway::opensFromMainWindow()
{
    ModbusEmulator gateway;
    PlantFolder plant({{"Holding Register", 1, 0, 2, ""}}, gateway.port());
    TFQuiltoreFirmWare main(plant.ws, plant.dir.path());
    plant.ws.Set_Active_Config(QStringLiteral("Plant"));
    plant.ws.LastIpAddress = QStringLiteral("127.0.0.1");
    main.show();
    bool opened = false;
    onNextModal("TFTestGateway", [&](QWidget *d) {
        auto *w = static_cast<TFTestGateway *>(d);
        opened = true;
        QCOMPARE(w->CB_Address->currentText(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->E_Port->value(), gateway.port());
        QVERIFY(w->Btn_ReadAll->isEnabled());
        QTest::mouseClick(w->Btn_Close, Qt::LeftButton);
    });
    QTest::mouseClick(main.Btn_TestGateway, Qt::LeftButton);
    QVERIFY(opened);
    main.close();
}

QTEST_MAIN(TestTestGateway)
#include "tst_test_gateway.moc"
