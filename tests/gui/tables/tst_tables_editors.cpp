/*
 * Drives the translate-table editor (TFTranslateTable_893) and the enabled-functions editor
 * (TFEnableFunctions) through their own widgets, keys and clicks, and checks layout, validation,
 * saving, clipboard, undo, CSV import and export, and the findings list. Helpers in the anonymous
 * namespace build rows, tables and documents, and they type, click and choose files in the same
 * way a user does. Before each test, init gives it its own folder and a fresh Workspace that names
 * var.xml and EnableFunctions.xml there, and reloads the string table, which some tests overwrite.
 * Message boxes are answered and recorded by BoxAnswerer objects. Modal dialogs started by exec()
 * or a button are driven by callbacks registered with onNextModal before they open. Table rows are
 * 1-based and model rows 0-based, and model column 0 holds the row number, so table cell (r, c) is
 * model index (r - 1, c).
 */
#include "EnabledFunctions.h"
#include "Configuration.h"
#include "FileDialogs.h"
#include "GridView.h"
#include "PictureButton.h"
#include "QtTranslations.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "UQuiltoreFirmWare.h"
#include "ULanguage.h"
#include "UTranslateTable_893.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTreeView>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Five complete rows in the order of the grid's data columns: Data Type, Slave ID TCP, Address
// TCP, Slave ID, Address, NPoint, Mnemonic. Here they are indexed 0 to 6, but in the model they
// sit in columns 1 to 7. Many expected values below are read from these rows, so a change here
// moves them too.
const QStringList kDemoRows[] = {
    {"Holding Register", "1", "0", "1", "0", "10", "Boiler temperatures"},
    {"Input Register", "1", "100", "2", "30001", "4", "Flow meter"},
    {"Coil Status", "2", "0", "3", "0", "16", "Pump relays"},
    {"Input Status", "2", "100", "3", "10001", "8", "Door contacts"},
    {"Holding Register", "3", "40", "12", "400", "120", "Drive set points"},
};

// Writes the rows through the model's setData, as edits would, starting at model row 0. List cell
// c lands in model column c + 1 because column 0 holds the row number. An empty list writes
// nothing, so {} leaves an empty row between filled ones.
void fillRows(TranslateTableModel *model, const QList<QStringList> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            model->setData(model->index(r, c + 1), rows[r][c]);
    }
}

// Reads table row r (1-based, so model row r - 1) as seven strings in the order of kDemoRows, so a
// row can be compared with one of them directly.
QStringList rowCells(const TranslateTableModel *model, int r)
{
    QStringList cells;
    for (int c = 1; c <= 7; ++c)
        cells << model->table().cell(r, c);
    return cells;
}

// Builds a translate-table document of `rows` rows that cycle through kDemoRows, with each data
// type written as its code via dataTypeCode. TCP_ADDRESS is the row's index in place of the demo
// value, and the mnemonic gets the 1-based row number appended. For example, i = 1 gives Input
// Register, TCP address 1 and mnemonic "Flow meter 2".
QString demoVarXml(int rows)
{
    QString xml = QStringLiteral("<TCP_TO_RTU>");
    for (int i = 0; i < rows; ++i) {
        // i % 5 repeats the demo rows, so document row 2000 (i = 1999) is kDemoRows[4], with
        // mnemonic "Drive set points 2000".
        const QStringList &d = kDemoRows[i % 5];
        // The seven string arguments fill %1 to %7 in one pass; the chained .arg(i + 1) then fills
        // %8, the lowest placeholder left.
        xml += QStringLiteral("<row DATA_TYPE=\"%1\" TCP_ADD_DEV=\"%2\" TCP_ADDRESS=\"%3\" RTU_ADD_DEV=\"%4\" "
                              "RTU_ADDRESS=\"%5\" N_POINT=\"%6\" MNEMONIC=\"%7 %8\"/>")
                   .arg(dataTypeCode(d[0]), d[1], QString::number(i), d[3], d[4], d[5], d[6])
                   .arg(i + 1);
    }
    return xml + QStringLiteral("</TCP_TO_RTU><!--SW_VERSION = 2.711-->");
}

// Types into a cell as a user does: the first key opens the cell's editor, Return commits it.
void typeIntoCell(QTableView *view, const QModelIndex &index, const QString &text)
{
    // Making the cell current first sends the first key to that cell and not to whichever cell was
    // current before.
    view->setCurrentIndex(index);
    // Only the first character goes to the view. It opens the editor and becomes its first letter,
    // so the rest must be typed into the editor: "B" and then "oiler temperatures" give "Boiler
    // temperatures".
    QTest::keyClicks(view, text.left(1));
    // A QPointer because the editor may be deleted once it commits; the wait below then sees null.
    // findChild returns the first QLineEdit under the view, so only one editor may be open at the
    // time.
    QPointer<QLineEdit> editor = view->findChild<QLineEdit *>();
    // A failed QVERIFY inside this helper returns from the helper only; the calling test goes on,
    // but it is already marked as failed.
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor || !editor->isVisible());   // the commit is queued
}

// Clicks in viewport coordinates at the centre of visualRect, so the cell must be scrolled into
// view for the click to reach it.
void clickCell(QTableView *view, const QModelIndex &index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// A plausible plant: each data type and unit counts its addresses up from 0, so no range overlaps.
QString plantVarXml(int rows)
{
    static const char *const names[] = {"Boiler temperature", "Flow meter", "Pump relay", "Door contact",
                                        "Drive set point", "Tank level", "Valve position", "Alarm word",
                                        "Energy counter", "Fan speed", "Pressure", "Burner state"};
    // next[unit][type - 1] is the next free TCP address for that unit and type. Units run from 1
    // to 4, so index 0 of the first dimension is never used.
    int next[5][4] = {};
    QString xml = QStringLiteral("<TCP_TO_RTU>");
    for (int i = 0; i < rows; ++i) {
        // The type cycles unevenly over 1 to 4: i = 0, 1, 2, 3 give types 1, 3, 1, 4.
        const int type = 1 + (i * 7 / 3) % 4;
        // The unit changes every 11 rows: rows 0 to 10 are unit 1 and rows 11 to 21 are unit 2,
        // and from row 44 the units repeat.
        const int unit = 1 + (i / 11) % 4;
        // Types 3 and 4 get 1 to 24 points; types 1 and 2 get 8 to 47.
        const int npoint = type >= 3 ? 1 + (i * 13) % 24 : 8 + (i * 5) % 40;
        // Worked example: i = 0 is type 1, unit 1, with 8 points at address 0. i = 2 is also type
        // 1, unit 1, with 18 points, and it starts at address 8, where i = 0 ended.
        const int address = next[unit][type - 1];
        next[unit][type - 1] += npoint;
        xml += QStringLiteral("<row DATA_TYPE=\"%1\" TCP_ADD_DEV=\"%2\" TCP_ADDRESS=\"%3\" RTU_ADD_DEV=\"%4\" "
                              "RTU_ADDRESS=\"%5\" N_POINT=\"%6\" MNEMONIC=\"%7 %8\"/>")
                   .arg(type).arg(unit).arg(address).arg(1 + (i / 3) % 32).arg((type >= 3 ? 40001 : 1) + (i % 50) * 24)
                   .arg(npoint).arg(QLatin1String(names[i % 12])).arg(1 + i / 12);
    }
    return xml + QStringLiteral("</TCP_TO_RTU><!--SW_VERSION = 2.711-->");
}

// Types `path` into a file dialog's name box and accepts it, as a user does.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    // fileNameEdit is the name box of Qt's widget-based file dialog. A native dialog has no such
    // child, so the QVERIFY fails there.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(path);
    // QFileDialog declares accept() protected, so it is reached through QDialog. The call is
    // virtual, so the file dialog's own accept still runs and takes the name typed above.
    static_cast<QDialog *>(dialog)->accept();
}

// Shows the editor and makes it the active window, so that its keyboard shortcuts answer.
void showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    // qWaitForWindowActive returns false after its timeout. The failure then shows here and not
    // later at a key check that did not answer.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Keys as the user presses them. The offscreen platform does not give the editor back
// its activation when a message box closes, as a desktop does, so that is done here.
void keys(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    // Checks the top-level window of the key target, so `w` may be the grid or a cell editor
    // inside it.
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
    }
    // `times` repeats the same key with the same modifiers; for example, Shift+Down twice extends
    // a selection by two rows.
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, key, modifiers);
}

// Builds a table directly, without the model: list row r goes to table row r + 1 and list cell c
// to column c + 1. Passing the result to Model->setTable replaces the whole grid in one step, and
// comparing with == checks whether a table is unchanged.
TranslateTable tableOfRows(const QList<QStringList> &rows)
{
    TranslateTable t;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t.setCell(r + 1, c + 1, rows[r][c]);
    return t;
}

} // namespace

// QtTest runs each private slot as a test in declaration order. It calls initTestCase once first
// and init before each test, and a slot named with the _data suffix supplies the data rows for the
// slot of the same name.
class TestTablesEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void translateLayoutAndLanguage();
    void overlongCellTexts();
    void translateOkWithInvalidRow();
    void translateOkWritesDocument();
    void translateCancelWritesNothing();
    void translateDeleteAsksAndShifts();
    void translateInsertShifts();
    void translateDataTypeList();
    void translateOverlongDocumentWarnsFirst();
    void translateMalformedDocument();
    void translateSaveFailureKeepsEdits();
    void translateSaveFailureOldFileUntouched();
    void translateGapQuestion();
    void translateFailingCellSelected_data();
    void translateFailingCellSelected();
    void translateCancelAsks();
    void translateResize();
    void translateClipboardBlocks();
    void translatePasteMustFit();
    void translateInsertNeedsRoom();
    void translateUndoRedoEveryChange();
    void translateImportReplaceAppend();
    void translateExport();
    void translateFindingsList();
    void checkNamesRowsBelowTheEnd();
    void spreadsheetHabits();

    void functionsLayout();
    void functionsToggleWithMouseAndSpace();
    void functionsCancelWritesNothing();
    void functionsMalformedDocument();
    void functionsSaveFailureStaysOpen();
    void functionsSaveFailureOldFileUntouched();

    void mainWindowStepsOpenEditors();
    void screenshots();

