/*
 * Tests the main window from its first start on: the folders it creates, how it remembers and
 * reopens a configuration, creating and opening configurations through their dialogs, which steps
 * are enabled and which hint explains a greyed one, its layout and painting, the maker link, and
 * how failures to save or read settings and language files are reported. Each test makes a
 * temporary program folder, builds a Workspace and the window on it, and checks the workspace
 * fields, the widgets and the saved settings document. Dialogs are driven through drive, which
 * fails the test when the expected modal dialog never opens. Message boxes are recorded by a
 * BoxAnswerer whose texts and icons the checks read.
 */
#include "ConfigNameCases.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "Controls.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Runs `steps` inside the next modal dialog of `cls` while `trigger` opens it.
void drive(const char *cls, const std::function<void()> &trigger, std::function<void(QWidget *)> steps)
{
    bool ran = false;
    // The handler copies steps but holds ran by reference, which is safe because drive does not
    // return before the trigger has run.
    onNextModal(cls, [&ran, steps](QWidget *w) {
        ran = true;
        steps(w);
    });
    trigger();
    // QVERIFY here returns only from drive; the caller's checks still run, but the test is already
    // marked failed with the dialog's class name.
    QVERIFY2(ran, cls);
}

QString settingsOf(const QString &programFolder)
{
    return QString::fromUtf8(readFile(QDir(programFolder).filePath(QStringLiteral("Quiltor.xml"))));
}

// Takes the addresses the program asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot, because QDesktopServices::setUrlHandler calls it by the name "open".
    void open(const QUrl &url) { urls << url; }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void firstStart();
    void rememberedConfiguration_data();
    void rememberedConfiguration();
    void newConfiguration_data();
    void newConfiguration();
    void enterCreatesConfiguration();
    void keyboardStartsAtStepOne();
    void openPreselection_data();
    void openPreselection();
    void modeEnablesTranslateTable_data();
    void modeEnablesTranslateTable();
    void layout();
    void makerLinkOpensTheHomePage();
    void boxesAndGreyTitles();
    void settingsNotWritable();
    void settingsOnAFullDisk();
    void unreadableSettingsAndLanguageAreReported_data();
    void unreadableSettingsAndLanguageAreReported();
};

void TestMainWindow::firstStart()
{
    QTemporaryDir dir;
    {
        Workspace ws;
        TFQuiltoreFirmWare w(ws, dir.path());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char *f : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(dir.filePath(QLatin1String(f))).isDir());
        QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("No Configuration Opened"));
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Use Step1 to open or create new configuration"));
        // With the default settings, which save enable_internet as 0, the update timer stays off.
        QVERIFY(!w.Timer_Update->isActive());

        // The steps that need a configuration wait for one and say why.
        for (TLbButton *b : {w.Btn_Prm_Gen, w.Btn_TranslateTable, w.Btn_Enable_Functions, w.Btn_CreateBin_UDP,
                             w.Btn_TestGateway, w.Btn_History}) {
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->toolTip(), Str(StringId::OpenCreateConfigurationFirst));
        }
        // A disabled button shows no tooltip: the reason stands beside the steps.
        auto *hint = w.findChild<QLabel *>(QStringLiteral("L_Hint_Steps"));
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->text(), Str(StringId::OpenCreateConfigurationFirst));
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("L_Hint_TranslateTable"))->isVisible());
        // A step that still gets through is refused as before.
        BoxAnswerer boxes;
        // Btn_Click is called directly, so the disabled state is bypassed; the five buttons
        // clicked must give five identical critical boxes, and the translate table button is left
        // out.
        for (TLbButton *b : {w.Btn_Prm_Gen, w.Btn_Enable_Functions, w.Btn_CreateBin_UDP, w.Btn_TestGateway,
                             w.Btn_History})
            w.Btn_Click(b);
        QCOMPARE(boxes.texts, QStringList(5, QStringLiteral("Error! Project not Valid")));
        QCOMPARE(boxes.icons.value(0), QMessageBox::Critical);
        saveScreenshot(&w, QStringLiteral("main-window"));
        w.close();
    }
    const QString xml = settingsOf(dir.path());
    // An empty project name is accepted in either form an XML writer may produce.
    QVERIFY(xml.contains(QStringLiteral("<projectname></projectname>")) || xml.contains(QStringLiteral("<projectname/>")));
    QVERIFY(xml.contains(QStringLiteral("<ipaddress>192.168.2.205</ipaddress>")));
    QVERIFY(xml.contains(QStringLiteral("<language>English</language>")));
    QVERIFY(xml.contains(QStringLiteral("<enable_internet>0</enable_internet>")));
}

