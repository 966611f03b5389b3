// The Simulate Gateway window: started from the main window's step, serving the active
// configuration on loopback with a slave set in its grid, counting per row, showing a request's row.
#include "ImageTestSupport.h"
#include "ModbusClient.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USimulateGateway.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestSimulateGateway : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void servesCountsAndShowsTheRow();
};

void TestSimulateGateway::servesCountsAndShowsTheRow()
{
    QTemporaryDir dir;
    Workspace ws;
    ws.ConfigFolder = dir.filePath(QStringLiteral("Plant"));
    ws.ActiveConfigName = QStringLiteral("Plant");
    copyFolderFiles(QStringLiteral(QUILTOR_FIXTURES "/history/base"), ws.ConfigFolder);
    TFSimulateGateway w(ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.G_Rows->rowCount(), 9);   // the 8 rows and the line for requests no row takes

    // Slave 2 (rows 1 and 2) made silent in the grid.
    QTest::mouseClick(w.Btn_AddSetting, Qt::LeftButton);
    w.G_Slaves->item(0, 0)->setText(QStringLiteral("2"));
    w.G_Slaves->item(0, 1)->setText(QStringLiteral("silent"));
    w.G_Slaves->item(0, 3)->setText(QStringLiteral("1"));
    QCOMPARE(w.slavesCsv(), QByteArray("2,silent,0,1"));
    w.E_Port->setValue(0);
    QTest::mouseClick(w.Btn_Start, Qt::LeftButton);
    QVERIFY2(w.serving(), qPrintable(w.L_State->text()));
    QVERIFY(!w.E_Port->isEnabled());

    ModbusClient client(QStringLiteral("127.0.0.1"), w.listeningPort(), 3000);
    QString error;
    QVERIFY2(client.connectToGateway(&error), qPrintable(error));
    const ModbusExchange silent = client.exchange({1, 3, 100, 10});   // row 1, slave 2
    QCOMPARE(silent.check.exceptionCode, 0x0B);
    const ModbusExchange answered = client.exchange({2, 3, 100, 20});   // row 4, slave 4
    QCOMPARE(answered.check.values.size(), 20);
    const ModbusExchange missed = client.exchange({9, 3, 0, 1});        // no row
    QCOMPARE(missed.check.exceptionCode, 2);

    QTRY_COMPARE(w.G_Log->rowCount(), 3);
    QCOMPARE(w.G_Rows->item(0, TFSimulateGateway::RowTimeouts)->text(), QStringLiteral("1"));
    QCOMPARE(w.G_Rows->item(0, TFSimulateGateway::RowExceptions)->text(), QStringLiteral("1"));
    QCOMPARE(w.G_Rows->item(3, TFSimulateGateway::RowRequests)->text(), QStringLiteral("1"));
    QCOMPARE(w.G_Rows->item(8, TFSimulateGateway::RowExceptions)->text(), QStringLiteral("1"));
    QCOMPARE(w.G_Rows->item(1, TFSimulateGateway::RowRequests)->text(), QStringLiteral("0"));   // never asked

    // A click on a line of the log shows its row.
    QTest::mouseClick(w.G_Log->viewport(), Qt::LeftButton, {}, w.G_Log->visualItemRect(w.G_Log->item(1, 0)).center());
    QCOMPARE(w.G_Rows->currentRow(), 3);
    saveScreenshot(&w, QStringLiteral("simulate_gateway"));

    QTest::mouseClick(w.Btn_Start, Qt::LeftButton);
    QVERIFY(!w.serving());
    QCOMPARE(w.L_State->text(), QStringLiteral("Stopped after 3 requests."));
}

QTEST_MAIN(TestSimulateGateway)
#include "tst_simulate_gateway.moc"