private:
    // Lives for the whole run and holds one folder per test function plus the settings folders set
    // in initTestCase. It is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Replaced by init before each test. The editors are constructed with it and read and write
    // the two files it names.
    Workspace m_ws;
};

void TestTablesEditors::initTestCase()
{
    // Loads the built-in texts, so the English messages compared below are the ones shown.
    Load_Default_Strings();
    QVERIFY(m_dir.isValid());
    // Qt's file dialog state goes where the program says, never to the user's shared Qt settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg"))));
    // The program's own settings folder. translateExport later checks that the file dialog's state
    // went under program/qt and that nothing went under xdg.
    keepQtSettingsIn(m_dir.filePath(QStringLiteral("program")));
}

void TestTablesEditors::init()
{
    // Reloaded before each test because translateLayoutAndLanguage and functionsLayout overwrite
    // string-table entries.
    Load_Default_Strings();
    // One folder per test function, named after the function; the data rows of a data-driven test
    // share it.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(folder);
    // A fresh Workspace with only the two file paths set. Neither file is created here, so a test
    // that writes none starts with no file.
    m_ws = Workspace();
    m_ws.VarFile = joinPath(folder, QStringLiteral("var.xml"));
    m_ws.EnableFunctionsFile = joinPath(folder, QStringLiteral("EnableFunctions.xml"));
}

void TestTablesEditors::translateLayoutAndLanguage()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    QCOMPARE(f.size(), QSize(800, 337));
    // The grid always has 2000 rows. Column 0 holds the 1-based row number, so model row 1999
    // reads "2000", and that column is not editable.
    QCOMPARE(f.Model->rowCount(), 2000);
    QCOMPARE(f.Model->columnCount(), 8);
    QCOMPARE(f.Grid->verticalHeader()->defaultSectionSize(), 21);
    QCOMPARE(f.Model->headerData(0, Qt::Horizontal).toString(), QString::fromUtf16(u"N\u00b0"));
    QCOMPARE(f.Model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    QCOMPARE(f.Model->data(f.Model->index(1999, 0)).toString(), QStringLiteral("2000"));
    QVERIFY(!(f.Model->flags(f.Model->index(0, 0)) & Qt::ItemIsEditable));
    // Left to right: OK, Cancel, Delete Row, Insert Row, each 110 x 28.
    QList<int> xs;
    // The x positions must ascend in this order, and the last button must end inside P_Buttons.
    for (TLbButton *b : {f.Btn_OK, f.Btn_Cancel, f.Btn_DelRow, f.Btn_InsRow}) {
        QCOMPARE(b->size(), QSize(110, 28));
        xs << b->x();
    }
    QVERIFY(std::is_sorted(xs.begin(), xs.end()));
    QVERIFY(f.Btn_InsRow->geometry().right() < f.P_Buttons->width());

    // Overwrites two string-table entries and calls Set_Lang; the header and the button must then
    // show the new texts. init reloads the defaults for the next test.
    StringTable::set(169, QStringLiteral("Datentyp"));
    StringTable::set(166, QStringLiteral("Zeile loeschen"));
    f.Set_Lang();
    QCOMPARE(f.Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Datentyp"));
    QCOMPARE(f.Btn_DelRow->text(), QStringLiteral("Zeile loeschen"));
}

void TestTablesEditors::translateOkWithInvalidRow()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    // Waits for the window to be exposed, so the key presses in typeIntoCell reach a view that is
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Typed into the grid: a key opens the cell's editor, Return commits it.
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1]});
    // Model row 1 is table row 2, so the typed 300 lands in cell(2, ColSlaveId) and the error
    // names Row 2.
    typeIntoCell(f.Grid, f.Model->index(1, ColSlaveId), QStringLiteral("300"));
    QCOMPARE(f.Model->table().cell(2, ColSlaveId), QStringLiteral("300"));

    // Records the text and icon of each message box shown while this object lives.
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Error in Row 2!! Slave ID must be between 1 and 247")});
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    // A validation error keeps the dialog open, writes no file and leaves the bad value in place
    // to be corrected.
    QVERIFY(f.isVisible());
    QVERIFY(!QFile::exists(m_ws.VarFile));
    QCOMPARE(f.Model->table().cell(2, ColSlaveId), QStringLiteral("300"));
}

void TestTablesEditors::translateOkWritesDocument()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    // The data type is typed in lower case. Saving must accept it, and reloading shows it spelled
    // as in kDemoRows[1][0].
    QStringList lower = kDemoRows[1];
    lower[0] = QStringLiteral("input register");
    fillRows(f.Model, {kDemoRows[0], lower});
    // Still being typed when OK is pressed: the open cell editor's text counts.
    f.Model->setData(f.Model->index(0, ColMnemonic), QString());
    f.Grid->setCurrentIndex(f.Model->index(0, ColMnemonic));
    QTest::keyClicks(f.Grid, QStringLiteral("B"));
    auto *editor = f.Grid->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("oiler temperatures"));
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), QString());

    BoxAnswerer boxes;
    f.Btn_OK->click();
    // No box appears: the lower-case type and the uncommitted text both pass, and the dialog
    // closes as Accepted.
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Two row elements, one for each filled row; the 1998 empty rows write nothing.
    const QByteArray written = readFile(m_ws.VarFile);
    QVERIFY(written.startsWith("<TCP_TO_RTU>"));
    QCOMPARE(written.count("<row "), 2);

    // Reopening reads the document again; the lower-case type comes back in its list spelling.
    f.show();
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[1]);
}

void TestTablesEditors::translateCancelWritesNothing()
{
    // Three rows from demoVarXml; row 1's mnemonic there is "Boiler temperatures 1".
    const QByteArray original = demoVarXml(3).toUtf8();
    QVERIFY(writeFile(m_ws.VarFile, original));
    TFTranslateTable_893 f(m_ws);
    int result = -1;
    // Yes answers the question about leaving without saving.
    BoxAnswerer boxes(QMessageBox::Yes);
    // exec() blocks in its own event loop, so the dialog is driven from a callback that
    // onNextModal runs for the next modal widget of that class. The callback ends by clicking
    // Cancel, which ends exec.
    onNextModal("TFTranslateTable_893", [&](QWidget *w) {
        auto *dlg = static_cast<TFTranslateTable_893 *>(w);
        QCOMPARE(dlg->Model->table().usedRows(), 3);
        dlg->Model->setData(dlg->Model->index(0, ColMnemonic), QStringLiteral("changed"));
        dlg->Btn_DelRow->setFocus();
        dlg->Btn_Cancel->click();
    });
    result = f.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Do you want to exit without saving changes?")});
    // The file is byte for byte the original: Cancel did not write to it.
    QCOMPARE(readFile(m_ws.VarFile), original);
    // Showing the dialog again reloads the document, so the discarded edit is gone and the file's
    // mnemonic is back.
    f.show();
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), QStringLiteral("Boiler temperatures 1"));
}

void TestTablesEditors::translateDeleteAsksAndShifts()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1], kDemoRows[2]});
    // The current cell is in model row 1, so Delete Row acts on table row 2; the column does not
    // matter.
    f.Grid->setCurrentIndex(f.Model->index(1, ColNPoint));

    BoxAnswerer boxes;
    // The first question is answered No, the second Yes.
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    f.Btn_DelRow->click();
    // After No, nothing has moved.
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[1]);
    f.Btn_DelRow->click();
    QCOMPARE(boxes.texts, QStringList(2, QStringLiteral("Are you sure you want to delete row number 2?")));
    QCOMPARE(boxes.icons.value(0), QMessageBox::Question);
    // After Yes, the old row 3 has moved up to row 2 and row 3 is empty. The row-number column
    // still reads 1, 2, 3, because it numbers positions.
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[2]);
    QVERIFY(f.Model->table().row(3).isEmpty());
    QCOMPARE(f.Model->data(f.Model->index(1, 0)).toString(), QStringLiteral("2"));
}

void TestTablesEditors::translateInsertShifts()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1]});
    // Insert Row puts an empty row before the current row, which is table row 2.
    f.Grid->setCurrentIndex(f.Model->index(1, ColDataType));
    BoxAnswerer boxes;
    f.Btn_InsRow->click();
    QVERIFY(boxes.texts.isEmpty());   // no confirmation
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
    // An empty row 2 was inserted, the old row 2 moved to row 3, and no question was asked.
    QVERIFY(f.Model->table().row(2).isEmpty());
    QCOMPARE(rowCells(f.Model, 3), kDemoRows[1]);
    QCOMPARE(f.Model->data(f.Model->index(2, 0)).toString(), QStringLiteral("3"));
}

void TestTablesEditors::translateDataTypeList()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QModelIndex cell = f.Model->index(4, ColDataType);
    // Sets a mixed-case type, which the list editor must still match.
    f.Model->setData(cell, QStringLiteral("coil STATUS"));
    f.Grid->setCurrentIndex(cell);
    // A Data Type cell edits with a QComboBox whose items are translateDataTypes() in order.
    f.Grid->edit(cell);
    auto *combo = f.Grid->findChild<QComboBox *>();
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, translateDataTypes());
    QCOMPARE(combo->currentText(), QStringLiteral("Coil Status"));   // matched regardless of case
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice.
    // Emitting it commits item 3 and closes the editor.
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    QTRY_VERIFY(!f.Grid->findChild<QComboBox *>() || !f.Grid->findChild<QComboBox *>()->isVisible());
    // Item 3 of the list is Input Register, and model row 4 is table row 5.
    QCOMPARE(f.Model->table().cell(5, ColDataType), QStringLiteral("Input Register"));
}