void TestMainWindow::rememberedConfiguration_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("folder still there") << true;
    QTest::newRow("folder deleted") << false;
}

void TestMainWindow::rememberedConfiguration()
{
    QFETCH(bool, folderExists);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>Boiler 2</projectname></lastproj>"
                      "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update></lastinternet>"
                      "</Conf_Settings>"));
    // Only the "folder still there" row creates the remembered configuration; in the other row the
    // window must drop the stored name.
    if (folderExists)
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/Boiler 2/bin"))));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // The timer runs every 60000 ms in both rows, since the stored settings enable internet and
    // update whatever happened to the folder.
    QVERIFY(w.Timer_Update->isActive());
    QCOMPARE(w.Timer_Update->interval(), 60000);
    if (folderExists) {
        QCOMPARE(ws.ActiveConfigName, QStringLiteral("Boiler 2"));
        QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Boiler 2"));
    } else {
        QVERIFY(ws.ActiveConfigName.isEmpty());
        QVERIFY(ws.ConfigFolder.isEmpty());
        QCOMPARE(w.L_Name_Conf->text(), QStringLiteral("No Configuration Opened"));
    }
    w.close();
}

void TestMainWindow::newConfiguration_data()
{
    addConfigNameCases();   // the same table as Duplicate, Rename and Import
}

void TestMainWindow::newConfiguration()
{
    QFETCH(QString, name);
    QFETCH(int, message);
    // A message of 0 marks a name the table accepts; any other value is the text the refusal box
    // must show.
    const QString error = message ? Str(message) : QString();
    QTemporaryDir dir;
    // An existing configuration beside the new one, so the table can include a name that is
    // already in use.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/Pump Station/bin"))));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    const QStringList before = QDir(ws.ProjectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    BoxAnswerer boxes;
    drive("TFNew_Project", [&] { QTest::mouseClick(w.Btn_New, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFNew_Project *>(d);
        QVERIFY(dlg->E_New_Proj->text().isEmpty());
        // Pasted when it holds more than printable ASCII: a tab typed would move the focus, and the test's
        // key table knows ASCII only.
        if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7e; }))
            dlg->E_New_Proj->insert(name);
        else
            QTest::keyClicks(dlg->E_New_Proj, name);
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
        // A dialog still visible after OK means the name was refused; Cancel closes it so drive
        // can return.
        if (dlg->isVisible()) {
            QCOMPARE(dlg->E_New_Proj->text(), name);   // the typed name stays
            QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
        }
    });

    if (error.isEmpty()) {
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(ws.ActiveConfigName, name);
        QVERIFY(QFileInfo(joinPath(ws.ConfigFolder, QStringLiteral("bin"))).isDir());
        QCOMPARE(w.L_Name_Conf_L2->text(), name);
        QVERIFY(!w.Btn_TranslateTable->isEnabled());
        QCOMPARE(w.Version_893Wifi, 0);
    } else {
        QCOMPARE(boxes.texts, QStringList {error});
        QVERIFY(ws.ActiveConfigName.isEmpty());
        // Nothing was created, not even outside PROJECTS.
        QCOMPARE(QDir(ws.ProjectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // A name in the table that points outside PROJECTS must not create anything there either.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
    }
    w.close();
}

void TestMainWindow::enterCreatesConfiguration()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    drive("TFNew_Project", [&] { QTest::mouseClick(w.Btn_New, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFNew_Project *>(d);
        QTest::keyClicks(dlg->E_New_Proj, QStringLiteral("Dryer"));
        // Return in the name field accepts the dialog like the OK button.
        QTest::keyClick(dlg->E_New_Proj, Qt::Key_Return);
    });
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Dryer"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("PROJECTS/Dryer/bin"))).isDir());
    w.close();
    // Closing remembers it; the next start reopens it.
    QVERIFY(settingsOf(dir.path()).contains(QStringLiteral("<projectname>Dryer</projectname>")));
    Workspace next;
    // A fresh Workspace over the same program folder only learns the name from the settings saved
    // at close.
    TFQuiltoreFirmWare again(next, dir.path());
    QCOMPARE(next.ActiveConfigName, QStringLiteral("Dryer"));
}

// The keyboard starts on the first step and Enter presses the step it is on.
void TestMainWindow::keyboardStartsAtStepOne()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // The window is made active so that focusWidget reports the buttons; without it no widget
    // would hold the focus.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.Btn_New);
    QTest::keyClick(w.Btn_New, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.Btn_Open);
    QTest::keyClick(w.Btn_Open, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.Btn_New);
    // Return and Enter must each open the dialog; each one is rejected so that the next key starts
    // from the main window again.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        drive("TFNew_Project", [&] { QTest::keyClick(w.Btn_New, key); },
              [](QWidget *d) { static_cast<QDialog *>(d)->reject(); });
    }
    w.close();
}

