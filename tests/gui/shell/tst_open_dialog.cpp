// The Open dialog as users keep their configurations in it: the columns that tell them apart, sorting and
// the filter, and duplicate, rename, delete, export and import, by mouse and by keyboard.
#include "ConfigurationArchive.h"
#include "ConfigurationListModel.h"
#include "Configurations.h"
#include "PictureButton.h"
#include "SendRecordFiles.h"
#include "TestSupport.h"
#include "TrashHome.h"
#include "UComon.h"
#include "UConfigName.h"
#include "ULanguage.h"
#include "UOpenConf.h"
#include "UQuiltoreFirmWare.h"

#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs a dialog-opening action and the steps for the modal window of class cls that it shows.
// Nested calls each keep their own flag, so a name dialog can be driven from inside the Open
// dialog's steps.
void drive(const char *cls, const std::function<void()> &trigger, std::function<void(QWidget *)> steps)
{
    bool ran = false;
    // The handler is registered before the trigger runs, so it is already waiting when the dialog
    // appears. The flag records that a window of that class really came up.
    onNextModal(cls, [&ran, steps](QWidget *w) {
        ran = true;
        // Shortcuts reach only the active window; on a busy machine activation comes a moment after showing.
        QVERIFY(QTest::qWaitForWindowActive(w));
        steps(w);
    });
    trigger();
    // If the trigger showed no window of that class, or a different one, the test fails here and
    // names the expected class.
    QVERIFY2(ran, cls);
}

// Builds a parameter document holding the given device variant and mode. For example, parGen(1, 1)
// yields Device_Select 1 and MODE 1, which the Open dialog's Device and Mode columns read back.
QByteArray parGen(int device, int mode)
{
    return QStringLiteral("<General_Parameter><Device_Select>%1</Device_Select><MODE>%2</MODE></General_Parameter>\n"
                          "<!--SW_VERSION = 2.711-->")
        .arg(device)
        .arg(mode)
        .toUtf8();
}

// Builds a translation table of the given number of rows. Zero rows gives an empty TCP_TO_RTU
// element, which the dialog still counts as 0.
QByteArray table(int rows)
{
    QByteArray out = "<TCP_TO_RTU>";
    // Row r gets TCP_ADD_DEV 1 + r % 247, which keeps it in 1..247, and RTU_ADDRESS r * 10. For r
    // = 1 that is 2 and 10; for r = 247 it is 1 and 2470.
    for (int r = 1; r <= rows; ++r)
        out += QStringLiteral("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"%1\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"1\" "
                              "RTU_ADDRESS=\"%2\" N_POINT=\"10\" MNEMONIC=\"\"/>")
                   .arg(1 + r % 247)
                   .arg(r * 10)
                   .toUtf8();
    return out + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->";
}

// Pins a document's modification time so the Last change column shows a known value. A missing
// file, or one that cannot be opened, is skipped without reporting anything.
void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    // ReadWrite would make the file where there is none.
    if (f.exists() && f.open(QIODevice::ReadWrite))
        f.setFileTime(when, QFileDevice::FileModificationTime);
}

// One fixture configuration. makeDozen writes it into a folder named after it, and
// columnsOnFixtures expects the dialog's columns to show these fields back.
struct Config
{
    // Also the folder name. The array is in name order, which is the order columnsOnFixtures
    // expects the rows in.
    const char *name;
    int device;   // -1: no parameter document; -2: a broken one
    int mode;
    int rows;     // -1: no table
    // Empty means no time is set, so the column is expected to be empty as well.
    const char *changed;   // local time of the last change of its documents
    const char *sent;      // UTC folder name of the newest send record; empty: none
};