void TestTablesEditors::translateOverlongDocumentWarnsFirst()
{
    // More than 2000 rows and a comment among them: the warning about the lost rows comes first.
    QString xml = demoVarXml(2005);
    // A comment right after the root element, before the first row, causes the second warning.
    xml.replace(QStringLiteral("<TCP_TO_RTU>"), QStringLiteral("<TCP_TO_RTU><!-- hand edited -->"));
    QVERIFY(writeFile(m_ws.VarFile, xml.toUtf8()));
    BoxAnswerer boxes;
    TFTranslateTable_893 f(m_ws);
    f.show();
    // QTRY lets both warnings arrive after show() has returned.
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("2005 rows")), qPrintable(boxes.texts[0]));
    QVERIFY(boxes.texts[0].contains(QStringLiteral("dropped")));
    QVERIFY(boxes.texts[1].contains(QStringLiteral("not rows")));
    // Rows past 2000 are dropped. The last kept row is i = 1999, which is kDemoRows[4], so its
    // mnemonic is "Drive set points 2000".
    QCOMPARE(f.Model->table().usedRows(), 2000);
    QCOMPARE(f.Model->table().cell(2000, ColMnemonic), QStringLiteral("Drive set points 2000"));

    f.Btn_OK->click();
    QTRY_VERIFY(!f.isVisible());
    // OK saves the 2000 kept rows.
    QCOMPARE(loadTranslateTable(m_ws.VarFile).documentRows, 2000);
}

void TestTablesEditors::translateMalformedDocument()
{
    // The row element is never closed, so the XML does not parse.
    QVERIFY(writeFile(m_ws.VarFile, "<TCP_TO_RTU><row DATA_TYPE=\"1\"></TCP_TO_RTU>"));
    BoxAnswerer boxes;
    TFTranslateTable_893 f(m_ws);
    f.show();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The message names the file with native separators.
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.VarFile)));
    QCOMPARE(boxes.icons[0], QMessageBox::Critical);
    // Nothing of the broken document is loaded. The grid starts empty and can still be filled and
    // saved over the file.
    QCOMPARE(f.Model->table().usedRows(), 0);
    fillRows(f.Model, {kDemoRows[3]});
    f.Btn_OK->click();
    QVERIFY(!f.isVisible());
    const TranslateTableLoad load = loadTranslateTable(m_ws.VarFile);
    // Saving replaced the broken file with one that loads.
    QVERIFY(!load.failed());
    QCOMPARE(load.table.cell(1, ColMnemonic), kDemoRows[3][6]);
}

void TestTablesEditors::translateSaveFailureKeepsEdits()
{
    const QString folder = QFileInfo(m_ws.VarFile).absolutePath();
    TFTranslateTable_893 f(m_ws);
    f.show();
    fillRows(f.Model, {kDemoRows[0]});
    QVERIFY(QDir(folder).removeRecursively());   // the configuration folder vanished
    BoxAnswerer boxes;
    f.Btn_OK->click();
    // Exactly one box, for the failed save. The dialog stays open with the edits, and no file
    // appears, so saving does not recreate the missing folder.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("The translate table could not be saved")), qPrintable(boxes.texts[0]));
    QVERIFY(f.isVisible());
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
    QVERIFY(!QFile::exists(m_ws.VarFile));
}

void TestTablesEditors::translateSaveFailureOldFileUntouched()
{
    const QByteArray original = demoVarXml(2).toUtf8();
    QVERIFY(writeFile(m_ws.VarFile, original));
    TFTranslateTable_893 f(m_ws);
    f.show();
    // guard.active() is false where the file cannot be made read-only. The test is skipped then,
    // because the save would succeed.
    ReadOnlyGuard guard(m_ws.VarFile);
    if (!guard.active())
        QSKIP("the file cannot be made read-only here");
    f.Model->setData(f.Model->index(0, ColMnemonic), QStringLiteral("edited"));
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.VarFile)));
    QVERIFY(f.isVisible());
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), QStringLiteral("edited"));
    // After the failed save the old file is unchanged, byte for byte.
    QCOMPARE(readFile(m_ws.VarFile), original);
}

void TestTablesEditors::translateGapQuestion()
{
    TFTranslateTable_893 f(m_ws);
    // The window is made active so that Ctrl+Z below reaches the editor's shortcut.
    showActive(&f);
    QStringList bad = kDemoRows[2];
    bad[3] = QStringLiteral("300");
    // Table rows: 1 filled, 2 empty, 3 filled, 4 empty, and 5 filled with Slave ID 300. The
    // question names rows 3–5, everything after the first empty row.
    fillRows(f.Model, {kDemoRows[0], {}, kDemoRows[1], {}, bad});

    // Back to editing: nothing written, the empty row that ends the table is shown.
    BoxAnswerer boxes(QMessageBox::No);
    f.Btn_OK->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral(
                              "Rows 3–5 come after the empty row 2 and would not be saved.\n\nClose the gaps (move those "
                              "rows up, keeping their order) and save, or go back to editing?")});
    QCOMPARE(boxes.icons.value(0), QMessageBox::Question);
    QVERIFY(f.isVisible());
    QVERIFY(!QFile::exists(m_ws.VarFile));
    // On No, the cursor goes to the empty row 2, in its Slave ID TCP column.
    QCOMPARE(f.Grid->currentIndex(), f.Model->index(1, ColSlaveIdTcp));

    // Close the gaps: the rows move up in their order; the bad row, now row 3, is reported.
    boxes.queue({QMessageBox::Yes, QMessageBox::Ok});
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.value(2), QStringLiteral("Error in Row 3!! Slave ID must be between 1 and 247"));
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[1]);
    QCOMPARE(rowCells(f.Model, 3), bad);
    // The error selects the failing cell, which is now in table row 3.
    QCOMPARE(f.Grid->currentIndex(), f.Model->index(2, ColSlaveId));
    QVERIFY(!QFile::exists(m_ws.VarFile));
    // Closing the gaps is one step to undo.
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.Model->table().row(2).isEmpty());
    // The undo restored the gaps, and bad is back in row 5.
    QCOMPARE(rowCells(f.Model, 5), bad);

    // One row below the gap, now valid: closed and saved.
    f.Model->deleteTableRows(3, 2);
    // Slave ID 3 makes the bad row equal to kDemoRows[2] again, so only the gap is left, and the
    // question uses the singular wording "Row 3 comes", as texts[3].
    f.Model->setData(f.Model->index(2, ColSlaveId), QStringLiteral("3"));
    boxes.queue({QMessageBox::Yes});
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.value(3).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Row 3 comes after the empty row 2 and would not be saved."));
    QVERIFY(!f.isVisible());
    const TranslateTableLoad saved = loadTranslateTable(m_ws.VarFile);
    // The gap was closed on save: two rows, with the former row 3 now row 2.
    QCOMPARE(saved.documentRows, 2);
    QCOMPARE(saved.table.cell(2, ColMnemonic), kDemoRows[2][6]);
}

void TestTablesEditors::translateFailingCellSelected_data()
{
    // Each data row gives the rows to load, the one expected message, and the 1-based table row
    // and model column that must end up selected.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QList<QStringList> long1500;
    for (int i = 0; i < 1500; ++i)
        long1500 << kDemoRows[i % 5];
    // ColNPoint - 1 because the list has no row-number column. Row 1500 is kDemoRows[4] with
    // NPoint 500 in place of 120.
    long1500[1499][ColNPoint - 1] = QStringLiteral("500");
    QTest::newRow("row 1500, NPoint") << long1500 << "Error in Row 1500!! NPoint must be between 1 and 127" << 1500
                                      << int(ColNPoint);
    QList<QStringList> type = {kDemoRows[0], kDemoRows[1]};
    // A misspelt type that is not in the list.
    type[1][0] = QStringLiteral("Holding Regster");
    QTest::newRow("row 2, data type")
        << type << "Error in Row 2!! Data Type must be Coil Status or Input Status or Holding Register or Input Register"
        << 2 << int(ColDataType);
    // Typed but without its unit: the row would end the table and be dropped, so it is reported.
    QTest::newRow("half typed row") << QList<QStringList>{kDemoRows[0], {"", "", "", "", "", "", "note"}, kDemoRows[1]}
                                    << "Error in Row 2!! Slave ID TCP must be between 1 and 247" << 2
                                    << int(ColSlaveIdTcp);
}

void TestTablesEditors::translateFailingCellSelected()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    // setTable with tableOfRows loads all the rows, 1500 in the largest case, in one step.
    f.Model->setTable(tableOfRows(rows));
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts, QStringList{message});
    // Table row `row` is model row row - 1.
    const QModelIndex cell = f.Model->index(row - 1, column);
    QCOMPARE(f.Grid->currentIndex(), cell);
    // Exactly one cell is selected, and it must lie inside the viewport; for row 1500, this means
    // the grid has scrolled down to it.
    QCOMPARE(f.Grid->selectionModel()->selectedIndexes(), QModelIndexList{cell});
    QVERIFY(f.Grid->viewport()->rect().contains(f.Grid->visualRect(cell)));
    QVERIFY(f.isVisible());
}

