// Hostile documents opened in the three editors, and a configuration folder that
// vanishes while its editor is open: a message naming the file or the defaults,
// the editor usable, and not one byte of the user's files changed.
#include "EnabledFunctions.h"
#include "PictureButton.h"
#include "SweepInputs.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "ULanguage.h"
#include "UParGen2.h"
#include "UTranslateTable_893.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Sweep;

class TestSweepEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parameterEditor_data();
    void parameterEditor();
    void translateEditor_data();
    void translateEditor();
    void functionsEditor_data();
    void functionsEditor();
    void folderDeletedWhileOpen_data();
    void folderDeletedWhileOpen();

private:
    QString writeDocument(Doc d, Bad b);
    // Recreated in init for every data row and dropped in cleanup, so each row starts from an
    // empty folder tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The PROJECTS/Plant configuration folder under the temporary root; init also creates its bin
    // subfolder.
    QString m_config;
    Workspace m_ws;
};

void TestSweepEditors::initTestCase()
{
    // Loads the default interface strings once, before any editor is built.
    Load_Default_Strings();
}

void TestSweepEditors::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_config = m_dir->filePath(QStringLiteral("PROJECTS/Plant"));
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/bin")));
    // Resetting first keeps no field from an earlier row before the three document paths are set.
    m_ws = Workspace();
    m_ws.ParGenFile = joinPath(m_config, QStringLiteral("ParGen.xml"));
    m_ws.VarFile = joinPath(m_config, QStringLiteral("var.xml"));
    m_ws.EnableFunctionsFile = joinPath(m_config, QStringLiteral("EnableFunctions.xml"));
}

void TestSweepEditors::cleanup()
{
    m_dir.reset();
}

QString TestSweepEditors::writeDocument(Doc d, Bad b)
{
    // Gives an empty path when the write fails, which the tests catch with isEmpty.
    const QString path = joinPath(m_config, fileName(d));
    if (!writeFile(path, document(d, b)))
        return QString();
    return path;
}

void TestSweepEditors::parameterEditor_data()
{
    addRows({Doc::ParGen});
}

void TestSweepEditors::parameterEditor()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QVERIFY(!writeDocument(doc, bad).isEmpty());
    // Taken after the document is written and before the editor opens, so any file the editor
    // writes, creates or removes shows up in the final comparison.
    const auto before = snapshot(m_dir->path());

    TFParGen2 e(m_ws);
    // The texts and icons of the message boxes shown while it lives are read from it below.
    BoxAnswerer boxes(QMessageBox::Yes);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    if (unreadable(bad)) {
        // QTRY polls, since the message may appear only after the window is exposed.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.ParGenFile)), qPrintable(boxes.texts.at(0)));
        QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
        // A refused document leaves the editor holding the default parameters.
        QVERIFY(e.values() == defaultParameters());
    } else {
        // A short wait gives a late message box the chance to appear before asserting that none
        // did.
        QTest::qWait(100);
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(namedChild<QLineEdit>(&e, "E_ModbusTCPSlave_Port")->text(), QStringLiteral("1502"));
        // Index 1 follows from MODE 1 in the document.
        QCOMPARE(namedChild<QComboBox>(&e, "CB_OperationMode_OperationMode")->currentIndex(), 1);
        if (bad == Bad::NonLatin1) {
            QCOMPARE(namedChild<QComboBox>(&e, "CB_Select_Device_New")->currentIndex(), 1);
            QCOMPARE(namedChild<QLineEdit>(&e, "E_WiFi2_SSID")->text(), nonLatin1Text());
        }
    }
    QVERIFY(e.isVisible());
    // Cancel must close the editor without saving, which the closing snapshot comparison confirms.
    e.Btn_Cancel->click();
    QTRY_VERIFY(!e.isVisible());
    QCOMPARE(differences(before, snapshot(m_dir->path())), QStringList());
}

void TestSweepEditors::translateEditor_data()
{
    addRows({Doc::Var});
}

void TestSweepEditors::translateEditor()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QVERIFY(!writeDocument(doc, bad).isEmpty());
    const auto before = snapshot(m_dir->path());

    TFTranslateTable_893 f(m_ws);
    BoxAnswerer boxes;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const TranslateTable &t = f.Model->table();
    if (unreadable(bad)) {
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.VarFile)), qPrintable(boxes.texts.at(0)));
        QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
        QVERIFY(t == TranslateTable());
    } else if (bad == Bad::ManyChildren) {
        // What the next save would drop is said first.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.VarFile)));
        QVERIFY(boxes.texts.at(0).contains(QString::number(kManyChildren)));
        // Table rows count from 1, so row 2000 holds the 2000th generated row, whose TCP_ADDRESS
        // is 1999.
        QCOMPARE(t.cell(2000, ColAddressTcp), QStringLiteral("1999"));
        QCOMPARE(t.usedRows(), 2000);
    } else {
        QTest::qWait(100);
        QCOMPARE(boxes.texts, QStringList());
        // The two head rows plus the row with TCP_ADDRESS 2, which is table row 3.
        QCOMPARE(t.usedRows(), 3);
        QCOMPARE(t.cell(3, ColAddressTcp), QStringLiteral("2"));
        QCOMPARE(t.cell(3, ColMnemonic), bad == Bad::NonLatin1 ? nonLatin1Text() : QStringLiteral("m"));
    }
    QVERIFY(f.isVisible());
    f.Btn_Cancel->click();
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(differences(before, snapshot(m_dir->path())), QStringList());
}

