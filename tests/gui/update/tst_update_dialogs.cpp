#include "PictureButton.h"
#include "SendRecord.h"
#include "SerialUpdate.h"
#include "TestSupport.h"
#include "UBootSer.h"
#include "UBootTCP.h"
#include "UBootUSB.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "UpdateTestSupport.h"
#include "WorkspaceLock.h"
#include "XmlDocs.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <QtTest>

namespace {

QPoint clientPos(QWidget *w, QWidget *dialog)
{
    return w->mapTo(dialog, QPoint(0, 0));
}

// Answers or stays silent as told. Requests come from the check's worker thread.
class FakePinger : public Pinger
{
public:
    EchoResult echo(quint32, const QByteArray &data, int) override
    {
        ++calls;
        QThread::msleep(uint(delayMs.load()));
        EchoResult r;
        if (answer) {
            r.status = EchoResult::Status::Answered;
            r.bytes = int(data.size());
        } else {
            r.status = EchoResult::Status::NoAnswer;
            QThread::msleep(20);
        }
        return r;
    }
    std::atomic<bool> answer = true;
    std::atomic<int> calls = 0;
    std::atomic<int> delayMs = 0;   // before each answer
};

QColor textColour(QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

// Answers the next message box with OK after keeping its text, icon and details, and
// a picture of it (details shown) when `shot` is given.
struct BoxSeen
{
    QString text;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
BoxSeen answerNextBox(const std::function<void()> &action, const QString &shot = QString(),
                      QMessageBox::StandardButton answer = QMessageBox::Ok)
{
    BoxSeen seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.text = box->text();
        seen.details = box->detailedText();
        seen.icon = box->icon();
        if (!shot.isEmpty()) {
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::ActionRole)
                    b->click();   // "Show Details..."
            QApplication::processEvents();
            saveScreenshot(box, shot);
        }
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->reject();
    });
    poll.start();
    action();
    // The updater's end, and the box, come from the event loop.
    if (!QTest::qWaitFor([&] { return !poll.isActive(); }, 30000))
        seen.text = QStringLiteral("(no message box came)");
    return seen;
}

// Checks the address the dialog shows with `pinger` (which finds the device) and goes on to page 2.
void passCheck(TFBootTCP *dlg, FakePinger &pinger)
{
    dlg->Ping = &pinger;
    dlg->PingTiming.budgetMs = 300;
    dlg->Btn_Ping->click();
    if (!QTest::qWaitFor([dlg] { return !dlg->checkRunning(); }, 5000))
        qWarning("the connection check did not end");
    dlg->Btn_Next->click();
}

// Opens the network dialog from the main window, passes the connection check and starts the update; false
// when the dialog never came.
bool updateThroughNetworkDialog(TFQuiltoreFirmWare *main, FakePinger &pinger)
{
    bool shown = false;
    onNextModal("TFBootTCP", [&shown, &pinger](QWidget *w) {
        auto *dlg = static_cast<TFBootTCP *>(w);
        shown = true;
        passCheck(dlg, pinger);
        dlg->LbButton4Click();
        dlg->reject();
    });
    main->Update_Device(1);
    return shown;
}

} // namespace

class TestUpdateDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void networkDialogWalkThrough();
    void updaterDocumentNamesWhatWasBuilt_data();
    void updaterDocumentNamesWhatWasBuilt();
    void busyConfigurationIsRefusedWithItsHolder();
    void portDialogWalkThrough_data();
    void portDialogWalkThrough();
    void mainWindowDispatch();
    void outcomesInTheWindows_data();
    void outcomesInTheWindows();
    void editAfterTheCheck();
    void nextAndEnterRunTheCheck_data();
    void nextAndEnterRunTheCheck();
    void missingFirmwareIsToldFirst();
    void backAndCancelOnPage2();
    void likelyMistakesAreAskedAboutFirst();

private:
    // Page 2 of the network dialog after a check of 127.0.0.1 that found the device.
    TFBootTCP *networkDialogOnPage2(FakePinger &pinger);
    // Start_Program returns at once; this waits until the updater has ended.
    void waitForUpdater() { QTRY_VERIFY_WITH_TIMEOUT(!m_main->updaterRunning(), 10000); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    Workspace m_ws;
    TFQuiltoreFirmWare *m_main = nullptr;
};