void TestTablesEditors::translateCancelAsks()
{
    const QByteArray original = demoVarXml(3).toUtf8();
    QVERIFY(writeFile(m_ws.VarFile, original));
    TFTranslateTable_893 f(m_ws);
    // No is the default answer; queue gives other answers to the next questions.
    BoxAnswerer boxes(QMessageBox::No);

    // Nothing changed: Cancel closes at once.
    showActive(&f);
    f.Btn_Cancel->click();
    QVERIFY(!f.isVisible());
    // A change undone back to the opening state is no change.
    showActive(&f);
    typeIntoCell(f.Grid, f.Model->index(0, ColMnemonic), QStringLiteral("typed"));
    // Undoes the typed edit, which brings the table back to its opening state.
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    f.Btn_Cancel->click();
    QVERIFY(!f.isVisible());
    // Neither Cancel asked a question: a change that was undone counts as no change.
    QVERIFY(boxes.texts.isEmpty());

    // A change: Cancel, Escape and the close box ask; No keeps the editor and the edit.
    showActive(&f);
    typeIntoCell(f.Grid, f.Model->index(0, ColMnemonic), QStringLiteral("typed"));
    f.Btn_Cancel->click();
    // Escape goes to the grid after the question from Cancel was answered No; keys makes the
    // editor active again first.
    keys(f.Grid, Qt::Key_Escape);
    f.close();
    // Three questions, one for each way out, each answered No.
    QCOMPARE(boxes.texts, QStringList(3, QStringLiteral("Do you want to exit without saving changes?")));
    QCOMPARE(boxes.icons.value(0), QMessageBox::Question);
    QVERIFY(f.isVisible());
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), QStringLiteral("typed"));

    // Yes closes and writes nothing.
    boxes.queue({QMessageBox::Yes});
    // close() asks the same question; the queued Yes lets the dialog close as Rejected.
    f.close();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(readFile(m_ws.VarFile), original);
}

void TestTablesEditors::translateResize()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    QCOMPARE(f.size(), QSize(800, 337));
    QCOMPARE(f.minimumSize(), QSize(800, 337));
    // The maximise button and a maximum width above 800 make the dialog resizable, and 800 × 337
    // is both its starting size and its minimum.
    QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(f.maximumWidth() > 800);
    // At the smallest size the tools on the left and the buttons on the right do not meet.
    QVERIFY(f.Btn_Check->geometry().right() < f.Btn_OK->x());
    QCOMPARE(f.Btn_Import->x(), 8);

    f.resize(1300, 760);
    // The grid takes the full width and the height less 69 and 40 pixels: 760 - 69 - 40 = 651.
    QCOMPARE(f.Grid->size(), QSize(1300, 760 - 69 - 40));
    QVERIFY(f.Grid->columnWidth(ColMnemonic) > 210);   // the mnemonic takes the new width
    // QRect::right() is x + width - 1, so Insert Row's right edge is 8 pixels in from the window's
    // edge: 1300 - 8 - 1 = 1291.
    QCOMPARE(f.Btn_InsRow->geometry().right(), 1300 - 8 - 1);
    QCOMPARE(f.Btn_Import->x(), 8);

    f.resize(500, 200);
    // A size below the minimum is clamped to 800 × 337.
    QCOMPARE(f.size(), QSize(800, 337));

    f.showMaximized();
    const QSize screen = f.screen()->availableGeometry().size();
    QTRY_VERIFY(f.isMaximized());
    // After the window is maximised, the grid follows the new width; QTRY waits for the layout to
    // catch up.
    QTRY_COMPARE(f.Grid->width(), f.width());
    QVERIFY(f.width() >= std::min(screen.width(), 800));
}

void TestTablesEditors::translateClipboardBlocks()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1], kDemoRows[2]});

    // A block chosen with the keyboard, copied as a spreadsheet copies it.
    f.Grid->setCurrentIndex(f.Model->index(0, ColSlaveIdTcp));
    keys(f.Grid, Qt::Key_Down, Qt::ShiftModifier, 2);
    keys(f.Grid, Qt::Key_Right, Qt::ShiftModifier, 4);
    keys(f.Grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by tabs, and every row ends in CRLF, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("1\t0\t1\t0\t10\r\n1\t100\t2\t30001\t4\r\n2\t0\t3\t0\t16\r\n"));

    // Pasted at row 10: the same cells, nothing around them.
    f.Grid->setCurrentIndex(f.Model->index(9, ColSlaveIdTcp));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    for (int r = 0; r < 3; ++r) {
        QStringList expected = kDemoRows[r];
        // Data Type and Mnemonic were outside the copied block, so they stay empty.
        expected[0].clear();
        expected[6].clear();
        QCOMPARE(rowCells(f.Model, 10 + r), expected);
    }
    // The pasted block is left selected, and selectedBlock reports 1-based table rows.
    QCOMPARE(f.selectedBlock().top, 10);
    QCOMPARE(f.selectedBlock().bottom, 12);

    // From a spreadsheet: data types by code and in any case, a quoted mnemonic over two lines.
    QGuiApplication::clipboard()->setText(QStringLiteral("3\t1\t0\t1\t0\t10\t\"two\nlines\"\r\ncoil STATUS\t2\t0\t3\t0\t16\tPumps\r\n"));
    f.Grid->setCurrentIndex(f.Model->index(19, ColDataType));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(rowCells(f.Model, 20), (QStringList{"Holding Register", "1", "0", "1", "0", "10", "two\nlines"}));
    QCOMPARE(rowCells(f.Model, 21), kDemoRows[2].mid(0, 6) << QStringLiteral("Pumps"));
    // Delete clears the pasted block, which stays selected.
    keys(f.Grid, Qt::Key_Delete);
    QVERIFY(f.Model->table().row(20).isEmpty());
    QVERIFY(f.Model->table().row(21).isEmpty());

    // One value fills the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("7\n"));
    // One value with three cells selected (Slave ID of rows 1–3) goes into each of those cells.
    f.Grid->setCurrentIndex(f.Model->index(0, ColSlaveId));
    keys(f.Grid, Qt::Key_Down, Qt::ShiftModifier, 2);
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(f.Model->table().cell(r, ColSlaveId), QStringLiteral("7"));

    // Cut takes the cells away and onto the clipboard.
    keys(f.Grid, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("7\r\n7\r\n7\r\n"));
    QVERIFY(f.Model->table().cell(2, ColSlaveId).isEmpty());

    // While a cell is being edited, the keys belong to its editor.
    f.Grid->setCurrentIndex(f.Model->index(0, ColMnemonic));
    QTest::keyClicks(f.Grid, QStringLiteral("x"));
    auto *editor = f.Grid->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    // Ctrl+V goes to the line edit, which pastes after the typed x. The grid's paste does not run,
    // and the model keeps the old mnemonic until the editor commits.
    keys(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("xab"));
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), kDemoRows[0][6]);
}

void TestTablesEditors::translatePasteMustFit()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    fillRows(f.Model, {kDemoRows[0]});
    // The table and the modified flag are both kept, to show that a refused paste changes neither.
    const TranslateTable before = f.Model->table();
    const bool modified = f.Model->isModified();

    BoxAnswerer boxes;
    QGuiApplication::clipboard()->setText(QStringLiteral("Coil Status\t1\r\nCoil Status\t2\r\nCoil Status\t3\r\n"));
    // Model row 1998 is table row 1999, so three rows would need rows 1999 to 2001.
    f.Grid->setCurrentIndex(f.Model->index(1998, ColDataType));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    // Eight columns, but Data Type to Mnemonic is only seven.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\tc\td\te\tf\tg\th\r\n"));
    f.Grid->setCurrentIndex(f.Model->index(0, ColDataType));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(boxes.texts,
             (QStringList{"The block of 3 rows does not fit below row 1999: the table ends at row 2000. Nothing was pasted.",
                          "The block of 8 columns does not fit from the column \"Data Type\" on. Nothing was pasted."}));
    QVERIFY(f.Model->table() == before);
    QCOMPARE(f.Model->isModified(), modified);

    // The same block fits two rows higher.
    QGuiApplication::clipboard()->setText(QStringLiteral("Coil Status\t1\r\nCoil Status\t2\r\nCoil Status\t3\r\n"));
    // From table row 1998 the block fills rows 1998–2000, and the third line's 3 lands in row
    // 2000.
    f.Grid->setCurrentIndex(f.Model->index(1997, ColDataType));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.Model->table().cell(2000, ColSlaveIdTcp), QStringLiteral("3"));
}

void TestTablesEditors::translateInsertNeedsRoom()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    QList<QStringList> full;
    for (int i = 0; i < 2000; ++i)
        full << kDemoRows[i % 5];
    // All 2000 rows are filled, so any inserted row would push row 2000 past the end.
    f.Model->setTable(tableOfRows(full));
    f.Grid->setCurrentIndex(f.Model->index(4, ColDataType));
    BoxAnswerer boxes;
    f.Btn_InsRow->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("There is no room to insert: filled rows would be pushed past row "
                                                     "2000, the last row of the table. Nothing was inserted.")});
    QVERIFY(f.Model->table() == tableOfRows(full));

    // Two selected rows are deleted together, then two rows fit in again.
    boxes.queue({QMessageBox::Yes});
    // From model row 4, Shift+Down selects table rows 5 and 6. Delete Row removes both after one
    // question, the queued Yes.
    keys(f.Grid, Qt::Key_Down, Qt::ShiftModifier);
    f.Btn_DelRow->click();
    QCOMPARE(boxes.texts.value(1), QStringLiteral("Are you sure you want to delete rows 5 to 6?"));
    // full[6] was table row 7 and has moved up to row 5.
    QCOMPARE(rowCells(f.Model, 5), full[6]);
    f.Grid->setCurrentIndex(f.Model->index(4, ColDataType));
    keys(f.Grid, Qt::Key_Down, Qt::ShiftModifier);
    // With two rows selected, Insert Row inserts two empty rows without a question, so the count
    // of texts stays at 2.
    f.Btn_InsRow->click();
    QVERIFY(f.Model->table().row(5).isEmpty());
    QVERIFY(f.Model->table().row(6).isEmpty());
    QCOMPARE(rowCells(f.Model, 7), full[6]);
    QCOMPARE(boxes.texts.size(), 2);
}