// A dozen configurations as an integrator keeps them: both device variants, both modes, tables from none to
// full, new ones never sent, one with a broken parameter document.
const Config kDozen[] = {
    {"Boiler House", 1, 1, 12, "2025-02-11 09:30", "20250212T071500Z"},
    {"Cold Store 1", 0, 0, -1, "2024-11-03 14:05", ""},
    {"Cold Store 2", 0, 1, 48, "2025-03-20 16:45", "20250321T080000Z"},
    {"Dryer Line", 1, 0, -1, "2025-01-08 11:10", "20250108T102000Z"},
    {"Kiln", -1, 0, -1, "", ""},
    {"Packing Hall", 0, 1, 2000, "2025-04-01 08:15", "20250401T090500Z"},
    {"Pump Station", 1, 1, 3, "2025-04-14 10:02", "20250414T081200Z"},
    {"Pump Station (spare)", 1, 1, 3, "2025-04-14 10:05", ""},
    {"Silo Level", 0, 1, 7, "2024-09-30 17:20", "20241001T060000Z"},
    {"Test Bench", -2, 0, 5, "2025-04-15 15:40", ""},
    {"Water Treatment", 1, 1, 120, "2025-03-02 13:00", "20250303T120000Z"},
    {"Weighbridge", 0, 0, -1, "2024-06-18 07:55", "20240618T084500Z"},
};

// "yyyyMMddTHHmmssZ", UTC.
QDateTime sentTime(const char *utcName)
{
    const QString n = QString::fromUtf8(utcName);
    // Character 8 is the 'T' and is skipped. For "20250212T071500Z" this gives 2025-02-12 07:15:00
    // UTC.
    return QDateTime(QDate(n.mid(0, 4).toInt(), n.mid(4, 2).toInt(), n.mid(6, 2).toInt()),
                     QTime(n.mid(9, 2).toInt(), n.mid(11, 2).toInt(), n.mid(13, 2).toInt()), Qt::UTC);
}

// Fills the projects folder with every entry of kDozen, each with its bin folder.
void makeDozen(const QString &projects)
{
    for (const Config &c : kDozen) {
        const QString folder = joinPath(projects, QString::fromUtf8(c.name));
        QDir().mkpath(joinPath(folder, QStringLiteral("bin")));
        QStringList documents;
        // device -1 writes no parameter document. device -2 writes one cut off mid-tag, so that it
        // cannot be parsed.
        if (c.device >= 0)
            writeFile(joinPath(folder, QStringLiteral("ParGen.xml")), parGen(c.device, c.mode));
        else if (c.device == -2)
            writeFile(joinPath(folder, QStringLiteral("ParGen.xml")), "<General_Parameter><MODE>1</MO");
        if (c.rows >= 0)
            writeFile(joinPath(folder, QStringLiteral("var.xml")), table(c.rows));
        // An empty changed string gives an invalid time, and then no file times are touched
        // (Kiln).
        const QDateTime changed = QDateTime::fromString(QString::fromUtf8(c.changed), QStringLiteral("yyyy-MM-dd HH:mm"));
        // Times are set only after every document is written, since writing would move them again.
        // var.xml is included even for configurations without a table; setModified skips the
        // missing file.
        for (const char *doc : {"ParGen.xml", "var.xml"})
            if (changed.isValid())
                setModified(joinPath(folder, QString::fromUtf8(doc)), changed);
        // A send record is written only when a folder name is given. Empty means the configuration
        // was never sent.
        if (*c.sent)
            writeSendRecordFiles(folder, sentTime(c.sent), QStringLiteral("succeeded"),
                                 QStringLiteral("The update ended successfully."));
    }
}

// Formats the expected Last send text through the model's own dateText, so the expectation follows
// its formatting instead of restating it.
QString sentText(const char *utcName)
{
    return ConfigurationListModel::dateText(sentTime(utcName));
}

// Reads one column's display text for every row the model currently reports. The result therefore
// shows the sort order and the filter as the user sees them.
QStringList column(const ConfigurationListModel *m, int col)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, col)).toString();
    return out;
}


} // namespace

// Each slot builds its own temporary folder, main window and workspace, and closes the window at
// its end.
class TestOpenDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function. Clearing the cache keeps a test from seeing
    // summaries read from another test's folders.
    void init() { clearConfigurationSummaryCache(); }
    void columnsOnFixtures();
    void mouseChoosesTheLineClicked();
    void sortAndFilter();
    void duplicateByKeyboard();
    void renameActiveFollows();
    void deleteToTrash();
    void deleteWithoutTrashAsksForGood();
    void exportAndImport();
    void importRefusesHostileArchive();
};