void TestUpdateDialogs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Blanks in the folders must reach the updaters unharmed.
    m_program = m_dir->filePath(QStringLiteral("Quiltor Program"));
    QVERIFY(QDir().mkpath(m_program + QStringLiteral("/PROJECTS/Plant A/bin")));
    m_ws = Workspace();
    m_main = new TFQuiltoreFirmWare(m_ws, m_program);
    m_main->StartProgramLimitMs = 5000;
    m_ws.Set_Active_Config(QStringLiteral("Plant A"));
    // What the updaters are told to write must exist: the firmware images and the bank files.
    QVERIFY(writeFirmwareImages(m_program));
    for (const char *bank : {"bank_A.bin", "bank_k.bin", "bank1.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        QVERIFY(writeFile(m_ws.ConfigFolder + QStringLiteral("/bin/") + QLatin1String(bank), "bank"));
}

void TestUpdateDialogs::cleanup()
{
    delete m_main;
    m_main = nullptr;
}

void TestUpdateDialogs::networkDialogWalkThrough()
{
    TFBootTCP *dlg = m_main->FBootTCP;
    FakePinger pinger;
    dlg->Ping = &pinger;
    dlg->PingTiming.budgetMs = 300;

    // Page 1, pre-filled from the remembered address.
    m_ws.LastIpAddress = QStringLiteral(" 127 . 0 .0. 1 ");
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QApplication::setActiveWindow(dlg);
    QCOMPARE(dlg->E_IP1->text(), QStringLiteral("127"));
    QCOMPARE(dlg->E_IP2->text(), QStringLiteral("0"));
    QCOMPARE(dlg->E_IP3->text(), QStringLiteral("0"));
    QCOMPARE(dlg->E_IP4->text(), QStringLiteral("1"));
    QCOMPARE(dlg->L_IP_Address->text(), Str(58) + QStringLiteral("VU42893"));
    QVERIFY(dlg->LPing->text().isEmpty());
    QCOMPARE(dlg->height(), 233);
    QVERIFY(dlg->width() >= 350);
    QCOMPARE(clientPos(dlg->L_IP_Address, dlg), QPoint(16, 75));
    QCOMPARE(clientPos(dlg->E_IP1, dlg), QPoint(35, 97));
    QCOMPARE(clientPos(dlg->E_IP4, dlg), QPoint(203, 97));
    QCOMPARE(clientPos(dlg->Label3, dlg), QPoint(139, 105));
    QCOMPARE(clientPos(dlg->L_Ping, dlg), QPoint(16, 136));
    QCOMPARE(clientPos(dlg->Btn_Ping, dlg), QPoint(35, 155));
    QCOMPARE(clientPos(dlg->LPing, dlg), QPoint(151, 163));
    QVERIFY(!dlg->CB_Firmware->isVisible() && !dlg->Btn_Update->isVisible());

    // "." in the first three fields moves on without being typed; the fourth takes it.
    dlg->E_IP1->setFocus();
    QTest::keyClick(dlg->E_IP1, '.');
    QCOMPARE(dlg->E_IP1->text(), QStringLiteral("127"));
    QCOMPARE(QApplication::focusWidget(), dlg->E_IP2);
    QTest::keyClick(dlg->E_IP3, '.');
    QCOMPARE(QApplication::focusWidget(), dlg->E_IP4);
    QTest::keyClick(dlg->E_IP4, Qt::Key_End);
    QTest::keyClick(dlg->E_IP4, '.');
    QCOMPARE(dlg->E_IP4->text(), QStringLiteral("1."));
    dlg->E_IP4->setText(QStringLiteral("1"));

    // A stored address that is not valid leaves the fields as they are.
    dlg->hide();
    m_ws.LastIpAddress = QStringLiteral("10.0.0.300");
    dlg->show();
    QCOMPARE(dlg->E_IP1->text(), QStringLiteral("127"));

    // During a check the three buttons are off and presses are not taken.
    BoxAnswerer boxes;
    auto ping = [dlg] {
        dlg->Btn_Ping->click();
        QTRY_VERIFY(!dlg->checkRunning());
    };
    dlg->Btn_Ping->click();
    QVERIFY(dlg->checkRunning());
    QCOMPARE((QList<bool> {dlg->Btn_Ping->isEnabled(), dlg->Btn_Next->isEnabled(), dlg->Btn_Cancel->isEnabled()}),
             (QList<bool> {false, false, false}));
    dlg->Btn_Cancel->click();
    dlg->Btn_Next->click();
    dlg->reject();
    dlg->close();
    QTRY_VERIFY(!dlg->checkRunning());
    QVERIFY(dlg->isVisible());
    QVERIFY(dlg->Btn_Ping->isVisible() && dlg->Btn_Ping->isEnabled() && dlg->Btn_Next->isEnabled());
    QCOMPARE(dlg->LPing->text(), Str(69));
    QCOMPARE(textColour(dlg->LPing), QColor(0, 128, 0));
    QVERIFY(dlg->Esegui_Ping);
    QCOMPARE(dlg->ping_, 1);
    QVERIFY(boxes.texts.isEmpty());

    // A silent host.
    pinger.answer = false;
    ping();
    QCOMPARE(dlg->LPing->text(), Str(70));
    QCOMPARE(textColour(dlg->LPing), QColor(255, 0, 0));
    QVERIFY(!dlg->Esegui_Ping);
    QCOMPARE(dlg->ping_, 2);
    saveScreenshot(dlg, QStringLiteral("boottcp_page1_not_found"));
    // Next checks again, and stays while nothing answers; the result says so, no box on top of it.
    pinger.calls = 0;
    dlg->Btn_Next->click();
    QTRY_VERIFY(!dlg->checkRunning());
    QVERIFY(pinger.calls.load() > 0);
    QCOMPARE(dlg->LPing->text(), Str(70));
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(dlg->Btn_Ping->isVisible());

    // Letters in a field: no request at all.
    dlg->E_IP3->setText(QStringLiteral("abc"));
    pinger.calls = 0;
    ping();
    QCOMPARE(dlg->LPing->text(), Str(71));
    QCOMPARE(textColour(dlg->LPing), QColor(255, 0, 0));
    QCOMPARE(pinger.calls.load(), 0);
    dlg->E_IP3->setText(QStringLiteral("0"));

    // The real echo client against this machine.
    dlg->Ping = nullptr;
    ping();
    if (dlg->LPing->text() == Str(71))
        QWARN(qPrintable(QStringLiteral("no ICMP socket here (%1): the check uses the fake pinger").arg(dlg->LPing->toolTip())));
    else
        QCOMPARE(dlg->LPing->text(), Str(69));
    dlg->Ping = &pinger;
    pinger.answer = true;
    ping();
    QCOMPARE(dlg->LPing->text(), Str(69));
    saveScreenshot(dlg, QStringLiteral("boottcp_page1"));

    // Next: page 2 and the address remembered.
    dlg->Btn_Next->click();
    QCOMPARE(m_ws.LastIpAddress, QStringLiteral("127.0.0.1"));
    QVERIFY(!dlg->Btn_Ping->isVisible() && !dlg->E_IP1->isVisible() && !dlg->Btn_Next->isVisible()
            && !dlg->LPing->isVisible());
    QVERIFY(dlg->Btn_Back->isVisible() && dlg->Btn_Cancel->isVisible());
    QCOMPARE(clientPos(dlg->L_Options, dlg), QPoint(16, 75));
    QCOMPARE(clientPos(dlg->CB_Firmware, dlg), QPoint(36, 96));
    QCOMPARE(clientPos(dlg->CB_Read_Firm, dlg), QPoint(56, 119));
    QCOMPARE(clientPos(dlg->CB_Conf, dlg), QPoint(36, 142));
    QCOMPARE(clientPos(dlg->CB_Read_Conf, dlg), QPoint(56, 165));
    QVERIFY(dlg->Btn_Update->isVisible());
    QCOMPARE(clientPos(dlg->Btn_Update, dlg).x(), 16);
    QVERIFY(clientPos(dlg->Btn_Update, dlg).y() >= 233 - 40);
    // Update, Back and Cancel side by side in the band, none over another.
    QVERIFY(dlg->Btn_Update->geometry().right() < dlg->Btn_Back->geometry().left());
    QVERIFY(dlg->Btn_Back->geometry().right() < dlg->Btn_Cancel->geometry().left());
    QVERIFY(dlg->Btn_Cancel->geometry().right() < dlg->width());
    saveScreenshot(dlg, QStringLiteral("boottcp_page2"));

    // Update: the document for what the boxes say, then the updater with no arguments.
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    dlg->CB_Firmware->setChecked(false);
    dlg->Btn_Update->click();
    waitForUpdater();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.last(), Str(StringId::UpdaterEndedCode0));   // the outcome, told
    QCOMPARE(boxes.icons.last(), QMessageBox::Information);
    bool ran = false;
    QCOMPARE(recordedArguments(updater, &ran), QStringList());
    QVERIFY(ran);
    const LoadedDocument seen = parseXmlDocument(readFile(updater + QStringLiteral(".seen.xml")));
    QCOMPARE(seen.status, LoadStatus::Ok);
    const QStringList flat = flattenDocument(seen.doc);
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.1")));
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/Operations/Operation[1]/Ope_FileName=")
                          + QDir::toNativeSeparators(m_ws.ConfigFolder + QStringLiteral("/bin/") + kUpdaterBankKName)));
    QCOMPARE(flat.filter(QRegularExpression(QStringLiteral("Ope_Bank_Type=1$"))).size(), 0);
    QTRY_VERIFY(!dlg->isVisible());   // done: the wizard closes once the outcome is read

    // A document that cannot be written: a message with the reason, and no updater.
    dlg->show();
    passCheck(dlg, pinger);
    QFile::remove(updater + QStringLiteral(".args"));
    const QString document = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.xml"));
    QVERIFY(QFile::remove(document));
    QVERIFY(writeFile(document + QStringLiteral("/in-the-way"), "x"));
    dlg->Btn_Update->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(dlg->Btn_Update->isVisible());   // not sent: stays on page 2
    QVERIFY(!m_main->updaterRunning());
    QVERIFY(boxes.texts.last().contains(QStringLiteral("Ethernet_Update.xml")));
    recordedArguments(updater, &ran);
    QVERIFY(!ran);

    // A new showing: page 1, no result, the boxes as left.
    dlg->hide();
    m_ws.LastIpAddress = QStringLiteral("192.168.2.205");
    dlg->show();
    QVERIFY(dlg->Btn_Ping->isVisible() && !dlg->CB_Firmware->isVisible());
    QVERIFY(dlg->LPing->text().isEmpty());
    QVERIFY(!dlg->Esegui_Ping);
    QCOMPARE(dlg->E_IP1->text(), QStringLiteral("192"));
    QCOMPARE(dlg->E_IP4->text(), QStringLiteral("205"));
    QVERIFY(!dlg->CB_Firmware->isChecked() && dlg->CB_Read_Firm->isChecked());
    // Reading the firmware back waits for firmware to send; its tick is kept.
    QVERIFY(!dlg->CB_Read_Firm->isEnabled());
    dlg->CB_Firmware->click();
    QVERIFY(dlg->CB_Read_Firm->isEnabled() && dlg->CB_Read_Firm->isChecked());
    dlg->hide();
}