void TestTablesEditors::translateUndoRedoEveryChange()
{
    QVERIFY(writeFile(m_ws.VarFile, demoVarXml(6).toUtf8()));
    // A one-line CSV in the test's folder for the import step.
    const QString csv = joinPath(QFileInfo(m_ws.VarFile).absolutePath(), QStringLiteral("in.csv"));
    QVERIFY(writeFile(csv, "Coil Status;4;0;4;0;8;imported\r\n"));
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    BoxAnswerer boxes(QMessageBox::Yes);   // delete: Yes; import: Replace

    // states[0] is the table as it opened; each change appends the new table after checking that
    // it differs from the last one.
    QList<TranslateTable> states{f.Model->table()};
    // A step that changes nothing fails here and is named by `what`, so every action below must be
    // a real change.
    const auto changed = [&](const char *what) {
        QVERIFY2(!(f.Model->table() == states.last()), what);
        states << f.Model->table();
    };
    typeIntoCell(f.Grid, f.Model->index(0, ColMnemonic), QStringLiteral("typed"));
    changed("edit");
    QGuiApplication::clipboard()->setText(QStringLiteral("Input Register\t9\t9\r\n"));
    f.Grid->setCurrentIndex(f.Model->index(2, ColDataType));
    keys(f.Grid, Qt::Key_V, Qt::ControlModifier);
    changed("paste");
    f.Grid->setCurrentIndex(f.Model->index(3, ColAddress));
    keys(f.Grid, Qt::Key_Right, Qt::ShiftModifier, 2);
    keys(f.Grid, Qt::Key_Delete);
    changed("clear");
    f.Grid->setCurrentIndex(f.Model->index(1, ColDataType));
    // Two rows are selected (table rows 2–3), so two rows are inserted.
    keys(f.Grid, Qt::Key_Down, Qt::ShiftModifier);
    f.Btn_InsRow->click();
    changed("insert");
    f.Grid->setCurrentIndex(f.Model->index(4, ColDataType));
    // Delete Row on table row 5, confirmed by the default Yes.
    f.Btn_DelRow->click();
    changed("delete");
    // importCsvFile takes the path directly, without the file dialog, and returns false when
    // nothing was imported.
    QVERIFY(f.importCsvFile(csv));
    changed("import");
    keys(f.Grid, Qt::Key_X, Qt::ControlModifier);
    changed("cut");

    // Back, one step at a time, to the table as it opened: no change left to ask about.
    for (int i = states.size() - 2; i >= 0; --i) {
        keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(f.Model->table() == states[i], qPrintable(QStringLiteral("undo to state %1").arg(i)));
    }
    // Back at the opening table, the model no longer counts as modified.
    QVERIFY(!f.Model->isModified());
    // One undo too many changes nothing.
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.Model->table() == states[0]);
    // And forward again with either key.
    for (int i = 1; i < states.size(); ++i) {
        // Odd steps redo with Ctrl+Y and even ones with Ctrl+Shift+Z, so both shortcuts are
        // covered.
        if (i % 2)
            keys(f.Grid, Qt::Key_Y, Qt::ControlModifier);
        else
            keys(f.Grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(f.Model->table() == states[i], qPrintable(QStringLiteral("redo to state %1").arg(i)));
    }
}

void TestTablesEditors::translateImportReplaceAppend()
{
    QVERIFY(writeFile(m_ws.VarFile, demoVarXml(2).toUtf8()));
    const QString csv = joinPath(QFileInfo(m_ws.VarFile).absolutePath(), QStringLiteral("rows.csv"));
    // A UTF-8 byte order mark, a header line and three rows. The header does not become a row, and
    // the third line gives its data type as the code 3.
    QVERIFY(writeFile(csv, "\xEF\xBB\xBF" "Data Type;Slave ID TCP;Address TCP;Slave ID;Address;NPoint;Mnemonic\r\n"
                           "Coil Status;2;0;3;0;16;Pump relays\r\nInput Status;2;100;3;10001;8;Door contacts\r\n"
                           "3;3;40;12;400;120;Drive set points\r\n"));
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    const TranslateTable opened = f.Model->table();

    // Through the button and its file dialog; Replace.
    BoxAnswerer boxes;
    // Yes to the question means Replace.
    boxes.queue({QMessageBox::Yes});
    // The file dialog opened by Import gets the CSV's path typed into it.
    onNextModal("QFileDialog", [&](QWidget *w) { chooseFile(static_cast<QFileDialog *>(w), csv); });
    f.Btn_Import->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Replace the table with the 3 rows of \"%1\", or append them after row 2?")
                                          .arg(QDir::toNativeSeparators(csv))});
    // The table was replaced: rows 1 to 3 are kDemoRows[2] to [4], and nothing of the two opened
    // rows is left.
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[2]);
    QCOMPARE(rowCells(f.Model, 3), kDemoRows[4]);
    QVERIFY(f.Model->table().row(4).isEmpty());

    // Append after the last filled row.
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.Model->table() == opened);
    // No means Append, after the last filled row 2. The new rows go to rows 3–5, and row 2 keeps
    // its "Flow meter 2" from the document.
    boxes.queue({QMessageBox::No});
    QVERIFY(f.importCsvFile(csv));
    QCOMPARE(f.Model->table().cell(2, ColMnemonic), QStringLiteral("Flow meter 2"));
    QCOMPARE(rowCells(f.Model, 3), kDemoRows[2]);
    QCOMPARE(rowCells(f.Model, 5), kDemoRows[4]);

    // Cancel leaves the grid alone.
    const TranslateTable appended = f.Model->table();
    // Cancel makes importCsvFile return false and leaves the table as it was.
    boxes.queue({QMessageBox::Cancel});
    QVERIFY(!f.importCsvFile(csv));
    QVERIFY(f.Model->table() == appended);

    // More than the table can take after its last row: refused, nothing changed.
    QList<QStringList> rows1999;
    for (int i = 0; i < 1999; ++i)
        rows1999 << kDemoRows[i % 5];
    // 1999 rows, so three more would reach row 2002.
    f.Model->setTable(tableOfRows(rows1999));
    boxes.queue({QMessageBox::No});
    QVERIFY(!f.importCsvFile(csv));
    QCOMPARE(boxes.texts.last(), QStringLiteral("Appending 3 rows after row 1999 would pass row 2000, the last row of "
                                                "the table. Nothing was imported."));
    QVERIFY(f.Model->table() == tableOfRows(rows1999));

    // Bad lines: each is named and nothing is imported.
    QVERIFY(writeFile(csv, "Coil Status;2;0;3;0;16;ok\nCoil Status;2;0;300;0;16;bad\n"));
    const int asked = boxes.texts.size();
    QVERIFY(!f.importCsvFile(csv));
    // Only the error box appears: bad lines are found before the Replace or Append question is
    // asked.
    QCOMPARE(boxes.texts.size(), asked + 1);
    QCOMPARE(boxes.texts.last(), QStringLiteral("Nothing was imported from \"%1\". These lines are wrong:\n"
                                                "Line 2: Slave ID must be between 1 and 247")
                                     .arg(QDir::toNativeSeparators(csv)));
    QVERIFY(f.Model->table() == tableOfRows(rows1999));
}

void TestTablesEditors::translateExport()
{
    QVERIFY(writeFile(m_ws.VarFile, demoVarXml(5).toUtf8()));
    const QString csv = joinPath(QFileInfo(m_ws.VarFile).absolutePath(), QStringLiteral("out.csv"));
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    // A mnemonic with a non-ASCII letter, a comma, quotes and a semicolon, so it must be quoted
    // whichever separator the export uses. Reading the file back below checks the round trip.
    f.Model->setData(f.Model->index(0, ColMnemonic), QStringLiteral("Caff\u00e8, \"north\"; east"));
    onNextModal("QFileDialog", [&](QWidget *w) { chooseFile(static_cast<QFileDialog *>(w), csv); });
    {
        // Done: the rows and the file are named.
        BoxAnswerer told;
        f.Btn_Export->click();
        // The information box names the five rows and the file.
        QTRY_COMPARE(told.texts, QStringList {QStringLiteral("5 rows written to \"%1\".").arg(QDir::toNativeSeparators(csv))});
        QCOMPARE(told.icons.value(0), QMessageBox::Information);
    }
    const QByteArray bytes = readFile(csv);
    // The file starts with a UTF-8 byte order mark and then the header.
    QVERIFY2(bytes.startsWith("\xEF\xBB\xBF" "Data Type"), bytes.left(40).constData());
    // Six line ends, one for the header and one for each of the five rows; the quoted mnemonic
    // adds none.
    QCOMPARE(bytes.count("\r\n"), 6);

    // In Italian the dialog offers the semicolon first and shows dates as Italian does; the comma,
    // chosen, is what the file gets. What the dialog remembers stays in the program's settings.
    applyQtTranslation(QStringLiteral("Italiano"), m_dir.filePath(QStringLiteral("program")));
    const QString commaCsv = joinPath(QFileInfo(m_ws.VarFile).absolutePath(), QStringLiteral("comma.csv"));
    QString offered;
    QString dateShown;
    onNextModal("QFileDialog", [&](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        offered = dialog->selectedNameFilter();
        auto *files = dialog->findChild<QFileSystemModel *>();
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(files && view);
        // The tree view shows a proxy of the file system model, so the CSV's index is mapped
        // through it. Column 3 of QFileSystemModel is the modification date.
        const QModelIndex shown = static_cast<QAbstractProxyModel *>(view->model())->mapFromSource(files->index(csv));
        // QFileSystemModel gathers file details in the background, so the test waits until the
        // date is filled in.
        QTRY_VERIFY(!shown.sibling(shown.row(), 3).data().toString().isEmpty());
        dateShown = shown.sibling(shown.row(), 3).data().toString();
        // The comma filter is chosen, so the file must use commas and not the semicolon offered
        // first.
        dialog->selectNameFilter(Str(StringId::CsvCommaSeparated));
        chooseFile(dialog, commaCsv);
    });
    {
        BoxAnswerer told;
        f.Btn_Export->click();
        QTRY_COMPARE(told.texts.size(), 1);
    }
    // English is restored before the checks, so a failing check does not leave Italian in place
    // for later tests.
    applyQtTranslation(QStringLiteral("English"), m_dir.filePath(QStringLiteral("program")));
    QCOMPARE(offered, Str(StringId::CsvSemicolonSeparated));
    QCOMPARE(dateShown, QLocale(QStringLiteral("it")).toString(QFileInfo(csv).lastModified(), QLocale::ShortFormat));
    QVERIFY2(readFile(commaCsv).contains("Data Type,"), readFile(commaCsv).left(60).constData());
    // The dialog's remembered state went to program/qt and nothing went to the XDG folder set in
    // initTestCase.
    QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("program/qt/QtProject.conf"))));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("xdg/QtProject.conf"))));

    // Read back into an empty grid: the same table.
    const TranslateTable exported = f.Model->table();
    // After emptying the grid, the first export is imported back, and it must give the same table,
    // tricky mnemonic included.
    f.Model->setTable(TranslateTable());
    QVERIFY(f.importCsvFile(csv));
    QVERIFY(f.Model->table() == exported);

    // A folder that does not exist: the reason is shown, nothing else happens.
    BoxAnswerer boxes;
    // exportCsvFile writes to the path without the dialog. For a folder that does not exist it
    // returns false and shows one message.
    QVERIFY(!f.exportCsvFile(joinPath(QFileInfo(m_ws.VarFile).absolutePath(), QStringLiteral("gone/out.csv"))));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("The table could not be exported to")), qPrintable(boxes.texts[0]));
}