void TestMainWindow::openPreselection_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("active");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("opened");   // after OK

    QTest::newRow("case-insensitive match") << QStringList {"A", "B", "C"} << "b" << 1 << "B";
    QTest::newRow("none active: first line") << QStringList {"A", "B", "C"} << "" << 0 << "A";
    QTest::newRow("active not listed: first line") << QStringList {"A", "B"} << "Zed" << 0 << "A";
    // With no folders the list has no current row, so it reports -1 and OK opens nothing.
    QTest::newRow("empty list") << QStringList {} << "" << -1 << "";
}

void TestMainWindow::openPreselection()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, active);
    QFETCH(int, selected);
    QFETCH(QString, opened);
    QTemporaryDir dir;
    for (const QString &f : folders)
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/") + f)));
    // A file in PROJECTS is not a configuration.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("PROJECTS/notes.txt")), "x"));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    ws.Set_Active_Config(active);

    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QCOMPARE(dlg->SL, folders);
        QCOMPARE(dlg->currentRow(), selected);
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
    });
    QCOMPARE(ws.ActiveConfigName, opened);
    QCOMPARE(ws.ConfigFolder.isEmpty(), opened.isEmpty());
    // With nothing opened, the second label shows string 10 instead of a configuration name.
    QCOMPARE(w.L_Name_Conf_L2->text(), opened.isEmpty() ? Str(10) : opened);
    w.close();
}

void TestMainWindow::modeEnablesTranslateTable_data()
{
    // An empty array means no ParGen.xml is written for B, so the "no document" row tests a
    // missing file.
    QTest::addColumn<QByteArray>("pargen");   // empty: no document
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("wifi");

    QTest::newRow("MODE 1") << QByteArray("<General_Parameter><MODE>1</MODE><Device_Select>1</Device_Select></General_Parameter>") << true << 1;
    QTest::newRow("MODE 2") << QByteArray("<General_Parameter><MODE>2</MODE><Device_Select>2</Device_Select></General_Parameter>") << false << 1;
    QTest::newRow("MODE missing") << QByteArray("<General_Parameter><Device_Select>0</Device_Select></General_Parameter>") << false << 0;
    QTest::newRow("Device_Select 3") << QByteArray("<General_Parameter><MODE>1</MODE><Device_Select>3</Device_Select></General_Parameter>") << true << 1;   // built as the Wi-Fi gateway
    QTest::newRow("MODE not a number") << QByteArray("<General_Parameter><MODE>one</MODE></General_Parameter>") << false << 0;
    QTest::newRow("no document") << QByteArray() << false << 0;
    QTest::newRow("not well-formed") << QByteArray("<General_Parameter><MODE>1</MODE>") << false << 0;
}

void TestMainWindow::modeEnablesTranslateTable()
{
    QFETCH(QByteArray, pargen);
    QFETCH(bool, enabled);
    QFETCH(int, wifi);
    QTemporaryDir dir;
    // Configuration A is opened at start with MODE 1, so every row begins with the button enabled,
    // and a disabled result shows the state was worked out again for B.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/A/bin"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("PROJECTS/A/ParGen.xml")),
                      "<General_Parameter><MODE>1</MODE><Device_Select>1</Device_Select></General_Parameter>"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/B/bin"))));
    if (!pargen.isEmpty())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("PROJECTS/B/ParGen.xml")), pargen));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>A</projectname></lastproj></Conf_Settings>"));

    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    QVERIFY(w.Btn_TranslateTable->isEnabled());   // A has MODE 1
    QCOMPARE(w.Version_893Wifi, 1);

    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        // Row 1 is B, the second of the two folders in the list.
        dlg->setCurrentRow(1);
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
    });
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("B"));
    QCOMPARE(w.Btn_TranslateTable->isEnabled(), enabled);
    // Which mode the table needs is written beside it, whole, while it is greyed.
    auto *hint = w.findChild<QLabel *>(QStringLiteral("L_Hint_TranslateTable"));
    QVERIFY(hint);
    QCOMPARE(hint->isVisible(), !enabled);
    if (!enabled) {
        QCOMPARE(hint->text(), Str(StringId::AvailableOnlyChooseUnder).arg(Str(93), Str(91), Str(20)));
        // The text needs no more height than the label has at its width, so the whole hint shows
        // without being cut.
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
        QVERIFY(w.rect().contains(hint->geometry()));
        saveScreenshot(&w, QStringLiteral("main-window-mode-hint"));
    }
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("L_Hint_Steps"))->isVisible());
    QCOMPARE(ws.TranslateTableEnabled, enabled);
    QCOMPARE(w.Version_893Wifi, wifi);
    w.close();
}