void TestUpdateDialogs::updaterDocumentNamesWhatWasBuilt_data()
{
    addDeviceSelectRows();
}

// "Update via UDP" from the main window: the updater's document names exactly the bank
// files the build just wrote (bank_A.bin, which no updater operation takes, aside), in
// the form of the device they were built for.
void TestUpdateDialogs::updaterDocumentNamesWhatWasBuilt()
{
    QFETCH(QByteArray, parGen);
    QFETCH(bool, wifi);
    if (!parGen.isEmpty())
        QVERIFY(writeFile(m_ws.ParGenFile, parGen));
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    // Only what this build writes is in "bin".
    QVERIFY(QDir(m_ws.ConfigFolder + QStringLiteral("/bin")).removeRecursively());
    FakePinger pinger;
    m_ws.LastIpAddress = QStringLiteral("127.0.0.1");
    BoxAnswerer boxes;
    QVERIFY(updateThroughNetworkDialog(m_main, pinger));

    waitForUpdater();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.icons.value(0), QMessageBox::Information);
    const LoadedDocument seen = parseXmlDocument(readFile(updater + QStringLiteral(".seen.xml")));
    QCOMPARE(seen.status, LoadStatus::Ok);
    const QString bin = QDir::toNativeSeparators(m_ws.ConfigFolder + QStringLiteral("/bin/"));
    QStringList named;
    for (const QString &line : flattenDocument(seen.doc).filter(QStringLiteral("/Ope_FileName=") + bin))
        named << line.section(QLatin1Char('='), 1).mid(bin.size());
    named.sort();
    QStringList written = QDir(m_ws.ConfigFolder + QStringLiteral("/bin")).entryList(QDir::Files, QDir::Name);
    written.removeAll(QStringLiteral("bank_A.bin"));
    written.replaceInStrings(QStringLiteral("bank_k.bin"), QLatin1String(kUpdaterBankKName));
    written.sort();
    QCOMPARE(named, written);
    QCOMPARE(seen.doc.documentElement().firstChildElement(QStringLiteral("ESP32")).isNull(), wifi);
}