// Row numbers select whole rows (click, Shift+click, drag); Ctrl+D fills down; the menu sorts by the
// current column; Find and Replace finds and replaces all; each change is one undo step.
void TestTablesEditors::spreadsheetHabits()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    // Three rows with TCP addresses 300, 100 and 0, so sorting reverses them.
    const QList<QStringList> rows {{"Holding Register", "1", "300", "1", "0", "10", "Pump 1"},
                                   {"Holding Register", "1", "100", "1", "10", "10", "Pump 2"},
                                   {"Coil Status", "2", "0", "3", "0", "16", "Valves"}};
    f.Model->setTable(tableOfRows(rows));

    // A click on row 2's number selects the row; Shift+click on row 3's extends; a drag from 1 to 2 too.
    auto rowNumber = [&f](int row) { return f.Grid->visualRect(f.Model->index(row - 1, 0)).center(); };
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, rowNumber(2));
    // A click on the row number selects the whole row, from Data Type to Mnemonic.
    QCOMPARE(f.selectedBlock(), (GridBlock {2, ColDataType, 2, ColMnemonic}));
    QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowNumber(3));
    QCOMPARE(f.selectedBlock(), (GridBlock {2, ColDataType, 3, ColMnemonic}));
    QTest::mousePress(f.Grid->viewport(), Qt::LeftButton, {}, rowNumber(1));
    // A mouse move with the left button held, sent straight to the viewport, makes the drag from
    // row 1 to row 2.
    QMouseEvent drag(QEvent::MouseMove, rowNumber(2), f.Grid->viewport()->mapToGlobal(rowNumber(2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Grid->viewport(), &drag);
    QTest::mouseRelease(f.Grid->viewport(), Qt::LeftButton, {}, rowNumber(2));
    QCOMPARE(f.selectedBlock(), (GridBlock {1, ColDataType, 2, ColMnemonic}));
    // Copy takes the whole rows.
    keys(f.Grid, Qt::Key_C, Qt::ControlModifier);
    // Two whole rows of seven cells have six tabs each, twelve in all.
    QCOMPARE(QGuiApplication::clipboard()->text().count(QLatin1Char('\t')), 12);

    // Sorted by Address TCP through the grid's menu action: one undo step.
    f.Grid->setCurrentIndex(f.Model->index(0, ColAddressTcp));
    // Sorts by the current column, Address TCP: 0 (Valves) comes first and 300 (Pump 1) last.
    f.A_SortAscending->trigger();
    QCOMPARE(rowCells(f.Model, 1).value(6), QStringLiteral("Valves"));
    QCOMPARE(rowCells(f.Model, 3).value(6), QStringLiteral("Pump 1"));
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.Model->table() == tableOfRows(rows));

    // Ctrl+D over rows 3 to 5 of the Address TCP and NPoint columns: the ranges continue.
    f.selectBlock({3, ColAddressTcp, 5, ColNPoint});
    keys(f.Grid, Qt::Key_D, Qt::ControlModifier);
    // Fill down continues the address ranges by NPoint and copies the other cells. Row 4 gets
    // addresses 0 + 16 = 16 and row 5 gets 32, while Slave ID stays 3 and NPoint stays 16.
    QCOMPARE(rowCells(f.Model, 4).mid(2, 4), (QStringList {"16", "3", "16", "16"}));
    QCOMPARE(rowCells(f.Model, 5).mid(2, 4), (QStringList {"32", "3", "32", "16"}));
    keys(f.Grid, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.Model->table() == tableOfRows(rows));

    // Ctrl+H: Find and Replace, typed; Replace All is one undo step.
    f.Grid->setCurrentIndex(f.Model->index(0, ColMnemonic));
    keys(f.Grid, Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(f.D_FindReplace && f.D_FindReplace->isVisible());
    f.E_Find->clear();
    // "pump" matches both "Pump 1" and "Pump 2", so the search ignores case.
    QTest::keyClicks(f.E_Find, QStringLiteral("pump"));
    QTest::keyClicks(f.E_Replace, QStringLiteral("Fan"));
    QTest::mouseClick(f.D_FindReplace->findChild<QPushButton *>(QStringLiteral("Btn_ReplaceAll")), Qt::LeftButton);
    QCOMPARE(f.L_FindStatus->text(), QStringLiteral("2 cells replaced."));
    QCOMPARE(rowCells(f.Model, 2).value(6), QStringLiteral("Fan 2"));
    f.undo();
    QVERIFY(f.Model->table() == tableOfRows(rows));
    // Find Next walks the matches and wraps round; a text nowhere is said so.
    f.Grid->setCurrentIndex(f.Model->index(0, ColMnemonic));
    // From Pump 1 in model row 0, Find Next goes to row 1 and then wraps round to row 0.
    QTest::mouseClick(f.D_FindReplace->findChild<QPushButton *>(QStringLiteral("Btn_FindNext")), Qt::LeftButton);
    QCOMPARE(f.Grid->currentIndex(), f.Model->index(1, ColMnemonic));
    QTest::mouseClick(f.D_FindReplace->findChild<QPushButton *>(QStringLiteral("Btn_FindNext")), Qt::LeftButton);
    QCOMPARE(f.Grid->currentIndex(), f.Model->index(0, ColMnemonic));
    f.E_Find->setText(QStringLiteral("nowhere"));
    // findNext returns false when nothing matches, and L_FindStatus says so.
    QVERIFY(!f.findNext());
    QCOMPARE(f.L_FindStatus->text(), QStringLiteral("\"nowhere\" was not found."));

    // Where a request goes, by the table as edited: the current row's range, then another unit typed.
    f.Grid->setCurrentIndex(f.Model->index(2, ColDataType));
    // Row 3 is Coil Status of Slave ID TCP 2, addresses 0–15, on serial slave 3, which is what the
    // answer names.
    f.A_WhereDoesThisGo->trigger();
    QTRY_VERIFY(f.D_Where && f.D_Where->isVisible());
    QCOMPARE(f.L_WhereAnswer->text(), QStringLiteral("Row 3 answers: serial slave 3, function 1, address 0, quantity 16."));
    // Typing another unit updates the answer at once; no row has Slave ID TCP 7.
    f.E_WhereUnit->selectAll();
    QTest::keyClicks(f.E_WhereUnit, QStringLiteral("7"));
    QCOMPARE(f.L_WhereAnswer->text(), QStringLiteral("No row of the table holds Coil Status 0 to 15 of Slave ID TCP 7: "
                                                     "exception 02 (illegal data address)."));
}

// Check tells of rows that saving would drop (OK asks about them), and a short list leaves the grid its room.
void TestTablesEditors::checkNamesRowsBelowTheEnd()
{
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    f.resize(900, 700);
    // Rows 1 and 3 are filled, with an empty row 2 between them.
    fillRows(f.Model, {{"Holding Register", "1", "0", "1", "0", "10", "A"}, {}, {"Holding Register", "1", "20", "1", "0", "10", "B"}});
    f.Btn_Check->click();
    QTRY_VERIFY(f.P_Findings->isVisible());
    QCOMPARE(f.LB_Findings->count(), 1);
    QCOMPARE(f.LB_Findings->item(0)->text(), QStringLiteral("Row 3 comes after the empty row 2 and would not be saved."));
    // The findings panel stays small beside the grid, under a quarter of the splitter's height.
    QVERIFY2(f.P_Findings->height() < f.Splitter->height() / 4, qPrintable(QString::number(f.P_Findings->height())));

    f.Btn_HideFindings->click();
    // Deleting the empty row 2 moves B up. A covers 0–9 and B starts at 20, so nothing is left to
    // report.
    f.Model->deleteTableRows(2, 1);
    f.Btn_Check->click();
    QTRY_COMPARE(f.LB_Findings->item(0)->text(), QStringLiteral("Nothing looks wrong."));
    QVERIFY2(f.P_Findings->height() < f.Splitter->height() / 4, qPrintable(QString::number(f.P_Findings->height())));
}

void TestTablesEditors::translateFindingsList()
{
    // FunNum 1 is switched off in the enabled-functions file, which produces the findings about
    // the Coil Status rows.
    QVERIFY(writeFile(m_ws.EnableFunctionsFile, "<EnabledFunctions><row FunNum=\"1\" Enabled=\"N\" Mnemonic=\"\"/></EnabledFunctions>"));
    TFTranslateTable_893 f(m_ws);
    showActive(&f);
    const QStringList coils = {"Coil Status", "2", "0", "3", "0", "16", "Pumps"};
    // Holding Register 100–109 and 105–114 for Slave ID TCP 1 overlap at 105–109. The two coils
    // rows are identical, and each of them needs the switched-off function.
    fillRows(f.Model, {{"Holding Register", "1", "100", "1", "0", "10", "A"},
                       {"Holding Register", "1", "105", "1", "0", "10", "B"}, coils, coils});
    // The findings panel stays hidden until Check is pressed.
    QVERIFY(!f.P_Findings->isVisible());
    f.Btn_Check->click();
    QVERIFY(f.P_Findings->isVisible());
    QStringList shown;
    for (int i = 0; i < f.LB_Findings->count(); ++i)
        shown << f.LB_Findings->item(i)->text();
    QCOMPARE(shown, (QStringList{"Rows 1 and 2: the Holding Register ranges of Slave ID TCP 1 overlap at addresses "
                                 "105–109; which row answers is undefined.",
                                 "Row 3: Coil Status cannot be read, because function 1 is switched off in Enabled "
                                 "Functions.",
                                 "Row 4: Coil Status cannot be read, because function 1 is switched off in Enabled "
                                 "Functions.",
                                 "Rows 3 and 4 are identical."}));
    // Four findings: one overlap, one for each coils row, and one for the identical pair.
    QCOMPARE(f.L_Findings->text(), QStringLiteral("Findings: 4"));

    // A click on a finding selects its row.
    QListWidgetItem *identical = f.LB_Findings->item(3);
    QTest::mouseClick(f.LB_Findings->viewport(), Qt::LeftButton, {},
                      f.LB_Findings->visualItemRect(identical).center());
    const GridBlock block = f.selectedBlock();
    // The finding "Rows 3 and 4 are identical" selects the whole of row 4.
    QCOMPARE(block.top, 4);
    QCOMPARE(block.bottom, 4);
    QCOMPARE(block.left, int(ColDataType));
    QCOMPARE(block.right, int(ColMnemonic));

    // The list follows the edits; a clean table says so.
    f.Model->setData(f.Model->index(1, ColAddressTcp), QStringLiteral("110"));
    QTRY_COMPARE(f.LB_Findings->count(), 3);
    // Removing table rows 3 and 4 removes the remaining findings.
    f.Model->deleteTableRows(3, 2);
    QTRY_COMPARE(f.LB_Findings->item(0)->text(), QStringLiteral("Nothing looks wrong."));
    QCOMPARE(f.L_Findings->text(), QStringLiteral("Findings: 0"));
    // OK asks about them (default No): No keeps the table open with the findings shown and
    // writes nothing, Yes saves.
    f.Model->setTable(tableOfRows({coils, coils}));
    f.P_Findings->hide();
    // Kept to show afterwards that No wrote nothing.
    const QByteArray before = readFile(m_ws.VarFile);
    BoxAnswerer boxes;
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    f.Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 1);
    // The question starts with the ChecksFoundLikelyMistakes text holding the first finding, and
    // it ends with the SaveAnyway text.
    QVERIFY2(boxes.texts.at(0).startsWith(Str(StringId::ChecksFoundLikelyMistakes).arg(
                 QStringLiteral("Row 1: Coil Status cannot be read, because function 1 is switched off in Enabled Functions."))),
             qPrintable(boxes.texts.at(0)));
    QVERIFY(boxes.texts.at(0).endsWith(Str(StringId::SaveAnyway)));
    QVERIFY(f.isVisible());
    QVERIFY(f.P_Findings->isVisible());
    // After No, the panel shows the three findings of the two coils rows.
    QCOMPARE(f.LB_Findings->count(), 3);
    QCOMPARE(readFile(m_ws.VarFile), before);
    f.Btn_OK->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY(!f.isVisible());
    // Yes saved both rows despite the findings.
    QCOMPARE(loadTranslateTable(m_ws.VarFile).documentRows, 2);
}