void TestOpenDialog::columnsOnFixtures()
{
    QTemporaryDir dir;
    // The remembered last configuration makes Pump Station the active one, so the dialog opens
    // with it preselected.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>Pump Station</projectname></lastproj></Conf_Settings>"));
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        const ConfigurationListModel *m = dlg->Model;
        // One row for each of the twelve fixtures, with no filter applied.
        QCOMPARE(m->rowCount(), 12);
        QCOMPARE(dlg->currentName(), QStringLiteral("Pump Station"));   // the active one is preselected
        QStringList names, devices, modes, rows, changed, sent;
        for (const Config &c : kDozen) {
            names << QString::fromUtf8(c.name);
            // A broken parameter document reads as unreadable in both the Device and the Mode
            // column. A missing one (Kiln, device -1) is expected to show like variant 0 and mode
            // 0.
            devices << (c.device == -2 ? Str(StringId::Unreadable) : c.device == 1 ? QStringLiteral("VU42893 Wi-Fi") : QStringLiteral("VU42893"));
            modes << (c.device == -2 ? Str(StringId::Unreadable) : c.mode == 1 ? Str(93) : Str(92));
            // A configuration without a table is expected to show 0 rows, not an empty cell.
            rows << QString::number(std::max(c.rows, 0));
            changed << QString::fromUtf8(c.changed);
            sent << (*c.sent ? sentText(c.sent) : QString());
        }
        QCOMPARE(column(m, ConfigurationListModel::ColName), names);
        QCOMPARE(column(m, ConfigurationListModel::ColDevice), devices);
        QCOMPARE(column(m, ConfigurationListModel::ColMode), modes);
        QCOMPARE(column(m, ConfigurationListModel::ColRows), rows);
        QCOMPARE(column(m, ConfigurationListModel::ColLastChange), changed);
        QCOMPARE(column(m, ConfigurationListModel::ColLastSend), sent);
        QCOMPARE(m->headerData(ConfigurationListModel::ColRows, Qt::Horizontal).toString(), QStringLiteral("Table rows"));
        // Captures the dialog in its populated state before it is cancelled.
        saveScreenshot(dlg, QStringLiteral("open-configuration"));
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    w.close();
}

// The mouse as users use it: a click on another line enables the buttons for that line, and a double click opens
// the line under the pointer, not the one that was active before.
void TestOpenDialog::mouseChoosesTheLineClicked()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>Silo Level</projectname></lastproj></Conf_Settings>"));
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // Returns the on-screen centre of the named line. It scrolls first, because visualRect of a
    // line outside the viewport lies outside it and a click there would miss.
    const auto lineCentre = [](TFOpenConf *dlg, const QString &name) {
        const QModelIndex i = dlg->Model->index(dlg->Model->rowOfName(name), 0);
        dlg->ListBox1->scrollTo(i);
        return dlg->ListBox1->visualRect(i).center();
    };
    // A single click on a line that was neither current nor selected.
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QCOMPARE(dlg->currentName(), QStringLiteral("Silo Level"));
        // Pump Station is neither current nor selected at this point. The click must make it
        // current and enable every button that acts on one line.
        QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, lineCentre(dlg, QStringLiteral("Pump Station")));
        QCOMPARE(dlg->currentName(), QStringLiteral("Pump Station"));
        for (QWidget *b : {static_cast<QWidget *>(dlg->Btn_Duplicate), static_cast<QWidget *>(dlg->Btn_Rename),
                           static_cast<QWidget *>(dlg->Btn_Delete), static_cast<QWidget *>(dlg->Btn_Export),
                           static_cast<QWidget *>(dlg->Btn_OK)})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // Cancel leaves the workspace on the configuration that was active before.
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Silo Level"));
    // A double click as the mouse sends it (press, release, double click, release) on another line opens that line.
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        const QPoint at = lineCentre(dlg, QStringLiteral("Kiln"));
        QTest::mouseClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dlg->ListBox1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(dlg->ListBox1->viewport(), Qt::LeftButton, {}, at);
        // Cancels only if the double click failed to close the dialog, so that drive returns and
        // the next check reports the wrong name instead of hanging.
        if (dlg->isVisible())
            QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // Kiln has no parameter document, yet it still opens.
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Kiln"));
    w.close();
}