// While quiltor-cli sends this configuration from this program folder, the window's update
// step and update button refuse, naming the process; afterwards they work again.
void TestUpdateDialogs::busyConfigurationIsRefusedWithItsHolder()
{
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    const QString started = updater + QStringLiteral(".args");   // written as it starts
    QVERIFY(writeStandInUpdater(updater, "sleep 10000"));
    QProcess cli;
    cli.start(cliPath(), {QStringLiteral("update"), m_ws.ConfigFolder, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--skip-ping"), QStringLiteral("--program-folder"), m_program});
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 30000);
    auto holder = [&](int text, const QString &folder) {
        return Str(text).arg(QDir::toNativeSeparators(folder), QStringLiteral("quiltor-cli")).arg(cli.processId())
            .arg(lockHostName());
    };

    BoxAnswerer boxes;
    bool shown = false;
    onNextModal("TFBootTCP", [&shown](QWidget *w) {
        shown = true;
        static_cast<QDialog *>(w)->reject();
    }, 500);
    m_main->Update_Device(1);
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(holder(StringId::ConfigurationBeingBuiltSent, m_ws.ConfigFolder)), qPrintable(boxes.texts.at(0)));
    QVERIFY(boxes.texts.at(0).contains(Str(StringId::TryAgainWhenFinished)));
    QTest::qWait(700);   // the watch for a dialog that must not come runs out
    QVERIFY(!shown);

    FakePinger pinger;
    TFBootTCP *dlg = networkDialogOnPage2(pinger);
    dlg->LbButton4Click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.at(1).contains(holder(StringId::UpdaterUseProcess, m_program)), qPrintable(boxes.texts.at(1)));
    dlg->hide();

    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(writeRecordingUpdater(updater));
    QVERIFY(updateThroughNetworkDialog(m_main, pinger));
    waitForUpdater();
    bool ran = false;
    recordedArguments(updater, &ran);
    QVERIFY2(ran, qPrintable(boxes.texts.join(QLatin1Char('\n'))));
    QTRY_COMPARE(boxes.texts.size(), 3);
    QCOMPARE(boxes.texts.last(), Str(StringId::UpdaterEndedCode0));   // the outcome of the send
}

void TestUpdateDialogs::portDialogWalkThrough_data()
{
    QTest::addColumn<bool>("usb");
    QTest::newRow("serial") << false;
    QTest::newRow("usb") << true;
}