void TestTablesEditors::functionsLayout()
{
    TFEnableFunctions f(m_ws);
    f.show();
    QCOMPARE(f.size(), QSize(640, 370));
    QCOMPARE(f.windowTitle(), QStringLiteral("Enabled Functions"));
    // One row for each function. Column 0, the name, is not editable; column 2, the mnemonic, is.
    QCOMPARE(f.Model->rowCount(), 11);
    QCOMPARE(f.sga->columnWidth(0), 280);
    // 45, unless this system's font needs more for the header's text (Windows' font engine measures
    // the same font a few pixels wider).
    const int headerNeeds = QFontMetrics(f.sga->horizontalHeader()->font())
                                .horizontalAdvance(f.Model->headerData(1, Qt::Horizontal).toString()) + 6;
    QCOMPARE(f.sga->columnWidth(1), qMax(45, headerNeeds));
    QCOMPARE(f.sga->columnWidth(2), 280);
    QCOMPARE(f.sga->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(f.sga->rowHeight(0), 21);
    QCOMPARE(f.sga->horizontalHeader()->height(), 21);
    QCOMPARE(f.Model->data(f.Model->index(10, 0)).toString(), QStringLiteral("Function 23 / Read Write Multiple Registers"));
    // The enabled cell of row 0 has this background; with no file, every function starts enabled.
    QCOMPARE(f.Model->data(f.Model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(168, 255, 168));
    QVERIFY(!(f.Model->flags(f.Model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(f.Model->flags(f.Model->index(0, 2)) & Qt::ItemIsEditable);
    // The buttons keep to the band's right edge when the window grows.
    f.resize(900, 500);
    // The buttons are measured from the panel's right edge, so they move with the window: at width
    // 900, OK starts 243 pixels from it and Cancel 125.
    QCOMPARE(f.P_Buttons->width() - f.Btn_OK->x(), 243);
    QCOMPARE(f.P_Buttons->width() - f.Btn_Cancel->x(), 125);
    QCOMPARE(f.Btn_OK->size(), QSize(110, 28));
    // The grid height is the window height less 69 and 40 pixels, as in the translate editor: 500
    // - 109 = 391.
    QCOMPARE(f.sga->height(), 500 - 69 - 40);

    // Overwrites two string-table entries; after Set_Lang, the header and the last row's name show
    // them.
    StringTable::set(505, QStringLiteral("Aktiv"));
    StringTable::set(517, QStringLiteral("Funktion 23"));
    f.Set_Lang();
    QCOMPARE(f.Model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Aktiv"));
    QCOMPARE(f.Model->data(f.Model->index(10, 0)).toString(), QStringLiteral("Funktion 23"));
}

void TestTablesEditors::functionsToggleWithMouseAndSpace()
{
    TFEnableFunctions f(m_ws);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // With no file, all 11 functions start enabled, shown as Y.
    for (int r = 0; r < 11; ++r)
        QCOMPARE(f.Model->data(f.Model->index(r, 1)).toString(), QStringLiteral("Y"));

    // A click on the Enabled cell toggles it, so three clicks end at N.
    clickCell(f.sga, f.Model->index(2, 1));
    QCOMPARE(f.Model->data(f.Model->index(2, 1)).toString(), QStringLiteral("N"));
    clickCell(f.sga, f.Model->index(2, 1));
    clickCell(f.sga, f.Model->index(2, 1));
    QCOMPARE(f.Model->data(f.Model->index(2, 1)).toString(), QStringLiteral("N"));

    // Space on the current cell toggles it in the same way.
    f.sga->setCurrentIndex(f.Model->index(8, 1));
    QTest::keyClick(f.sga, Qt::Key_Space);
    QCOMPARE(f.Model->data(f.Model->index(8, 1)).toString(), QStringLiteral("N"));
    QTest::keyClick(f.sga, Qt::Key_Space);
    QTest::keyClick(f.sga, Qt::Key_Space);
    QCOMPARE(f.Model->data(f.Model->index(8, 1)).toString(), QStringLiteral("N"));

    // Mnemonics are typed into their cells.
    typeIntoCell(f.sga, f.Model->index(0, 2), QStringLiteral("Coils <A> & \"B\""));
    QCOMPARE(f.Model->data(f.Model->index(0, 2)).toString(), QStringLiteral("Coils <A> & \"B\""));

    f.Btn_OK->click();
    QVERIFY(!f.isVisible());
    const EnabledFunctionsLoad load = loadEnabledFunctions(m_ws.EnableFunctionsFile);
    QVERIFY(!load.failed());
    // functions.row is 1-based: model rows 2 and 8 are rows 3 and 9.
    QVERIFY(!load.functions.row(3).enabled);
    QVERIFY(!load.functions.row(9).enabled);
    QVERIFY(load.functions.row(1).enabled);
    QCOMPARE(load.functions.row(1).mnemonic, QStringLiteral("Coils <A> & \"B\""));
    // All 11 functions are written, enabled or not.
    QCOMPARE(readFile(m_ws.EnableFunctionsFile).count("<row "), 11);
}

void TestTablesEditors::functionsCancelWritesNothing()
{
    // Functions 5 and 16 are off. They show in model rows 4 and 8, so row positions are not
    // function numbers: FunNum 16 is the ninth row.
    QVERIFY(writeFile(m_ws.EnableFunctionsFile, "<EnabledFunctions><row FunNum=\"5\" Enabled=\"N\" Mnemonic=\"\"/>"
                                           "<row FunNum=\"16\" Enabled=\"N\" Mnemonic=\"\"/></EnabledFunctions>"));
    const QByteArray original = readFile(m_ws.EnableFunctionsFile);
    TFEnableFunctions f(m_ws);
    onNextModal("TFEnableFunctions", [](QWidget *w) {
        auto *dlg = static_cast<TFEnableFunctions *>(w);
        QCOMPARE(dlg->Model->data(dlg->Model->index(4, 1)).toString(), QStringLiteral("N"));
        QCOMPARE(dlg->Model->data(dlg->Model->index(8, 1)).toString(), QStringLiteral("N"));
        QCOMPARE(dlg->Model->data(dlg->Model->index(5, 1)).toString(), QStringLiteral("Y"));
        dlg->sga->setCurrentIndex(dlg->Model->index(4, 1));
        // Switches function 5 back on, then cancels.
        QTest::keyClick(dlg->sga, Qt::Key_Space);
        dlg->Btn_Cancel->click();
    });
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    // Cancel wrote nothing, and showing the dialog again reloads function 5 as off.
    QCOMPARE(readFile(m_ws.EnableFunctionsFile), original);
    f.show();
    QCOMPARE(f.Model->data(f.Model->index(4, 1)).toString(), QStringLiteral("N"));
}

void TestTablesEditors::functionsMalformedDocument()
{
    // The document is cut off inside the first row element.
    QVERIFY(writeFile(m_ws.EnableFunctionsFile, "<EnabledFunctions><row FunNum=\"5\" Enabled=\"N\""));
    BoxAnswerer boxes;
    TFEnableFunctions f(m_ws);
    f.show();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.EnableFunctionsFile)));
    // The malformed file gives the default functions, not a partial read.
    QVERIFY(f.Model->functions() == EnabledFunctions());
    f.Btn_OK->click();
    QVERIFY(!f.isVisible());
    // OK writes a well-formed file over the broken one.
    QVERIFY(!loadEnabledFunctions(m_ws.EnableFunctionsFile).failed());
}

void TestTablesEditors::functionsSaveFailureStaysOpen()
{
    TFEnableFunctions f(m_ws);
    f.show();
    // Model row 3 is function row 4, switched off through its check state.
    f.Model->setData(f.Model->index(3, 1), Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(QDir(QFileInfo(m_ws.EnableFunctionsFile).absolutePath()).removeRecursively());
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].startsWith(QStringLiteral("The enabled functions could not be saved")));
    QVERIFY(f.isVisible());
    // The edit survives the failed save.
    QVERIFY(!f.Model->functions().row(4).enabled);
}

void TestTablesEditors::functionsSaveFailureOldFileUntouched()
{
    QVERIFY(writeFile(m_ws.EnableFunctionsFile, "<EnabledFunctions><row FunNum=\"1\" Enabled=\"N\" Mnemonic=\"\"/></EnabledFunctions>"));
    const QByteArray original = readFile(m_ws.EnableFunctionsFile);
    TFEnableFunctions f(m_ws);
    f.show();
    ReadOnlyGuard guard(m_ws.EnableFunctionsFile);
    if (!guard.active())
        QSKIP("the file cannot be made read-only here");
    // Switches function row 1 on, which differs from the file.
    f.Model->setData(f.Model->index(0, 1), Qt::Checked, Qt::CheckStateRole);
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.EnableFunctionsFile)));
    QVERIFY(f.isVisible());
    QVERIFY(f.Model->functions().row(1).enabled);
    QCOMPARE(readFile(m_ws.EnableFunctionsFile), original);
}

