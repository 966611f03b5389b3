#include "PictureButton.h"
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
};

QColor textColour(QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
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

private:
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
    QCOMPARE(dlg->size(), QSize(350, 233));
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
    dlg->Btn_Next->click();
    QTRY_COMPARE(boxes.texts, QStringList {Str(72)});
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon> {QMessageBox::Critical});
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
            && !dlg->Btn_Cancel->isVisible() && !dlg->LPing->isVisible());
    QCOMPARE(clientPos(dlg->L_Options, dlg), QPoint(16, 75));
    QCOMPARE(clientPos(dlg->CB_Firmware, dlg), QPoint(36, 96));
    QCOMPARE(clientPos(dlg->CB_Read_Firm, dlg), QPoint(56, 119));
    QCOMPARE(clientPos(dlg->CB_Conf, dlg), QPoint(36, 142));
    QCOMPARE(clientPos(dlg->CB_Read_Conf, dlg), QPoint(56, 165));
    QVERIFY(dlg->Btn_Update->isVisible());
    QCOMPARE(clientPos(dlg->Btn_Update, dlg).x(), 16);
    QVERIFY(clientPos(dlg->Btn_Update, dlg).y() >= 233 - 40);
    saveScreenshot(dlg, QStringLiteral("boottcp_page2"));

    // Update: the document for what the boxes say, then the updater with no arguments.
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updater));
    dlg->CB_Firmware->setChecked(false);
    dlg->Btn_Update->click();
    waitForUpdater();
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
    QVERIFY(dlg->Btn_Update->isVisible());   // stays on page 2
    QVERIFY(boxes.texts.size() == 1);

    // A document that cannot be written: a message with the reason, and no updater.
    QFile::remove(updater + QStringLiteral(".args"));
    const QString document = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.xml"));
    QVERIFY(QFile::remove(document));
    QVERIFY(writeFile(document + QStringLiteral("/in-the-way"), "x"));
    dlg->Btn_Update->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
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
    QTest::addColumn<QByteArray>("parGen");   // empty: no parameter document
    QTest::addColumn<bool>("wifi");
    auto select = [](const QByteArray &value) {
        return "<General_Parameter><Device_Select>" + value + "</Device_Select></General_Parameter>";
    };
    QTest::newRow("no parameter document") << QByteArray() << false;
    QTest::newRow("0") << select("0") << false;
    QTest::newRow("1") << select("1") << true;
    QTest::newRow("2") << select("2") << true;
    QTest::newRow("3") << select("3") << true;
    QTest::newRow("-1") << select("-1") << false;
    QTest::newRow("root of another name") << QByteArray("<Params><Device_Select>1</Device_Select></Params>") << false;
    QTest::newRow("declaration before the root") << "<?xml version=\"1.0\"?>\n" + select("1") << true;
    QTest::newRow("comment inside the value") << select("1<!--c-->") << false;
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
    bool shown = false;
    onNextModal("TFBootTCP", [&shown](QWidget *w) {
        auto *dlg = static_cast<TFBootTCP *>(w);
        shown = true;
        dlg->LbButton4Click();
        dlg->reject();
    });
    m_main->Update_Device(1);
    QVERIFY(shown);

    waitForUpdater();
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
    QVERIFY2(boxes.texts.at(0).contains(holder(765, m_ws.ConfigFolder)), qPrintable(boxes.texts.at(0)));
    QVERIFY(boxes.texts.at(0).contains(Str(767)));
    QTest::qWait(700);   // the watch for a dialog that must not come runs out
    QVERIFY(!shown);

    m_main->FBootTCP->LbButton4Click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.at(1).contains(holder(766, m_program)), qPrintable(boxes.texts.at(1)));

    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QVERIFY(writeRecordingUpdater(updater));
    onNextModal("TFBootTCP", [&shown](QWidget *w) {
        shown = true;
        static_cast<TFBootTCP *>(w)->LbButton4Click();
        static_cast<QDialog *>(w)->reject();
    });
    m_main->Update_Device(1);
    QVERIFY(shown);
    waitForUpdater();
    bool ran = false;
    recordedArguments(updater, &ran);
    QVERIFY2(ran, qPrintable(boxes.texts.join(QLatin1Char('\n'))));
    QCOMPARE(boxes.texts.size(), 2);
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

    QCOMPARE(dlg->size(), QSize(350, 233));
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
    QVERIFY(!dlg->CB_Com->isVisible() && !dlg->Btn_COM_List->isVisible() && !dlg->Btn_Cancel->isVisible()
            && !dlg->Btn_Next->isVisible());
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
    QVERIFY(dlg->Btn_Update->isVisible());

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

QTEST_MAIN(TestUpdateDialogs)
#include "tst_update_dialogs.moc"