void TestUpdateDialogs::portDialogWalkThrough()
{
    QFETCH(bool, usb);
    TFBootPort *dlg = usb ? static_cast<TFBootPort *>(m_main->FBootUSB) : m_main->FBootSer;
    const QString shotName = usb ? QStringLiteral("bootusb") : QStringLiteral("bootser");
    QList<SerialPortEntry> ports;
    dlg->PortLister = [&ports] { return ports; };
    QCOMPARE(dlg->windowTitle(), Str(usb ? 227 : 73));

    // No port: the error, and page 1 stays.
    BoxAnswerer boxes;
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(dlg->CB_Com->count(), 0);
    dlg->Btn_Next->click();
    QTRY_COMPARE(boxes.texts, QStringList {Str(usb ? 243 : 224)});
    QVERIFY(dlg->CB_Com->isVisible() && !dlg->L_Options->isVisible());

    // Refreshing selects the first port of the new list, not the one selected before.
    ports = {{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")},
             {QStringLiteral("ttyUSB1"), QStringLiteral("/dev/ttyUSB1")}};
    dlg->Btn_COM_List->click();
    QCOMPARE(dlg->CB_Com->count(), 2);
    dlg->CB_Com->setCurrentIndex(1);
    ports.prepend({QStringLiteral("ttyACM0"), QStringLiteral("/dev/ttyACM0")});
    dlg->Btn_COM_List->click();
    QCOMPARE(dlg->CB_Com->count(), 3);
    QCOMPARE(dlg->CB_Com->currentText(), QStringLiteral("ttyACM0"));
    QCOMPARE(dlg->Btn_COM_List->toolTip(), Str(usb ? 234 : 80));

    QCOMPARE(dlg->height(), 233);
    QVERIFY(dlg->width() >= 350);
    QCOMPARE(clientPos(dlg->L_Steps[0], dlg), QPoint(16, 75));
    QCOMPARE(clientPos(dlg->L_Steps[1], dlg), QPoint(36, 93));
    QCOMPARE(clientPos(dlg->L_Steps[2], dlg), QPoint(36, 112));
    QCOMPARE(clientPos(dlg->L_Steps[3], dlg), QPoint(36, 131));
    QCOMPARE(clientPos(dlg->L_Steps[4], dlg), QPoint(36, 176));
    QCOMPARE(clientPos(dlg->CB_Com, dlg), QPoint(54, 151));
    QCOMPARE(clientPos(dlg->Btn_COM_List, dlg), QPoint(209, 148));
    saveScreenshot(dlg, shotName + QStringLiteral("_page1"));

    dlg->Btn_Next->click();
    for (QWidget *w : dlg->L_Steps)
        QVERIFY(!w->isVisible());
    QVERIFY(!dlg->CB_Com->isVisible() && !dlg->Btn_COM_List->isVisible() && !dlg->Btn_Next->isVisible());
    QVERIFY(dlg->Btn_Back->isVisible() && dlg->Btn_Cancel->isVisible());
    QCOMPARE(clientPos(dlg->L_Options, dlg), QPoint(16, 75));
    QCOMPARE(clientPos(dlg->CB_Firmware, dlg), QPoint(36, 96));
    QCOMPARE(clientPos(dlg->CB_Read_Firm, dlg), QPoint(56, 119));
    QCOMPARE(clientPos(dlg->CB_Conf, dlg), QPoint(36, 142));
    QCOMPARE(clientPos(dlg->CB_Read_Conf, dlg), QPoint(56, 165));
    QVERIFY(dlg->Btn_Update->isVisible());
    QCOMPARE(clientPos(dlg->Btn_Update, dlg).x(), 16);
    saveScreenshot(dlg, shotName + QStringLiteral("_page2"));

    // Update: the updater of this dialog, with the port's device path and the pieces of the command line.
    const QString updater = QDir(m_program).filePath(usb ? QStringLiteral("USB_42895_Update.exe")
                                                         : QStringLiteral("Ser_42893_Update.exe"));
#ifdef Q_OS_WIN
    // Windows: one command line, handed over unchanged; the recorder keeps the raw line it was given.
    QFile::remove(updater);
    QVERIFY(QFile::copy(QStringLiteral(QUILTOR_BIN_DIR "/quiltor_cmdline_recorder.exe"), updater));
#else
    QVERIFY(writeRecordingUpdater(updater));
#endif
    dlg->CB_Firmware->setChecked(false);   // its read-back box stays checked
    dlg->Btn_UpdateClick();
    waitForUpdater();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.last(), Str(StringId::UpdaterEndedCode0));
#ifdef Q_OS_WIN
    const QString raw = QString::fromUtf8(readFile(updater + QStringLiteral(".cmdline"))).section(QLatin1Char('\n'), 0, 0);
    const QString line = serialCommandLine(QStringLiteral("/dev/ttyACM0"), {false, true, true, true},
                                           m_ws.MasterFolder, m_ws.ConfigFolder);
    QVERIFY2(raw.endsWith(QLatin1Char(' ') + line), qPrintable(raw));
    QVERIFY(line.endsWith(QStringLiteral("\\bin\\\"")));
#else
    bool ran = false;
    const QStringList args = recordedArguments(updater, &ran);
    QVERIFY(ran);
    QCOMPARE(args, (QStringList {QStringLiteral("/dev/ttyACM0"), QStringLiteral("NO"), QStringLiteral("FR"),
                                 QStringLiteral("PW"), QStringLiteral("PR"), m_ws.MasterFolder,
                                 m_ws.ConfigFolder + QStringLiteral("/bin/")}));
#endif
    QVERIFY(m_ws.MasterFolder.contains(QLatin1Char(' ')) && m_ws.ConfigFolder.contains(QLatin1Char(' ')));
    QTRY_VERIFY(!dlg->isVisible());   // sent: the wizard closed after the outcome
    // The record names the port and keeps the command line.
    const SendRecordSummary sent = listSendRecords(m_ws.ConfigFolder).value(0);
    QCOMPARE(sent.via, usb ? QStringLiteral("usb") : QStringLiteral("serial"));
    QCOMPARE(sent.target, QStringLiteral("/dev/ttyACM0"));
    QVERIFY(sent.commandLine.startsWith(QStringLiteral("/dev/ttyACM0 NO FR PW PR ")));
    QCOMPARE(sent.bankFiles.size(), 5);

    // A new showing: page 1 with a fresh scan, the boxes as left.
    dlg->hide();
    ports = {{QStringLiteral("ttyUSB4"), QStringLiteral("/dev/ttyUSB4")}};
    dlg->show();
    QVERIFY(dlg->CB_Com->isVisible() && !dlg->Btn_Update->isVisible());
    QCOMPARE(dlg->CB_Com->currentText(), QStringLiteral("ttyUSB4"));
    QVERIFY(!dlg->CB_Firmware->isChecked() && dlg->CB_Read_Firm->isChecked());
    dlg->hide();
}

