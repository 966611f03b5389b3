// Hostile documents through the main window: its MODE / Device_Select read and
// "Update via UDP" (image build, bank files, update dialog); then a read-only "bin"
// folder and a read-only program folder during the update and at closing.
#include "IcmpEcho.h"
#include "PictureButton.h"
#include "SweepInputs.h"
#include "TestSupport.h"
#include "UBootTCP.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "USaveBincc.h"
#include "UpdateTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Sweep;

namespace {

// Runs `action` on every showing of a modal dialog of class `className` while it lives.
class ModalWatcher : public QObject
{
public:
    ModalWatcher(const char *className, std::function<void(QWidget *)> action)
        : m_class(className)
        , m_action(std::move(action))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(10);
    }
    int shown = 0;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_current && !m_current->isVisible())
            m_current = nullptr;
        if (!modal || m_current == modal || !modal->isVisible() || !modal->inherits(m_class.constData()))
            return;
        m_current = modal;
        ++shown;
        m_action(modal);
    }
    QByteArray m_class;
    std::function<void(QWidget *)> m_action;
    QPointer<QWidget> m_current;
    QTimer m_timer;
};

class AnsweringPinger : public Pinger
{
public:
    EchoResult echo(quint32, const QByteArray &data, int) override
    {
        EchoResult r;
        r.status = EchoResult::Status::Answered;
        r.bytes = int(data.size());
        return r;
    }
};

QByteArray oldBank(const QString &name)
{
    return "bank of an earlier update: " + name.toLatin1();
}

} // namespace

class TestSweepUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeAndDeviceRead_data();
    void modeAndDeviceRead();
    void updateViaUdp_data();
    void updateViaUdp();
    void updateViaUdpWiFi_data();
    void updateViaUdpWiFi();
    void configFolderDeletedBeforeUpdate();
    void binFolderReadOnly();
    void programFolderReadOnly();

private:
    void runUpdate(Doc doc, Bad bad, bool wifi);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_bin;
    Workspace m_ws;
    TFQuiltoreFirmWare *m_main = nullptr;
};

void TestSweepUpdate::initTestCase()
{
    Load_Default_Strings();
}

void TestSweepUpdate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_program = m_dir->filePath(QStringLiteral("Program"));
    QVERIFY(QDir().mkpath(m_program + QStringLiteral("/PROJECTS/Plant/bin")));
    m_ws = Workspace();
    m_main = new TFQuiltoreFirmWare(m_ws, m_program);
    m_main->StartProgramLimitMs = 5000;
    m_ws.Set_Active_Config(QStringLiteral("Plant"));
    m_main->Update_Step_States();   // as opening it in the window would
    m_bin = bankFolder(m_ws.ConfigFolder);
    // Bank files of an earlier update, which a failed one must leave alone.
    for (const QString &name : bankFileNames(0))
        QVERIFY(writeFile(joinPath(m_bin, name), oldBank(name)));
}

void TestSweepUpdate::cleanup()
{
    delete m_main;
    m_main = nullptr;
    m_dir.reset();
}

void TestSweepUpdate::modeAndDeviceRead_data()
{
    addRows({Doc::ParGen});
}

// A document that cannot be read counts as one without the elements: no translate
// table step, the plain device, no message.
void TestSweepUpdate::modeAndDeviceRead()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QVERIFY(writeFile(m_ws.ParGenFile, document(doc, bad)));
    const auto before = snapshot(m_ws.ConfigFolder);
    BoxAnswerer boxes;
    m_main->Version_893Wifi = 2;
    m_ws.TranslateTableEnabled = unreadable(bad);
    m_main->Check_Conf_En_Translate_Table();
    QCOMPARE(m_ws.TranslateTableEnabled, !unreadable(bad));
    QCOMPARE(m_main->Version_893Wifi, bad == Bad::NonLatin1 ? 1 : 0);
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(differences(before, snapshot(m_ws.ConfigFolder)), QStringList());
}

void TestSweepUpdate::updateViaUdp_data()
{
    addRows({Doc::ParGen, Doc::Var, Doc::Functions});
}

void TestSweepUpdate::updateViaUdp()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    runUpdate(doc, bad, false);
}