void TestTablesEditors::mainWindowStepsOpenEditors()
{
    const QString programFolder = m_dir.filePath(QStringLiteral("program"));
    QDir().mkpath(programFolder);
    // A local Workspace, not m_ws. ws.VarFile is written only after Set_Active_Config, and the
    // editor opened from the main window reads exactly those 7 rows.
    Workspace ws;
    TFQuiltoreFirmWare main(ws, programFolder);
    QDir().mkpath(joinPath(ws.ProjectsFolder, QStringLiteral("Plant")));
    ws.Set_Active_Config(QStringLiteral("Plant"));
    QVERIFY(writeFile(ws.VarFile, demoVarXml(7).toUtf8()));

    int rowsShown = -1;
    // Btn_Click opens the editor modally; the callback records how many rows it shows and then
    // cancels.
    onNextModal("TFTranslateTable_893", [&](QWidget *w) {
        auto *dlg = static_cast<TFTranslateTable_893 *>(w);
        rowsShown = dlg->Model->table().usedRows();
        dlg->Btn_Cancel->click();
    });
    main.Btn_Click(main.Btn_TranslateTable);
    QCOMPARE(rowsShown, 7);

    bool functionsShown = false;
    onNextModal("TFEnableFunctions", [&](QWidget *w) {
        auto *dlg = static_cast<TFEnableFunctions *>(w);
        functionsShown = dlg->Model->rowCount() == 11;
        dlg->Btn_OK->click();
    });
    main.Btn_Click(main.Btn_Enable_Functions);
    QVERIFY(functionsShown);
    // OK in the functions editor wrote a file that loads with status Ok.
    QCOMPARE(loadEnabledFunctions(ws.EnableFunctionsFile).status, LoadStatus::Ok);
    ws.Set_Active_Config(QString());
}

void TestTablesEditors::screenshots()
{
    // 40 rows from plantVarXml, whose address ranges do not overlap.
    QVERIFY(writeFile(m_ws.VarFile, plantVarXml(40).toUtf8()));
    QVERIFY(writeFile(m_ws.EnableFunctionsFile,
                      "<EnabledFunctions><row FunNum=\"1\" Enabled=\"Y\" Mnemonic=\"Read coils\"/>"
                      "<row FunNum=\"5\" Enabled=\"N\" Mnemonic=\"No single coil writes\"/>"
                      "<row FunNum=\"7\" Enabled=\"N\" Mnemonic=\"\"/>"
                      "<row FunNum=\"16\" Enabled=\"Y\" Mnemonic=\"Set points &amp; recipes\"/>"
                      "<row FunNum=\"23\" Enabled=\"N\" Mnemonic=\"Not used\"/></EnabledFunctions>"));
    TFTranslateTable_893 t(m_ws);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    t.Grid->setCurrentIndex(t.Model->index(2, ColSlaveId));
    // Short waits let the change of current cell be painted before each capture.
    QTest::qWait(50);
    saveScreenshot(&t, QStringLiteral("translate_table"));
    t.Grid->edit(t.Model->index(3, ColDataType));
    QTest::qWait(100);
    saveScreenshot(&t, QStringLiteral("translate_table_list"));
    // A combo editor may show its list as a separate popup window; if so, that window is captured
    // on its own and then closed.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        saveScreenshot(popup, QStringLiteral("translate_table_list_popup"));
        popup->close();
    }
    t.hide();

    // Maximised on a full table, a block selected.
    QVERIFY(writeFile(m_ws.VarFile, plantVarXml(2000).toUtf8()));
    t.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    QTRY_COMPARE(t.Grid->width(), t.width());
    // Rows near the end are brought into view, and a block from rows 1964–1969 is selected.
    t.Grid->scrollTo(t.Model->index(1960, 0), QAbstractItemView::PositionAtTop);
    t.selectBlock({1964, ColSlaveIdTcp, 1969, ColNPoint});
    QTest::qWait(100);
    saveScreenshot(&t, QStringLiteral("translate_table_maximised"));
    t.hide();

    // The findings of Check, one of them chosen: its row is selected in the grid.
    QString xml = plantVarXml(30);
    xml.replace(QStringLiteral("TCP_ADDRESS=\"8\" RTU_ADD_DEV=\"3\""), QStringLiteral("TCP_ADDRESS=\"4\" RTU_ADD_DEV=\"3\""));
    QVERIFY(writeFile(m_ws.VarFile, xml.toUtf8()));
    t.showNormal();
    t.resize(1000, 560);
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    const TranslateTable opened = t.Model->table();
    // Copies row 12's content over row 13, so Check finds two identical rows.
    t.Model->changeRows(13, {opened.row(12)});
    TranslateRow overlapping = opened.row(4);
    // Table row 4 is i = 3 of plantVarXml: type 4, unit 1, address 0, 16 points. The copy at
    // address 2 covers 2–17 and overlaps it.
    overlapping.cell(ColAddressTcp) = QString::number(opened.cell(4, ColAddressTcp).toInt() + 2);
    overlapping.cell(ColMnemonic) = QStringLiteral("Drive set point 1, second copy");
    t.Model->changeRows(15, {overlapping});
    TranslateRow past = opened.row(20);
    past.cell(ColAddressTcp) = QStringLiteral("65530");
    t.Model->changeRows(21, {past});
    t.Btn_Check->click();
    QVERIFY(t.LB_Findings->count() >= 2);
    t.LB_Findings->setCurrentRow(2);
    QTest::qWait(100);
    saveScreenshot(&t, QStringLiteral("translate_table_findings"));
    t.hide();

    TFEnableFunctions e(m_ws);
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    e.sga->setCurrentIndex(e.Model->index(4, 1));
    QTest::qWait(50);
    saveScreenshot(&e, QStringLiteral("enabled_functions"));
}

void TestTablesEditors::overlongCellTexts()
{
    // A cell shows the start of an overlong text (painting megabytes froze the window),
    // while editing and saving keep all of it.
    const QString longText = QString(2000000, QLatin1Char('m'));
    TranslateTable table;
    table.setCell(1, ColDataType, QStringLiteral("Holding Register"));
    table.setCell(1, ColMnemonic, longText);
    TranslateTableModel translate;
    translate.setTable(table);
    const QModelIndex cell = translate.index(0, ColMnemonic);
    // The display text is capped at 1001 characters, while the edit text is the full two million.
    QVERIFY(translate.data(cell, Qt::DisplayRole).toString().size() <= 1001);
    QCOMPARE(translate.data(cell, Qt::EditRole).toString(), longText);

    EnabledFunctions functions;
    functions.row(1).mnemonic = longText;
    // The enabled-functions model keeps the same split for its mnemonic column.
    EnabledFunctionsModel enabled;
    enabled.setFunctions(functions);
    const QModelIndex mnemonic = enabled.index(0, 2);
    QVERIFY(enabled.data(mnemonic, Qt::DisplayRole).toString().size() <= 1001);
    QCOMPARE(enabled.data(mnemonic, Qt::EditRole).toString(), longText);
}

// Creates the application object and runs the slots. The .moc include builds the meta-object for a
// Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestTablesEditors)
#include "tst_tables_editors.moc"