void TestMainWindow::layout()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    QCOMPARE(w.size(), QSize(694, 484));
    QCOMPARE(w.Btn_New->pos(), QPoint(80, 112));
    QCOMPARE(w.Btn_Open->pos(), QPoint(258, 112));
    QCOMPARE(w.Btn_CreateBin_UDP->pos(), QPoint(80, 288));
    QCOMPARE(w.Btn_Close->pos(), QPoint(632, 8));
    QCOMPARE(w.Btn_TestGateway->pos(), QPoint(80, 332));
    QCOMPARE(w.Btn_History->pos(), QPoint(258, 332));
    // Step labels are 44 px apart from y 128, so Step 6 at index 5 sits at 128 + 220 = 348; Step 7
    // stays hidden.
    QCOMPARE(w.L_Step[5]->pos(), QPoint(16, 128 + 44 * 5));
    QVERIFY(w.L_Step[5]->isVisible());
    QCOMPARE(w.L_Step[5]->text(), QStringLiteral("Step 6"));
    QVERIFY(!w.L_Step[6]->isVisible());
    // The rule keeps its distance below the last step.
    QCOMPARE(w.Shape1->y(), w.Btn_TestGateway->y() + 51);
    QVERIFY(!w.Btn_CreateBin_Serial->isVisible());
    QVERIFY(!w.Btn_CreateBin_USB->isVisible());
    QVERIFY(!w.LL_Update->isVisible());
    QVERIFY(w.windowTitle().endsWith(QStringLiteral(" - Configurator VA42893 - Modbus TCP Slave / Modbus Master ")));
    // Captions fit their buttons.
    for (TLbButton *b : {w.Btn_New, w.Btn_Open, w.Btn_Prm_Gen, w.Btn_TranslateTable, w.Btn_Enable_Functions,
                         w.Btn_CreateBin_UDP, w.Btn_TestGateway, w.Btn_History})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 16 + 6 + 8 <= b->width(), qPrintable(b->text()));
    w.close();
}

void TestMainWindow::makerLinkOpensTheHomePage()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.L_Zentiq->text(), makerSite());
    QVERIFY(w.L_Zentiq->font().underline());
    QCOMPARE(w.L_Zentiq->cursor().shape(), Qt::PointingHandCursor);

    UrlCatcher catcher;
    const QString scheme = QUrl(makerHomePageUrl()).scheme();
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // A right click must open nothing; only the left click passes the home page address to the
    // handler.
    QTest::mouseClick(w.L_Zentiq, Qt::RightButton);
    QVERIFY(catcher.urls.isEmpty());
    QTest::mouseClick(w.L_Zentiq, Qt::LeftButton);
    // The handler is removed before the check, so a failing comparison does not leave the stack
    // catcher registered.
    QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl(makerHomePageUrl())});
    w.close();
}