void TestSweepUpdate::updateViaUdpWiFi_data()
{
    addRows({Doc::Var, Doc::Functions});
}

// The Wi-Fi device's loaders read var.xml on their own terms (every row must be an
// element) and never read EnableFunctions.xml.
void TestSweepUpdate::updateViaUdpWiFi()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QVERIFY(writeFile(m_ws.ParGenFile, "<General_Parameter><Device_Select>1</Device_Select></General_Parameter>\n"));
    runUpdate(doc, bad, true);
}

void TestSweepUpdate::runUpdate(Doc doc, Bad bad, bool wifi)
{
    const QString path = joinPath(m_ws.ConfigFolder, fileName(doc));
    QVERIFY(writeFile(path, document(doc, bad)));
    const QByteArray docBytes = readFile(path);
    const auto before = snapshot(m_program);

    BoxAnswerer boxes;
    ModalWatcher dialog("TFBootTCP", [](QWidget *w) {
        QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    });
    QTest::mouseClick(m_main->Btn_CreateBin_UDP, Qt::LeftButton);
    QCOMPARE(readFile(path), docBytes);

    const bool read = !(wifi && doc == Doc::Functions);
    if (unreadable(bad) && read) {
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(path)), qPrintable(boxes.texts.at(0)));
        QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
        QCOMPARE(dialog.shown, 0);
        QCOMPARE(differences(before, snapshot(m_program)), QStringList());
        return;
    }

    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(dialog.shown, 1);
    const int variant = (wifi || (doc == Doc::ParGen && bad == Bad::NonLatin1)) ? 1 : 0;
    // The same documents build the same images: those are what the window must have written.
    const std::optional<ConfigurationImages> built = BuildConfigurationImages(m_ws.ConfigFolder);
    QVERIFY(built);
    const ConfigurationImages &images = *built;
    for (const QString &name : bankFileNames(0)) {
        const QByteArray bytes = readFile(joinPath(m_bin, name));
        if (bankFileNames(variant).contains(name))
            QCOMPARE(bytes, bankFileBytes(images, name));
        else
            QCOMPARE(bytes, oldBank(name));   // the other variant's files stay
    }
    // Values that came through the hostile document.
    const Bank1RecordBytes &b1 = images.Bank1Record;
    switch (doc) {
    case Doc::ParGen:
        if (variant == 1) {
            const QString ssid = nonLatin1Text();
            for (int i = 0; i < ssid.size(); ++i)
                QCOMPARE(b1.get8(0x47C + i), quint32(ssid.at(i).unicode() & 0xFF));
        } else {
            QCOMPARE(images.BankKRecord.get16(0x036), 1502u);
            QVERIFY(images.BankKRecord.get8(0x03A) & 0x02);   // MODE 1
        }
        break;
    case Doc::Var: {
        QCOMPARE(b1.get32(0x704), bad == Bad::ManyChildren ? 2000u : 3u);
        const TranslateEntry &e = wifi ? images.WiFiEntryTable[2] : images.EntryTable[2];
        QCOMPARE(e.TCP_ADDRESS, quint16(2));
        QCOMPARE(e.RTU_ADD_DEV, quint8(2));
        QCOMPARE(e.N_POINT, quint8(10));
        break;
    }
    case Doc::Functions:
        QCOMPARE(b1.get32(0x734), wifi ? 0u : 1u << 5);
        break;
    }
}

// A configuration deleted behind the program's back must not come back as a new one
// with default banks that the update dialog then offers to send.
void TestSweepUpdate::configFolderDeletedBeforeUpdate()
{
    const QString config = m_ws.ConfigFolder;
    QVERIFY(QDir(config).removeRecursively());
    const auto before = snapshot(m_program);
    BoxAnswerer boxes;
    ModalWatcher dialog("TFBootTCP", [](QWidget *w) {
        QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    });
    QTest::mouseClick(m_main->Btn_CreateBin_UDP, Qt::LeftButton);
    // The deleted configuration must not reappear with default banks, nor may the dialog open.
    QCOMPARE(dialog.shown, 0);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(config)), qPrintable(boxes.texts.at(0)));
    QVERIFY(!QFileInfo::exists(config));
    QCOMPARE(differences(before, snapshot(m_program)), QStringList());
}