void TestUpdateDialogs::mainWindowDispatch()
{
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    QVERIFY(!m_main->Btn_CreateBin_Serial->isVisible());
    QVERIFY(!m_main->Btn_CreateBin_USB->isVisible());
    m_main->FBootSer->PortLister = [] { return QList<SerialPortEntry>(); };
    m_main->FBootUSB->PortLister = [] { return QList<SerialPortEntry>(); };

    struct Step
    {
        TLbButton *button;
        const char *dialog;
    };
    for (const Step &s : {Step {m_main->Btn_CreateBin_UDP, "TFBootTCP"}, Step {m_main->Btn_CreateBin_Serial, "TFBootSer"},
                          Step {m_main->Btn_CreateBin_USB, "TFBootUSB"}}) {
        QString opened;
        onNextModal(s.dialog, [&opened](QWidget *w) {
            opened = QString::fromLatin1(w->metaObject()->className());
            static_cast<QDialog *>(w)->reject();
        });
        m_main->Btn_Click(s.button);
        QCOMPARE(opened, QString::fromLatin1(s.dialog));
    }
}

TFBootTCP *TestUpdateDialogs::networkDialogOnPage2(FakePinger &pinger)
{
    TFBootTCP *dlg = m_main->FBootTCP;
    m_ws.LastIpAddress = QStringLiteral("127.0.0.1");
    dlg->show();
    passCheck(dlg, pinger);
    return dlg;
}

void TestUpdateDialogs::outcomesInTheWindows_data()
{
    QTest::addColumn<QByteArray>("steps");    // of the stand-in updater; empty: no updater at all
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("printed");     // in the box's details and in the record
    QTest::newRow("code 0") << QByteArray("out all written\nexit 0") << "succeeded" << int(QMessageBox::Information)
                            << "all written\n";
    QTest::newRow("code 3") << QByteArray("err no answer from the device\nexit 3") << "exit-code"
                            << int(QMessageBox::Critical) << "no answer from the device\n";
    QTest::newRow("crashed") << QByteArray("out going down\ncrash") << "crashed" << int(QMessageBox::Critical)
                             << "going down\n";
    QTest::newRow("still running") << QByteArray("pid\nout started\nsleep 30000")
                                   << "still-running" << int(QMessageBox::Warning) << "started\n";
    QTest::newRow("not found") << QByteArray() << "not-found" << int(QMessageBox::Critical) << "";
    // Here the bytes of a file that is no program at all.
    QTest::newRow("not started") << QByteArray("not a program") << "not-started" << int(QMessageBox::Critical) << "";
}

void TestUpdateDialogs::outcomesInTheWindows()
{
    QFETCH(QByteArray, steps);
    QFETCH(QString, outcome);
    QFETCH(int, icon);
    QFETCH(QString, printed);
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    if (outcome == QLatin1String("not-started"))
        QVERIFY(writeFile(updater, steps));   // not executable
    else if (!steps.isEmpty())
        QVERIFY(writeStandInUpdater(updater, steps));
    m_main->StartProgramLimitMs = 1000;
    FakePinger pinger;
    TFBootTCP *dlg = networkDialogOnPage2(pinger);
    QVERIFY(dlg->Btn_Update->isVisible());

    const BoxSeen told = answerNextBox([&] { dlg->Btn_Update->click(); },
                                       QStringLiteral("send_outcome_") + QString(QTest::currentDataTag()).replace(' ', '_'));
    const QString shown = QDir::toNativeSeparators(updater);
    const QString expected = outcome == QLatin1String("succeeded")       ? Str(StringId::UpdaterEndedCode0)
                           : outcome == QLatin1String("exit-code")       ? Str(StringId::UpdaterEndedCodeUpdate).arg(3)
                           : outcome == QLatin1String("crashed")         ? Str(StringId::UpdaterEndedAbnormallyCrashed)
                           : outcome == QLatin1String("still-running")   ? Str(StringId::UpdaterStillRunningAfter).arg(1)
                           : outcome == QLatin1String("not-found")       ? Str(StringId::UpdaterNotFoundLooked).arg(shown)
                                                                         : Str(StringId::UpdaterCouldNotStarted).arg(shown, QString());
    QVERIFY2(told.text.startsWith(expected), qPrintable(told.text));
    QCOMPARE(int(told.icon), icon);
    // What the updater printed is one click away when it did not succeed.
    if (outcome == QLatin1String("succeeded") || printed.isEmpty())
        QVERIFY(told.details.isEmpty());
    else
        QVERIFY2(told.details.contains(printed.trimmed()), qPrintable(told.details));
    // A send that succeeded closes the wizard; any other outcome leaves it on page 2 for another try.
    if (outcome == QLatin1String("succeeded"))
        QTRY_VERIFY(!dlg->isVisible());
    else
        QVERIFY(dlg->isVisible() && dlg->Btn_Update->isVisible());

    // The send from the windows left its record, with the same words.
    const QList<SendRecordSummary> records = listSendRecords(m_ws.ConfigFolder);
    QCOMPARE(records.size(), 1);
    QCOMPARE(sendOutcomeKey(records[0].outcome), outcome);
    QCOMPARE(records[0].message, told.text);
    QCOMPARE(records[0].origin, QStringLiteral("windows"));
    QCOMPARE(records[0].target, QStringLiteral("127.0.0.1"));
    QCOMPARE(QString::fromUtf8(readSendRecordOutput(records[0].folder)), printed);
    QVERIFY(QFileInfo(records[0].folder + QStringLiteral("/Ethernet_Update.xml")).isFile());

    const QString pidFile = updater + QStringLiteral(".pid");
    if (QFileInfo::exists(pidFile)) {
        const qint64 pid = readFile(pidFile).trimmed().toLongLong();
        QVERIFY(processRunning(pid));   // left running, as the wait promises
        endProcess(pid);
    }
    dlg->hide();
}