void TestOpenDialog::sortAndFilter()
{
    QTemporaryDir dir;
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QHeaderView *header = dlg->ListBox1->header();
        // A click on a column's header sorts by it; a second click turns the order round. Ties stay by name.
        auto clickHeader = [&](int col) {
            // Clicks 5 pixels into the section, so the click lands on the header and not on the
            // border between two sections.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
        };
        // Ascending by rows: the four configurations without a table tie at 0, and among them the
        // names stay in alphabetical order.
        clickHeader(ConfigurationListModel::ColRows);
        QCOMPARE(column(dlg->Model, ConfigurationListModel::ColRows),
                 (QStringList {"0", "0", "0", "0", "3", "3", "5", "7", "12", "48", "120", "2000"}));
        QCOMPARE(column(dlg->Model, ConfigurationListModel::ColName).first(4),
                 (QStringList {"Cold Store 1", "Dryer Line", "Kiln", "Weighbridge"}));
        // Two clicks give a descending order. The newest send, Pump Station's of 2025-04-14, comes
        // first, then Packing Hall's of 2025-04-01.
        clickHeader(ConfigurationListModel::ColLastSend);
        clickHeader(ConfigurationListModel::ColLastSend);
        QCOMPARE(column(dlg->Model, ConfigurationListModel::ColName).first(2),
                 (QStringList {"Pump Station", "Packing Hall"}));
        // Puts the name order back, so the filter checks below see lines in alphabetical order.
        clickHeader(ConfigurationListModel::ColName);

        // The filter keeps the chosen line when it stays visible, and says how many it shows.
        dlg->setCurrentRow(dlg->Model->rowOfName(QStringLiteral("Pump Station (spare)")));
        // Ctrl+F must move focus into the filter edit; the typing below depends on that.
        QTest::keyClick(dlg, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(dlg->E_Filter->hasFocus());
        // The match ignores case: "PUMP" finds both Pump Station lines.
        QTest::keyClicks(dlg->E_Filter, QStringLiteral("PUMP"));
        QCOMPARE(column(dlg->Model, ConfigurationListModel::ColName),
                 (QStringList {"Pump Station", "Pump Station (spare)"}));
        QCOMPARE(dlg->currentName(), QStringLiteral("Pump Station (spare)"));
        QCOMPARE(dlg->L_Count->text(), QStringLiteral("2 of 12 configurations"));
        // Filtering everything away leaves nothing to open: OK waits.
        QTest::keyClicks(dlg->E_Filter, QStringLiteral("zzz"));
        // The edit now holds "PUMPzzz", which matches no name.
        QCOMPARE(dlg->Model->rowCount(), 0);
        QVERIFY(!dlg->Btn_OK->isEnabled());
        // Clearing the filter brings all twelve lines back.
        dlg->E_Filter->clear();
        QCOMPARE(dlg->Model->rowCount(), 12);
        dlg->setCurrentRow(dlg->Model->rowOfName(QStringLiteral("Silo Level")));
        // Return in the list opens the current line, as the OK button does.
        QTest::keyClick(dlg->ListBox1, Qt::Key_Return);
    });
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Silo Level"));
    QVERIFY(w.Btn_TranslateTable->isEnabled());   // its MODE is 1
    w.close();
}

