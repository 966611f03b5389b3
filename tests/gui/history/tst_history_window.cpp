// The History window: opened from the main window's sixth step, the sends newest first,
// what changed against the send before and against the configuration now, and a restore
// that can itself be undone.
#include "EnabledFunctions.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "UHistory.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QHelpEvent>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>

namespace {

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QString &f : src.entryList(QDir::Files))
        QVERIFY(QFile::copy(src.filePath(f), QDir(to).filePath(f)));
}

void edit(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray bytes = readFile(path);
    QVERIFY2(bytes.contains(from), from.constData());
    bytes.replace(from, to);
    QVERIFY(writeFile(path, bytes));
}

// A send of the configuration as it stands, ended with `exitCode`.
QString recordSend(const QString &config, int exitCode)
{
    SendRecorder recorder(config, QStringLiteral("network"), QStringLiteral("windows"));
    recorder.record().target = QStringLiteral("127.0.0.1");
    recorder.snapshot({});
    LaunchResult r;
    r.outcome = LaunchResult::Outcome::Finished;
    r.exitCode = exitCode;
    QString error;
    if (!recorder.finish(r, QStringLiteral("/nowhere/Ethernet_Update.exe"), 150000, kDefaultSendRecordsKept, &error))
        qWarning() << error;
    QTest::qWait(5);   // the next record gets a later time
    return recorder.recordFolder();
}

QString functionCaption(int code)
{
    return Str(EnabledFunctions::captionString(EnabledFunctions::rowOf(code))).trimmed();
}

} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sendsChangesAndRestore();
};

void TestHistoryWindow::initTestCase()
{
    Load_Default_Strings();
}

void TestHistoryWindow::sendsChangesAndRestore()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare main(ws, dir.path());
    const QString config = ws.ProjectsFolder + QStringLiteral("/Plant A");
    copyFolder(QStringLiteral(QUILTOR_FIXTURES "/history/base"), config);
    ws.Set_Active_Config(QStringLiteral("Plant A"));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.Btn_History->isVisible());

    // Sent once as the fixture stands; then a new port and a row less, sent again and failed;
    // then function 16 switched off without sending.
    const QString first = recordSend(config, 0);
    const QByteArray parGenFirst = readFile(config + QStringLiteral("/ParGen.xml"));
    edit(config + QStringLiteral("/ParGen.xml"), "<TCP_PORT>502<", "<TCP_PORT>5020<");
    edit(config + QStringLiteral("/ParGen.xml"), "<MODE>1<", "<MODE>0<");
    edit(config + QStringLiteral("/var.xml"),
         "<row DATA_TYPE=\"1\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"200\" RTU_ADD_DEV=\"2\" RTU_ADDRESS=\"0\" N_POINT=\"16\" "
         "MNEMONIC=\"valves\"/>",
         "");
    recordSend(config, 3);
    edit(config + QStringLiteral("/EnableFunctions.xml"), "\"16\" Enabled=\"Y\"", "\"16\" Enabled=\"N\"");
    const QByteArray functionsNow = readFile(config + QStringLiteral("/EnableFunctions.xml"));
    main.Check_Conf_En_Translate_Table();
    QVERIFY(!ws.TranslateTableEnabled);

    bool checked = false;
    onNextModal("TFHistory", [&](QWidget *w) {
        auto *h = static_cast<TFHistory *>(w);
        QTreeWidget *list = h->LV_Sends;
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("127.0.0.1 (%1)").arg(Str(StringId::Network)));
        QCOMPARE(list->topLevelItem(0)->text(2), Str(StringId::EndedCode).arg(3));   // newest first
        QCOMPARE(list->topLevelItem(1)->text(2), Str(StringId::Succeeded));

        // The failed send against the one before it: the port and the row, nothing else.
        const QString before = h->M_Before->toPlainText();
        // Named as the editor names them, lists by their entries; a line's tooltip names the document's element.
        const QString portLine = QStringLiteral("  Modbus TCP Slave › Port: ") + Str(StringId::Entry).arg("\"502\"", "\"5020\"");
        QVERIFY2(before.contains(portLine + QLatin1Char('\n')), qPrintable(before));
        QVERIFY2(before.contains(QStringLiteral("  Operation Mode: \"NAT Mode\"")), qPrintable(before));
        {
            QTextCursor at(h->M_Before->document()->findBlockByNumber(int(before.left(before.indexOf(portLine)).count('\n'))));
            const QPoint point = h->M_Before->cursorRect(at).center() + QPoint(20, 0);
            QHelpEvent hover(QEvent::ToolTip, point, h->M_Before->viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(h->M_Before->viewport(), &hover);
            QTRY_COMPARE(QToolTip::text(), QStringLiteral("TCP_PORT: ") + Str(StringId::Entry).arg("\"502\"", "\"5020\""));
            QToolTip::hideText();
        }
        QVERIFY(before.contains(Str(StringId::RowRemoved).arg(2).arg(QString())));
        QVERIFY(!before.contains(Str(StringId::EnabledFunctions)));
        // Against the configuration now: only the function switched off since.
        const QString now = h->M_Now->toPlainText();
        QCOMPARE(now.trimmed(), Str(StringId::EnabledFunctions) + QStringLiteral("\n  ") + Str(StringId::SwitchedOff).arg(functionCaption(16)));
        QVERIFY(h->M_Output->toPlainText().startsWith(Str(StringId::UpdaterEndedCodeUpdate).arg(3)));
        saveScreenshot(h, QStringLiteral("history_window"));

        list->setCurrentItem(list->topLevelItem(1));
        QCOMPARE(h->M_Before->toPlainText(), Str(StringId::OldestSendKeptNone));

        // Restore the first send, after a confirmation.
        {
            BoxAnswerer boxes;
            boxes.queue({QMessageBox::Yes, QMessageBox::Ok});
            h->Btn_Restore->click();
            QCOMPARE(boxes.icons, (QList<QMessageBox::Icon> {QMessageBox::Question, QMessageBox::Information}));
        }
        QCOMPARE(readFile(config + QStringLiteral("/ParGen.xml")), parGenFirst);
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(0)->text(2), Str(StringId::KeptBeforeRestore));
        QCOMPARE(h->records().value(list->indexOfTopLevelItem(list->currentItem())).folder, first);
        QCOMPARE(h->M_Now->toPlainText(), Str(StringId::NoDifferences));

        // Restoring the record the restore left undoes it.
        list->setCurrentItem(list->topLevelItem(0));
        {
            BoxAnswerer boxes;
            boxes.queue({QMessageBox::Yes, QMessageBox::Ok});
            h->Btn_Restore->click();
        }
        QCOMPARE(readFile(config + QStringLiteral("/EnableFunctions.xml")), functionsNow);
        QVERIFY(readFile(config + QStringLiteral("/ParGen.xml")).contains("<TCP_PORT>5020<"));

        // Back to the first send once more, so the main window sees its mode again.
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        {
            BoxAnswerer boxes;
            boxes.queue({QMessageBox::Yes, QMessageBox::Ok});
            h->Btn_Restore->click();
        }
        checked = true;
        h->Btn_Close->click();
    });
    main.Btn_Click(main.Btn_History);
    QVERIFY(checked);
    QVERIFY(ws.TranslateTableEnabled);   // MODE 1 came back with the first send's documents
    QVERIFY(main.Btn_TranslateTable->isEnabled());
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