void TestUpdateDialogs::editAfterTheCheck()
{
    TFBootTCP *dlg = m_main->FBootTCP;
    FakePinger pinger;
    dlg->Ping = &pinger;
    dlg->PingTiming.budgetMs = 300;
    m_ws.LastIpAddress = QStringLiteral("127.0.0.1");
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));

    // While the check runs, the address it checks cannot change.
    pinger.delayMs = 100;
    dlg->Btn_Ping->click();
    QVERIFY(dlg->checkRunning());
    for (QLineEdit *e : {dlg->E_IP1, dlg->E_IP2, dlg->E_IP3, dlg->E_IP4})
        QVERIFY(!e->isEnabled());
    QTest::keyClicks(dlg->E_IP4, QStringLiteral("9"));
    QTRY_VERIFY(!dlg->checkRunning());
    QCOMPARE(dlg->E_IP4->text(), QStringLiteral("1"));
    QVERIFY(dlg->Esegui_Ping);
    QCOMPARE(dlg->checkedAddress(), QStringLiteral("127.0.0.1"));
    pinger.delayMs = 0;

    // Typing in a field afterwards undoes the check: Next no longer goes on.
    dlg->E_IP4->setFocus();
    dlg->E_IP4->selectAll();
    QTest::keyClicks(dlg->E_IP4, QStringLiteral("99"));
    QVERIFY(!dlg->Esegui_Ping);
    QVERIFY(dlg->LPing->text().isEmpty());
    {
        // Next checks the new address first; nothing answers there, so it stays.
        BoxAnswerer boxes;
        pinger.answer = false;
        dlg->Btn_Next->click();
        QTRY_VERIFY(!dlg->checkRunning());
        QCOMPARE(dlg->LPing->text(), Str(70));
        QVERIFY(boxes.texts.isEmpty());
        pinger.answer = true;
    }
    QVERIFY(dlg->E_IP1->isVisible() && !dlg->Btn_Update->isVisible());
    QCOMPARE(m_ws.LastIpAddress, QStringLiteral("127.0.0.1"));

    // The address handed over is the one checked, in canonical form.
    dlg->E_IP4->setText(QStringLiteral("010"));
    dlg->Btn_Ping->click();
    QTRY_VERIFY(!dlg->checkRunning());
    QCOMPARE(dlg->checkedAddress(), QStringLiteral("127.0.0.10"));
    dlg->Btn_Next->click();
    QCOMPARE(m_ws.LastIpAddress, QStringLiteral("127.0.0.10"));
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    answerNextBox([&] { dlg->Btn_Update->click(); });
    const LoadedDocument seen = parseXmlDocument(readFile(updater + QStringLiteral(".seen.xml")));
    QVERIFY(flattenDocument(seen.doc).contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.10")));
    dlg->hide();
}

void TestUpdateDialogs::nextAndEnterRunTheCheck_data()
{
    QTest::addColumn<bool>("enter");      // Enter in the last field; otherwise a click on Next
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("page2");
    QTest::newRow("Next, device answers") << false << true << true;
    QTest::newRow("Next, silent") << false << false << false;
    QTest::newRow("Enter, device answers") << true << true << false;
    QTest::newRow("Enter, silent") << true << false << false;
}