void TestOpenDialog::duplicateByKeyboard()
{
    QTemporaryDir dir;
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // Records the text of each message box shown while it exists. Here it is expected to see
    // exactly one.
    BoxAnswerer boxes;
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        dlg->setCurrentRow(dlg->Model->rowOfName(QStringLiteral("Water Treatment")));
        // Ctrl+D in the list duplicates the current line, Water Treatment, through the name
        // dialog.
        drive("TFConfigName", [&] { QTest::keyClick(dlg->ListBox1, Qt::Key_D, Qt::ControlModifier); }, [&](QWidget *n) {
            auto *name = static_cast<TFConfigName *>(n);
            QCOMPARE(name->windowTitle(), Str(StringId::DuplicateConfiguration));
            // The source's own name is taken: the first free "(n)" is offered.
            QCOMPARE(name->E_Name->text(), QStringLiteral("Water Treatment (2)"));
            // New's rules judge what is confirmed: a name that exists is refused.
            name->E_Name->selectAll();
            // Typing replaces the selected text. The first attempt uses a name that already
            // exists.
            QTest::keyClicks(name->E_Name, QStringLiteral("Water Treatment"));
            QTest::keyClick(name->E_Name, Qt::Key_Return);
            // A refused name keeps the name dialog open, so the user can correct it.
            QVERIFY(name->isVisible());
            name->E_Name->selectAll();
            QTest::keyClicks(name->E_Name, QStringLiteral("Water Treatment (2)"));
            QTest::keyClick(name->E_Name, Qt::Key_Return);
            QVERIFY(!name->isVisible());
        });
        // The new copy becomes the current line of the Open dialog.
        QCOMPARE(dlg->currentName(), QStringLiteral("Water Treatment (2)"));
        QCOMPARE(dlg->Model->summaryAt(dlg->currentRow()).tableRows, 120);
        QVERIFY(!dlg->Model->summaryAt(dlg->currentRow()).lastSend.isValid());   // no history copied
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // The single refusal is the one message box the whole test expects.
    QCOMPARE(boxes.texts, QStringList {Str(StringId::ConfigurationNameTaken)});
    QVERIFY(ws.ActiveConfigName.isEmpty());   // duplicating opens nothing
    w.close();
}

void TestOpenDialog::renameActiveFollows()
{
    QTemporaryDir dir;
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    // The remembered configuration is Pump Station, so it is already active when the main window
    // opens.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>Pump Station</projectname></lastproj></Conf_Settings>"));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Pump Station"));
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QCOMPARE(dlg->currentName(), QStringLiteral("Pump Station"));
        // F2 in the list renames the current line, which here is the active configuration.
        drive("TFConfigName", [&] { QTest::keyClick(dlg->ListBox1, Qt::Key_F2); }, [&](QWidget *n) {
            auto *name = static_cast<TFConfigName *>(n);
            QTest::keyClicks(name->E_Name, QStringLiteral("Pump Station North"));
            QTest::mouseClick(name->Btn_OK, Qt::LeftButton);
        });
        // The list follows the rename and keeps the renamed line current.
        QCOMPARE(dlg->currentName(), QStringLiteral("Pump Station North"));
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // Cancel opens nothing else; the active configuration and the remembered one carry the new name.
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Pump Station North"));
    // The folder path moves with the name, so later reads and writes use the renamed folder.
    QCOMPARE(ws.ConfigFolder, joinPath(ws.ProjectsFolder, QStringLiteral("Pump Station North")));
    QCOMPARE(w.L_Name_Conf_L2->text(), QStringLiteral("Pump Station North"));
    QVERIFY(w.Btn_TranslateTable->isEnabled());
    // The settings file now remembers the new name, so the next start opens the renamed
    // configuration.
    QCOMPARE(readSettingsFile(ws.settingsFilePath()).projectName, QStringLiteral("Pump Station North"));
    w.close();
}