// The framed box under the steps' heading and the rule under the steps, painted without a
// style sheet: a one-pixel border inside the box's edges around the fill; a rule all of one
// colour. The program's name and description stay grey.
void TestMainWindow::boxesAndGreyTitles()
{
    QTemporaryDir dir;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRgb border = qRgb(170, 165, 140);
    const QRgb fill = qRgb(255, 255, 250);
    const QImage box = w.Shape2->grab().toImage();
    QCOMPARE(box.size(), QSize(604, 36));
    // Corners and edge midpoints of the 604 by 36 box are border; one pixel in from each corner is
    // fill.
    for (const QPoint &p : {QPoint(0, 0), QPoint(603, 0), QPoint(0, 35), QPoint(603, 35), QPoint(300, 0), QPoint(0, 18)})
        QCOMPARE(box.pixel(p), border);
    for (const QPoint &p : {QPoint(1, 1), QPoint(602, 34), QPoint(602, 1), QPoint(1, 34)})
        QCOMPARE(box.pixel(p), fill);
    const QImage rule = w.Shape1->grab().toImage();
    QCOMPARE(rule.size(), QSize(674, 1));
    // Every pixel of the one-pixel-high rule is the border colour.
    for (int x = 0; x < rule.width(); ++x)
        QCOMPARE(rule.pixel(x, 0), border);
    for (const QLabel *title : {w.L_SW_Code, w.L_SW_Desc})
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

void TestMainWindow::settingsNotWritable()
{
    QTemporaryDir dir;
    Workspace ws;
    // The window is made on the heap so that it can be closed inside the read-only scope and
    // deleted only after the guard's scope has ended.
    auto *w = new TFQuiltoreFirmWare(ws, dir.path());
    w->show();
    {
        ReadOnlyGuard readOnly(dir.path());
        if (!readOnly.active())
            QSKIP("the program folder cannot be made read-only here");
        BoxAnswerer boxes;
        // Closing succeeds even though saving fails, and exactly one critical box names the
        // settings file.
        QVERIFY(w->close());   // closing still ends the program
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("Quiltor.xml")), qPrintable(boxes.texts.at(0)));
        QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    }
    QVERIFY(!w->isVisible());
    delete w;
    // The failed save leaves no settings file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Quiltor.xml"))));
}

// Closing with the program folder on a full disk: the message says so, and the settings
// saved before stay whole.
void TestMainWindow::settingsOnAFullDisk()
{
    SmallFileSystem fs(SmallFileSystem::Kind::Tmpfs, 512);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    {
        Workspace ws;
        TFQuiltoreFirmWare w(ws, fs.path());
        w.show();
        // The first window saves its settings while the disk still has room; that document is the
        // reference for the full-disk close.
        QVERIFY(w.close());
    }
    const QByteArray saved = readFile(QDir(fs.path()).filePath(QStringLiteral("Quiltor.xml")));
    QVERIFY(saved.contains("<language>English</language>"));

    Workspace ws;
    auto *w = new TFQuiltoreFirmWare(ws, fs.path());
    w->show();
    // A changed address makes the second save differ from the first, so a partly written file
    // would not match the saved bytes.
    ws.LastIpAddress = QStringLiteral("127.0.0.7");
    QVERIFY(fs.fill());
    BoxAnswerer boxes;
    QVERIFY(w->close());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("Quiltor.xml")) && boxes.texts.at(0).contains(Str(StringId::DiskFullFileLeft)),
             qPrintable(boxes.texts.at(0)));
    delete w;
    // The file left on the full disk must be byte for byte the one saved before.
    QCOMPARE(readFile(QDir(fs.path()).filePath(QStringLiteral("Quiltor.xml"))), saved);
}

void TestMainWindow::unreadableSettingsAndLanguageAreReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("settings nested 500000 deep")
        << "Quiltor.xml" << (QByteArray("<a>").repeated(500000) + QByteArray("</a>").repeated(500000))
        << Str(StringId::ElementsNestedMoreLevels).arg(32).section(QLatin1Char('('), 0, 0);
    QTest::newRow("settings not well-formed") << "Quiltor.xml" << QByteArray("<Conf_Settings><lastproj>") << "line ";
    QTest::newRow("language file too large")
        << "LANGUAGE/English.lng" << QByteArray(3 * 1024 * 1024, ';') << Str(StringId::FileBytesLongFile).arg(3 * 1024 * 1024).arg(2 * 1024 * 1024);
}

// A settings document or language file that is there but cannot be read: the window
// appears at once with the defaults and says which file and why.
void TestMainWindow::unreadableSettingsAndLanguageAreReported()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(file), bytes));
    BoxAnswerer boxes;
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // QTRY waits for the box, which appears only once the event loop runs after the window is
    // shown.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(dir.filePath(file))) && boxes.texts.at(0).contains(says),
             qPrintable(boxes.texts.at(0)));
    // The window shows string 9 from the defaults because the file could not be used.
    QCOMPARE(w.L_Name_Conf->text(), Str(9));
    // String 0 still reads "Begin", so the default strings stay in place when the language file is
    // refused.
    QCOMPARE(Str(0), QStringLiteral("Begin"));
    w.close();
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
