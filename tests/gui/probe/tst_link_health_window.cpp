// The Link Health window against the gateway twin whose slaves answer after known delays: rounds
// read with a progress bar, the figures per slave, the recommended time-out set through the
// parameter editor's checks, the chart and the capture saved.
#include "ImageTestSupport.h"
#include "ParGenDocument.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "TwinConfiguration.h"
#include "TwinServer.h"
#include "UComon.h"
#include "ULanguage.h"
#include "ULinkHealth.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

class TestLinkHealthWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void roundsFiguresAndTheTimeout();
};

void TestLinkHealthWindow::roundsFiguresAndTheTimeout()
{
    QTemporaryDir dir;
    Workspace ws;
    ws.Set_Config_Folder(dir.filePath(QStringLiteral("Plant")));
    ws.ActiveConfigName = QStringLiteral("Plant");
    copyFolderFiles(QStringLiteral(QUILTOR_FIXTURES "/history/base"), ws.ConfigFolder);

    Result<TwinModel> model = twinModelOfConfiguration(ws.ConfigFolder);
    QVERIFY(model.ok());
    model->timeoutMs = 150;
    SimulatedSlaves slaves;
    slaves.slaves[2].delayMs = 20;   // rows 1 and 2
    slaves.slaves[3].delayMs = 60;   // row 3
    slaves.slaves[5].silent = true;  // row 5: 0B after the twin's 150 ms
    TwinServer twin(*model, slaves);
    QString error;
    QVERIFY2(twin.listen(QStringLiteral("127.0.0.1"), 0, &error), qPrintable(error));
    std::thread serving([&twin] { twin.serve(nullptr); });

    TFLinkHealth w(ws, {QStringLiteral("127.0.0.1"), twin.port(), 2000});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.E_Rounds->setValue(3);
    QSignalSpy finished(&w, &TFLinkHealth::runFinished);
    QTest::mouseClick(w.Btn_Start, Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(w.PB_Progress->value(), 24);   // 8 rows, 3 rounds
    QCOMPARE(w.G_Slaves->rowCount(), 7);     // slaves 2 to 8
    QCOMPARE(w.G_Slaves->item(0, 1)->text(), QStringLiteral("6"));   // slave 2: two rows, three rounds
    QVERIFY(w.G_Slaves->item(1, 5)->text().toDouble() >= 60);       // slave 3's p50
    QCOMPARE(w.health().slaves().value(5).exceptions.value(0x0B), 3);
    const int recommended = w.health().recommendedTimeoutMs();
    QVERIFY2(recommended >= 90 && recommended % 10 == 0, qPrintable(QString::number(recommended)));   // 60 ms × 1.5
    QVERIFY(w.L_Recommended->text().startsWith(QStringLiteral("Recommended Modbus master TimeOut: %1 ms").arg(recommended)));
    saveScreenshot(&w, QStringLiteral("link_health"));

    // Use This Time-out: written through the editor's checks, said.
    {
        BoxAnswerer boxes;
        QTest::mouseClick(w.Btn_UseTimeout, Qt::LeftButton);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.icons.value(0), QMessageBox::Information);
    }
    QCOMPARE(loadParameterFile(ws.ParGenFile).values.text(Par::TIME_OUT), QString::number(recommended));
    QVERIFY(!w.Btn_UseTimeout->isEnabled());

    // The chart and the capture saved where the user chose.
    QString target = dir.filePath(QStringLiteral("chart.png"));
    w.FileChooser = [&target](const QString &) { return target; };
    QTest::mouseClick(w.Btn_SaveChart, Qt::LeftButton);
    QVERIFY(readFile(target).startsWith("\x89PNG"));
    target = dir.filePath(QStringLiteral("capture.pcap"));
    QTest::mouseClick(w.Btn_SaveCapture, Qt::LeftButton);
    QVERIFY(readFile(target).startsWith(QByteArray::fromHex("d4c3b2a1")));

    twin.stop();
    serving.join();
}

QTEST_MAIN(TestLinkHealthWindow)
#include "tst_link_health_window.moc"