// Next and Enter in the address do not need Ping pressed first: both check the address typed.
void TestUpdateDialogs::nextAndEnterRunTheCheck()
{
    QFETCH(bool, enter);
    QFETCH(bool, answers);
    QFETCH(bool, page2);
    TFBootTCP *dlg = m_main->FBootTCP;
    FakePinger pinger;
    pinger.answer = answers;
    dlg->Ping = &pinger;
    dlg->PingTiming.budgetMs = 300;
    m_ws.LastIpAddress = QStringLiteral("127.0.0.1");
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QApplication::setActiveWindow(dlg);
    BoxAnswerer boxes;
    if (enter)
        QTest::keyClick(dlg->E_IP4, Qt::Key_Return);
    else
        QTest::mouseClick(dlg->Btn_Next, Qt::LeftButton);
    QTRY_VERIFY(pinger.calls.load() > 0);
    QTRY_VERIFY(!dlg->checkRunning());
    QCOMPARE(dlg->LPing->text(), Str(answers ? 69 : 70));
    QCOMPARE(dlg->Esegui_Ping, answers);
    QCOMPARE(dlg->Btn_Update->isVisible(), page2);
    QCOMPARE(dlg->E_IP1->isVisible(), !page2);
    QVERIFY(boxes.texts.isEmpty());   // the result is on the page, no box on top of it
    dlg->hide();
}

void TestUpdateDialogs::missingFirmwareIsToldFirst()
{
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    const QString image = QDir(m_ws.MasterFolder).filePath(QStringLiteral("Sim42893_ESP32.sim"));
    QVERIFY(QFile::remove(image));
    FakePinger pinger;
    TFBootTCP *dlg = networkDialogOnPage2(pinger);
    const BoxSeen told = answerNextBox([&] { dlg->Btn_Update->click(); }, QStringLiteral("send_missing_firmware"));
    QCOMPARE(told.text, Str(StringId::UpdateNotStartedFiles).arg(QLatin1Char('"') + QDir::toNativeSeparators(image) + QLatin1Char('"'),
                                     QDir::toNativeSeparators(m_ws.MasterFolder), Str(64)));
    QCOMPARE(told.icon, QMessageBox::Critical);
    bool ran = true;
    recordedArguments(updater, &ran);
    QVERIFY(!ran);
    QVERIFY(listSendRecords(m_ws.ConfigFolder).isEmpty());

    // The configuration alone needs no firmware image.
    dlg->CB_Firmware->setChecked(false);
    answerNextBox([&] { dlg->Btn_Update->click(); });
    recordedArguments(updater, &ran);
    QVERIFY(ran);
    dlg->hide();
}

// What lint finds in the configuration is put before the user, as a question whose default is
// No, before anything goes to the gateway: No starts nothing and records nothing, Yes sends.
void TestUpdateDialogs::likelyMistakesAreAskedAboutFirst()
{
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    QVERIFY(writeFile(m_ws.ParGenFile,
                      "<General_Parameter><TCP_SUB2>0</TCP_SUB2></General_Parameter><!--SW_VERSION = 2.711-->"));
    FakePinger pinger;
    TFBootTCP *dlg = networkDialogOnPage2(pinger);
    const BoxSeen asked
        = answerNextBox([&] { dlg->Btn_Update->click(); }, QStringLiteral("send_findings"), QMessageBox::No);
    QVERIFY2(asked.text.contains(QStringLiteral("ParGen.xml: Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous.")),
             qPrintable(asked.text));
    QVERIFY(asked.text.endsWith(Str(StringId::SendAnyway)));
    QCOMPARE(asked.icon, QMessageBox::Question);
    QTest::qWait(300);   // a box that must not follow the No
    QVERIFY(!QApplication::activeModalWidget() || !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
    bool ran = true;
    recordedArguments(updater, &ran);
    QVERIFY(!ran);
    QVERIFY(listSendRecords(m_ws.ConfigFolder).isEmpty());

    answerNextBox([&] { dlg->Btn_Update->click(); }, QString(), QMessageBox::Yes);
    answerNextBox([] {});   // the outcome
    recordedArguments(updater, &ran);
    QVERIFY(ran);
    QCOMPARE(listSendRecords(m_ws.ConfigFolder).size(), 1);
    dlg->hide();
}

void TestUpdateDialogs::backAndCancelOnPage2()
{
    FakePinger pinger;
    TFBootTCP *dlg = networkDialogOnPage2(pinger);
    QVERIFY(dlg->Btn_Back->isVisible() && dlg->Btn_Cancel->isVisible() && !dlg->Btn_Next->isVisible());
    dlg->Btn_Back->click();
    QVERIFY(dlg->E_IP1->isVisible() && dlg->Btn_Next->isVisible() && !dlg->Btn_Back->isVisible()
            && !dlg->Btn_Update->isVisible());
    QCOMPARE(dlg->LPing->text(), Str(69));   // the check still stands for the unchanged address
    dlg->Btn_Next->click();
    QVERIFY(dlg->Btn_Update->isVisible());
    dlg->Btn_Cancel->click();
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));

    // The serial dialog's page 2 has both too.
    TFBootPort *port = m_main->FBootSer;
    port->PortLister = [] { return QList<SerialPortEntry> {{QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")}}; };
    port->show();
    port->Btn_Next->click();
    QVERIFY(port->Btn_Back->isVisible() && port->Btn_Cancel->isVisible());
    port->Btn_Back->click();
    QVERIFY(port->CB_Com->isVisible() && port->Btn_Next->isVisible());
    port->Btn_Cancel->click();
    QVERIFY(!port->isVisible());
}

QTEST_MAIN(TestUpdateDialogs)
#include "tst_update_dialogs.moc"