void TestSweepUpdate::binFolderReadOnly()
{
    const auto before = snapshot(m_program);
    ReadOnlyGuard guard(m_bin);
    if (!guard.active())
        QSKIP("the bin folder cannot be made read-only here (no permission bits or immutable attribute take effect)");
    BoxAnswerer boxes;
    ModalWatcher dialog("TFBootTCP", [](QWidget *w) {
        QTimer::singleShot(0, w, [w] { static_cast<QDialog *>(w)->reject(); });
    });
    QTest::mouseClick(m_main->Btn_CreateBin_UDP, Qt::LeftButton);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_bin)), qPrintable(boxes.texts.at(0)));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    QCOMPARE(dialog.shown, 0);
    QCOMPARE(differences(before, snapshot(m_program)), QStringList());
}

// The bank files still go into the configuration; the updater's document and the
// settings cannot, and each failure is said with the file's name. The updater never runs.
void TestSweepUpdate::programFolderReadOnly()
{
    const QString updaterDocument = joinPath(m_program, QStringLiteral("Ethernet_Update.xml"));
    const QString settings = joinPath(m_program, QStringLiteral("Quiltor.xml"));
    const QString updater = joinPath(m_program, QStringLiteral("Ethernet_Update.exe"));
    const QString ran = joinPath(m_dir->path(), QStringLiteral("updater-ran"));
    QVERIFY(writeFile(updaterDocument, "<Ethernet_Update>an earlier update</Ethernet_Update>\n"));
    QVERIFY(writeFile(settings, "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>\n"));
    QVERIFY(writeFile(updater, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner));
    const QByteArray updaterDocumentBytes = readFile(updaterDocument);
    const QByteArray settingsBytes = readFile(settings);
    QVERIFY(writeFirmwareImages(m_program));

    ReadOnlyGuard guard(m_program);
    if (!guard.active())
        QSKIP("the program folder cannot be made read-only here (no permission bits or immutable attribute take effect)");

    BoxAnswerer boxes;
    AnsweringPinger pinger;
    QStringList seenOnPage2;
    ModalWatcher dialog("TFBootTCP", [&](QWidget *w) {
        auto *dlg = static_cast<TFBootTCP *>(w);
        QTimer::singleShot(0, dlg, [&, dlg] {
            dlg->Ping = &pinger;
            dlg->PingTiming.budgetMs = 300;
            dlg->E_IP1->setText(QStringLiteral("127"));
            dlg->E_IP2->setText(QStringLiteral("0"));
            dlg->E_IP3->setText(QStringLiteral("0"));
            dlg->E_IP4->setText(QStringLiteral("1"));
            dlg->Btn_Ping->click();
            QTRY_VERIFY(!dlg->checkRunning());
            dlg->Btn_Next->click();
            dlg->Btn_Update->click();
            seenOnPage2 = boxes.texts;
            dlg->Ping = nullptr;
            dlg->reject();
        });
    });
    QTest::mouseClick(m_main->Btn_CreateBin_UDP, Qt::LeftButton);
    QCOMPARE(dialog.shown, 1);
    QCOMPARE(seenOnPage2.size(), 1);
    // The lock that guards the updater's document cannot be made there either: the message names the folder.
    QVERIFY2(seenOnPage2.at(0).contains(QDir::toNativeSeparators(m_program)), qPrintable(seenOnPage2.at(0)));
    QCOMPARE(m_ws.LastIpAddress, QStringLiteral("127.0.0.1"));
    QVERIFY(!QFileInfo::exists(ran));
    QCOMPARE(readFile(updaterDocument), updaterDocumentBytes);
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(m_ws.ConfigFolder);
    QVERIFY(images);
    QCOMPARE(readFile(joinPath(m_bin, QStringLiteral("bank1.bin"))), bankFileBytes(*images, QStringLiteral("bank1.bin")));

    m_main->close();
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.at(1).contains(QDir::toNativeSeparators(settings)), qPrintable(boxes.texts.at(1)));
    QCOMPARE(readFile(settings), settingsBytes);
}

QTEST_MAIN(TestSweepUpdate)
#include "tst_sweep_update.moc"