void TestOpenDialog::deleteToTrash()
{
#if !defined(Q_OS_LINUX)
    // Skipped on every platform but Linux.
    QSKIP("the trash of this test is the desktop's trash folder of Linux");
#else
    QTemporaryDir dir;
    // The trash this test checks lies under home.data, inside the temporary folder.
    TrashHome home(dir.path());
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                      "<Conf_Settings><lastproj><projectname>Kiln</projectname></lastproj></Conf_Settings>"));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    BoxAnswerer boxes;
    // Answers for the two confirmations, in order: first No, then Yes.
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QCOMPARE(dlg->currentName(), QStringLiteral("Kiln"));
        // Del in the filter edits the filter; in the list it asks to delete.
        dlg->E_Filter->setFocus();
        // Delete inside the filter edit only edits text; no question is asked.
        QTest::keyClick(dlg->E_Filter, Qt::Key_Delete);
        QVERIFY(boxes.texts.isEmpty());
        dlg->ListBox1->setFocus();
        // A No leaves the folder in place.
        QTest::keyClick(dlg->ListBox1, Qt::Key_Delete);   // answered No
        QVERIFY(QFileInfo::exists(joinPath(ws.ProjectsFolder, QStringLiteral("Kiln"))));
        // Back from the question (the test platform does not hand activation back by itself, a desktop does).
        dlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QVERIFY(dlg->ListBox1->hasFocus());
        // The same confirmation, answered Yes this time, moves the folder away.
        QTest::keyClick(dlg->ListBox1, Qt::Key_Delete);   // answered Yes
        QVERIFY(!QFileInfo::exists(joinPath(ws.ProjectsFolder, QStringLiteral("Kiln"))));
        QCOMPARE(dlg->Model->rowCount(), 11);
        // After Kiln goes, the line that followed it in name order becomes current.
        QCOMPARE(dlg->currentName(), QStringLiteral("Packing Hall"));   // the next line
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // Both Delete presses asked the same question about Kiln.
    QCOMPARE(boxes.texts, (QStringList {Str(StringId::MoveConfigurationTrash).arg(QStringLiteral("Kiln")), Str(StringId::MoveConfigurationTrash).arg(QStringLiteral("Kiln"))}));
    // The whole folder, bin included, is now inside the trash's files folder.
    QVERIFY(QFileInfo(QDir(home.data).filePath(QStringLiteral("Trash/files/Kiln/bin"))).isDir());
    QVERIFY(ws.ActiveConfigName.isEmpty());
    // Deleting the active configuration leaves no configuration active, and the main window's name
    // label falls back to its empty-state text.
    QCOMPARE(w.L_Name_Conf->text(), Str(9));
    w.close();
#endif
}

// Where no trash takes a configuration, Delete no longer ends in "Nothing was removed": it
// asks whether to delete for good (default No), and only a Yes does.
void TestOpenDialog::deleteWithoutTrashAsksForGood()
{
#if !defined(Q_OS_LINUX)
    // Skipped on every platform but Linux.
    QSKIP("a system without a trash folder is made here by pointing the desktop's data folder nowhere");
#else
    QTemporaryDir dir;
    // Sets up a desktop data folder that has no trash.
    TrashHome home(dir.path(), false);
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    // A link inside Kiln points to a folder outside the projects. Deleting Kiln for good must
    // remove the link, not what it points to.
    const QString kiln = dir.filePath(QStringLiteral("PROJECTS/Kiln"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "x"));
    QVERIFY(QFile::link(outside, kiln + QStringLiteral("/linked")));
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(outside));   // Qt alone would "trash" into the working folder
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    BoxAnswerer boxes;
    // Four answers, in order: Yes to delete, No to deleting for good, then Yes and Yes.
    boxes.queue({QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes});
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        dlg->setCurrentRow(dlg->Model->rowOfName(QStringLiteral("Kiln")));
        // The first press gets Yes, then No to the for-good question, so Kiln stays.
        QTest::mouseClick(dlg->Btn_Delete, Qt::LeftButton);   // Yes, then No to "for good"
        QVERIFY(QFileInfo(kiln).isDir());
        QTest::mouseClick(dlg->Btn_Delete, Qt::LeftButton);   // Yes, Yes
        QVERIFY(!QFileInfo::exists(kiln));
        QCOMPARE(dlg->Model->rowCount(), 11);
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // The working folder is restored before any check, so a failing check cannot leave it changed
    // for later tests.
    QDir::setCurrent(cwd);
    QCOMPARE(boxes.texts.size(), 4);
    // The second question is the for-good one, and it names both the configuration and the
    // system's lack of a trash.
    QCOMPARE(boxes.texts.at(1), Str(StringId::DeletePermanentlyNoTrash).arg(QStringLiteral("Kiln"), Str(StringId::NoTrashFolderSystem)));
    QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("x"));   // the link went, not what it led to
    w.close();
#endif
}