void TestSweepEditors::functionsEditor_data()
{
    addRows({Doc::Functions});
}

void TestSweepEditors::functionsEditor()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QVERIFY(!writeDocument(doc, bad).isEmpty());
    const auto before = snapshot(m_dir->path());

    TFEnableFunctions f(m_ws);
    BoxAnswerer boxes;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const EnabledFunctions &fn = f.Model->functions();
    if (unreadable(bad)) {
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(m_ws.EnableFunctionsFile)),
                 qPrintable(boxes.texts.at(0)));
        QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
        // A refused document leaves the functions equal to a default-constructed set.
        QVERIFY(fn == EnabledFunctions());
    } else {
        QTest::qWait(100);
        QCOMPARE(boxes.texts, QStringList());
        // Every readable case writes function 1 with Enabled Y and function 5 with N.
        QVERIFY(!fn.row(EnabledFunctions::rowOf(5)).enabled);
        QVERIFY(fn.row(EnabledFunctions::rowOf(1)).enabled);
        if (bad == Bad::NonLatin1)
            QCOMPARE(fn.row(EnabledFunctions::rowOf(3)).mnemonic, nonLatin1Text());
    }
    QVERIFY(f.isVisible());
    f.Btn_Cancel->click();
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(differences(before, snapshot(m_dir->path())), QStringList());
}

void TestSweepEditors::folderDeletedWhileOpen_data()
{
    QTest::addColumn<Doc>("doc");
    QTest::newRow("parameter editor") << Doc::ParGen;
    QTest::newRow("translate table editor") << Doc::Var;
    QTest::newRow("enabled functions editor") << Doc::Functions;
}

// The user's edits stay on screen, a message names the file, and the folder is not
// brought back (nor anything written anywhere else).
void TestSweepEditors::folderDeletedWhileOpen()
{
    QFETCH(Doc, doc);
    // Each row first gets a readable var.xml holding one row with TCP_ADDRESS 0, whichever editor
    // is tested.
    QVERIFY(writeFile(m_ws.VarFile, "<TCP_TO_RTU>\n" + varRow(0) + "</TCP_TO_RTU>\n" + comment()));
    const QString path = joinPath(m_config, fileName(doc));

    // editor owns whichever dialog is built; edit makes one change through it, and editKept tells
    // whether that change is still held.
    std::unique_ptr<TDialogFrame> editor;
    std::function<void()> edit;
    std::function<bool()> editKept;
    TLbButton *ok = nullptr;
    if (doc == Doc::ParGen) {
        auto *e = new TFParGen2(m_ws);
        editor.reset(e);
        ok = e->Btn_OK;
        edit = [e] {
            namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port")->selectAll();
            QTest::keyClicks(namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port"), QStringLiteral("1600"));
        };
        editKept = [e] { return namedChild<QLineEdit>(e, "E_ModbusTCPSlave_Port")->text() == QLatin1String("1600"); };
    } else if (doc == Doc::Var) {
        auto *f = new TFTranslateTable_893(m_ws);
        editor.reset(f);
        ok = f->Btn_OK;
        // Model row 0 is read back as table row 1, since the table counts rows from 1.
        edit = [f] { f->Model->setData(f->Model->index(0, ColMnemonic), QStringLiteral("edited")); };
        editKept = [f] { return f->Model->table().cell(1, ColMnemonic) == QLatin1String("edited"); };
    } else {
        auto *f = new TFEnableFunctions(m_ws);
        editor.reset(f);
        ok = f->Btn_OK;
        // Unchecks column 1 of model row 1, which is read back as row 2 of the functions.
        edit = [f] { f->Model->setData(f->Model->index(1, 1), Qt::Unchecked, Qt::CheckStateRole); };
        editKept = [f] { return !f->Model->functions().row(2).enabled; };
    }
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    edit();
    QVERIFY(editKept());

    // The folder is removed before the snapshot, so its absence is recorded and any recreation
    // shows up as an added entry.
    QVERIFY(QDir(m_config).removeRecursively());
    const auto before = snapshot(m_dir->path());
    BoxAnswerer boxes;
    // OK now has nowhere to save to: one critical message must name the file, the editor stays
    // open with the edit, and nothing is written.
    ok->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.at(0).contains(QDir::toNativeSeparators(path)), qPrintable(boxes.texts.at(0)));
    QCOMPARE(boxes.icons.at(0), QMessageBox::Critical);
    QVERIFY(editor->isVisible());
    QVERIFY(editKept());
    QVERIFY(!QFileInfo::exists(m_config));
    QCOMPARE(differences(before, snapshot(m_dir->path())), QStringList());
    // Closes the dialog without another save attempt before the unique_ptr deletes it.
    editor->reject();
}

QTEST_MAIN(TestSweepEditors)
#include "tst_sweep_editors.moc"