void TestOpenDialog::exportAndImport()
{
    QTemporaryDir dir;
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // One path serves as both the export target and the import source, so the import reads back
    // exactly what the export wrote.
    const QString zip = dir.filePath(QStringLiteral("mail/Boiler House.zip"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("mail"))));
    BoxAnswerer boxes;
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        QString suggested;
        // This replaces the save-file prompt: it keeps the path the dialog suggests and answers
        // with the fixed zip path.
        dlg->AskExportPath = [&](const QString &s) {
            suggested = s;
            return zip;
        };
        // This replaces the open-file prompt with the zip written above.
        dlg->AskImportPath = [&] { return zip; };
        dlg->setCurrentRow(dlg->Model->rowOfName(QStringLiteral("Boiler House")));
        // Ctrl+E exports the current line, Boiler House.
        QTest::keyClick(dlg->ListBox1, Qt::Key_E, Qt::ControlModifier);
        // The suggested file is named after the configuration.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Boiler House.zip"));
        QVERIFY(QFileInfo(zip).isFile());

        // Importing asks for a name; the name stored in the archive is already taken by the
        // original.
        drive("TFConfigName", [&] { QTest::mouseClick(dlg->Btn_Import, Qt::LeftButton); }, [&](QWidget *n) {
            auto *name = static_cast<TFConfigName *>(n);
            // The name it was written under is taken here: the first free "(n)" of it is offered.
            QCOMPARE(name->E_Name->text(), QStringLiteral("Boiler House (2)"));
            name->E_Name->selectAll();
            QTest::keyClicks(name->E_Name, QStringLiteral("Boiler House (site copy)"));
            QTest::mouseClick(name->Btn_OK, Qt::LeftButton);
        });
        QCOMPARE(dlg->currentName(), QStringLiteral("Boiler House (site copy)"));
        // The imported copy reads back with the fixture's values for Boiler House: variant 1, mode
        // 1, 12 rows.
        const ConfigurationSummary s = dlg->Model->summaryAt(dlg->currentRow());
        QCOMPARE(s.deviceVariant, 1);
        QCOMPARE(s.mode, 1);
        QCOMPARE(s.tableRows, 12);
        // OK opens the imported copy, so the workspace's files become its files.
        QTest::mouseClick(dlg->Btn_OK, Qt::LeftButton);
    });
    QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
    QCOMPARE(ws.ActiveConfigName, QStringLiteral("Boiler House (site copy)"));
    // The opened table is byte for byte the original's var.xml, so nothing in it changed on the
    // way through the archive.
    QCOMPARE(readFile(ws.VarFile), readFile(joinPath(ws.ProjectsFolder, QStringLiteral("Boiler House/var.xml"))));
    w.close();
}

void TestOpenDialog::importRefusesHostileArchive()
{
    // A file that is no archive of ours is refused before a name is asked for; nothing is written.
    QTemporaryDir dir;
    makeDozen(dir.filePath(QStringLiteral("PROJECTS")));
    // A plain XML file named like a table document, which is no archive.
    const QString notZip = dir.filePath(QStringLiteral("var.xml"));
    QVERIFY(writeFile(notZip, "<TCP_TO_RTU/>"));
    Workspace ws;
    TFQuiltoreFirmWare w(ws, dir.path());
    w.show();
    // Hidden entries are listed too, so any leftover that import wrote would show up in the
    // comparison.
    const QStringList before = QDir(ws.ProjectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    BoxAnswerer boxes;
    drive("TFOpenConf", [&] { QTest::mouseClick(w.Btn_Open, Qt::LeftButton); }, [&](QWidget *d) {
        auto *dlg = static_cast<TFOpenConf *>(d);
        // The import prompt answers with the plain XML file.
        dlg->AskImportPath = [&] { return notZip; };
        QTest::keyClick(dlg->ListBox1, Qt::Key_I, Qt::ControlModifier);
        QTest::mouseClick(dlg->Btn_Cancel, Qt::LeftButton);
    });
    // The one message box names the refused file in the platform's native separators.
    QCOMPARE(boxes.texts, QStringList {Str(StringId::NotConfigurationArchive).arg(QDir::toNativeSeparators(notZip))});
    // The projects folder is exactly as it was before the import.
    QCOMPARE(QDir(ws.ProjectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    w.close();
}

// Creates the application the widgets need and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestOpenDialog)
#include "tst_open_dialog.moc"
