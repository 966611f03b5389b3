#include "EnabledFunctions.h"
#include "GridView.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "UQuiltoreFirmWare.h"
#include "ULanguage.h"
#include "UTranslateTable_893.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kDemoRows[] = {
    {"Holding Register", "1", "0", "1", "0", "10", "Boiler temperatures"},
    {"Input Register", "1", "100", "2", "30001", "4", "Flow meter"},
    {"Coil Status", "2", "0", "3", "0", "16", "Pump relays"},
    {"Input Status", "2", "100", "3", "10001", "8", "Door contacts"},
    {"Holding Register", "3", "40", "12", "400", "120", "Drive set points"},
};

void fillRows(TranslateTableModel *model, const QList<QStringList> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            model->setData(model->index(r, c + 1), rows[r][c]);
    }
}

QStringList rowCells(const TranslateTableModel *model, int r)
{
    QStringList cells;
    for (int c = 1; c <= 7; ++c)
        cells << model->table().cell(r, c);
    return cells;
}

QString demoVarXml(int rows)
{
    QString xml = QStringLiteral("<TCP_TO_RTU>");
    for (int i = 0; i < rows; ++i) {
        const QStringList &d = kDemoRows[i % 5];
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
    view->setCurrentIndex(index);
    QTest::keyClicks(view, text.left(1));
    QPointer<QLineEdit> editor = view->findChild<QLineEdit *>();
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor || !editor->isVisible());   // the commit is queued
}

void clickCell(QTableView *view, const QModelIndex &index)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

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

    void functionsLayout();
    void functionsToggleWithMouseAndSpace();
    void functionsCancelWritesNothing();
    void functionsMalformedDocument();
    void functionsSaveFailureStaysOpen();
    void functionsSaveFailureOldFileUntouched();

    void mainWindowStepsOpenEditors();
    void screenshots();

private:
    QTemporaryDir m_dir;
    Workspace m_ws;
};

void TestTablesEditors::initTestCase()
{
    Load_Default_Strings();
    QVERIFY(m_dir.isValid());
}

void TestTablesEditors::init()
{
    Load_Default_Strings();
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QDir().mkpath(folder);
    m_ws = Workspace();
    m_ws.VarFile = joinPath(folder, QStringLiteral("var.xml"));
    m_ws.EnableFunctionsFile = joinPath(folder, QStringLiteral("EnableFunctions.xml"));
}

void TestTablesEditors::translateLayoutAndLanguage()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    QCOMPARE(f.size(), QSize(800, 337));
    QCOMPARE(f.Model->rowCount(), 2000);
    QCOMPARE(f.Model->columnCount(), 8);
    QCOMPARE(f.Grid->verticalHeader()->defaultSectionSize(), 21);
    QCOMPARE(f.Model->headerData(0, Qt::Horizontal).toString(), QString::fromUtf16(u"N\u00b0"));
    QCOMPARE(f.Model->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    QCOMPARE(f.Model->data(f.Model->index(1999, 0)).toString(), QStringLiteral("2000"));
    QVERIFY(!(f.Model->flags(f.Model->index(0, 0)) & Qt::ItemIsEditable));
    // Left to right: OK, Cancel, Delete Row, Insert Row, each 110 x 28.
    QList<int> xs;
    for (TLbButton *b : {f.Btn_OK, f.Btn_Cancel, f.Btn_DelRow, f.Btn_InsRow}) {
        QCOMPARE(b->size(), QSize(110, 28));
        xs << b->x();
    }
    QVERIFY(std::is_sorted(xs.begin(), xs.end()));
    QVERIFY(f.Btn_InsRow->geometry().right() < f.P_Buttons->width());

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
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Typed into the grid: a key opens the cell's editor, Return commits it.
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1]});
    typeIntoCell(f.Grid, f.Model->index(1, ColSlaveId), QStringLiteral("300"));
    QCOMPARE(f.Model->table().cell(2, ColSlaveId), QStringLiteral("300"));

    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("Error in Row 2!! Slave ID must be between 1 and 247")});
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
    QVERIFY(f.isVisible());
    QVERIFY(!QFile::exists(m_ws.VarFile));
    QCOMPARE(f.Model->table().cell(2, ColSlaveId), QStringLiteral("300"));
}

void TestTablesEditors::translateOkWritesDocument()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    QStringList lower = kDemoRows[1];
    lower[0] = QStringLiteral("input register");
    fillRows(f.Model, {kDemoRows[0], lower, {"", " ", "", "", "", "", ""}, kDemoRows[2]});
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
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    const QByteArray written = readFile(m_ws.VarFile);
    QVERIFY(written.startsWith("<TCP_TO_RTU>"));
    QCOMPARE(written.count("<row "), 2);

    // Reopening reads the document again: the row below the end is gone.
    f.show();
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[1]);
    QVERIFY(f.Model->table().row(4).isEmpty());
}

void TestTablesEditors::translateCancelWritesNothing()
{
    const QByteArray original = demoVarXml(3).toUtf8();
    QVERIFY(writeFile(m_ws.VarFile, original));
    TFTranslateTable_893 f(m_ws);
    int result = -1;
    onNextModal("TFTranslateTable_893", [&](QWidget *w) {
        auto *dlg = static_cast<TFTranslateTable_893 *>(w);
        QCOMPARE(dlg->Model->table().usedRows(), 3);
        dlg->Model->setData(dlg->Model->index(0, ColMnemonic), QStringLiteral("changed"));
        dlg->Btn_DelRow->setFocus();
        dlg->Btn_Cancel->click();
    });
    result = f.exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(readFile(m_ws.VarFile), original);
    f.show();
    QCOMPARE(f.Model->table().cell(1, ColMnemonic), QStringLiteral("Boiler temperatures 1"));
}

void TestTablesEditors::translateDeleteAsksAndShifts()
{
    TFTranslateTable_893 f(m_ws);
    f.show();
    fillRows(f.Model, {kDemoRows[0], kDemoRows[1], kDemoRows[2]});
    f.Grid->setCurrentIndex(f.Model->index(1, ColNPoint));

    BoxAnswerer boxes;
    boxes.queue({QMessageBox::No, QMessageBox::Yes});
    f.Btn_DelRow->click();
    QCOMPARE(rowCells(f.Model, 2), kDemoRows[1]);
    f.Btn_DelRow->click();
    QCOMPARE(boxes.texts, QStringList(2, QStringLiteral("Are you sure you want to delete row number 2")));
    QCOMPARE(boxes.icons.value(0), QMessageBox::Question);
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
    f.Grid->setCurrentIndex(f.Model->index(1, ColDataType));
    BoxAnswerer boxes;
    f.Btn_InsRow->click();
    QVERIFY(boxes.texts.isEmpty());   // no confirmation
    QCOMPARE(rowCells(f.Model, 1), kDemoRows[0]);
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
    f.Model->setData(cell, QStringLiteral("coil STATUS"));
    f.Grid->setCurrentIndex(cell);
    f.Grid->edit(cell);
    auto *combo = f.Grid->findChild<QComboBox *>();
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, translateDataTypes());
    QCOMPARE(combo->currentText(), QStringLiteral("Coil Status"));   // matched regardless of case
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    QTRY_VERIFY(!f.Grid->findChild<QComboBox *>() || !f.Grid->findChild<QComboBox *>()->isVisible());
    QCOMPARE(f.Model->table().cell(5, ColDataType), QStringLiteral("Input Register"));
}

void TestTablesEditors::translateOverlongDocumentWarnsFirst()
{
    // More than 2000 rows and a comment among them: the warning about the lost rows comes first.
    QString xml = demoVarXml(2005);
    xml.replace(QStringLiteral("<TCP_TO_RTU>"), QStringLiteral("<TCP_TO_RTU><!-- hand edited -->"));
    QVERIFY(writeFile(m_ws.VarFile, xml.toUtf8()));
    BoxAnswerer boxes;
    TFTranslateTable_893 f(m_ws);
    f.show();
    QTRY_COMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("2005 rows")), qPrintable(boxes.texts[0]));
    QVERIFY(boxes.texts[0].contains(QStringLiteral("dropped")));
    QVERIFY(boxes.texts[1].contains(QStringLiteral("not rows")));
    QCOMPARE(f.Model->table().usedRows(), 2000);
    QCOMPARE(f.Model->table().cell(2000, ColMnemonic), QStringLiteral("Drive set points 2000"));

    f.Btn_OK->click();
    QTRY_VERIFY(!f.isVisible());
    QCOMPARE(loadTranslateTable(m_ws.VarFile).documentRows, 2000);
}

void TestTablesEditors::translateMalformedDocument()
{
    QVERIFY(writeFile(m_ws.VarFile, "<TCP_TO_RTU><row DATA_TYPE=\"1\"></TCP_TO_RTU>"));
    BoxAnswerer boxes;
    TFTranslateTable_893 f(m_ws);
    f.show();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.VarFile)));
    QCOMPARE(boxes.icons[0], QMessageBox::Critical);
    QCOMPARE(f.Model->table().usedRows(), 0);
    fillRows(f.Model, {kDemoRows[3]});
    f.Btn_OK->click();
    QVERIFY(!f.isVisible());
    const TranslateTableLoad load = loadTranslateTable(m_ws.VarFile);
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
    QCOMPARE(readFile(m_ws.VarFile), original);
}

void TestTablesEditors::functionsLayout()
{
    TFEnableFunctions f(m_ws);
    f.show();
    QCOMPARE(f.size(), QSize(640, 370));
    QCOMPARE(f.windowTitle(), QStringLiteral("Enabled Functions"));
    QCOMPARE(f.Model->rowCount(), 11);
    QCOMPARE(f.sga->columnWidth(0), 280);
    QCOMPARE(f.sga->columnWidth(1), 45);
    QCOMPARE(f.sga->columnWidth(2), 280);
    QCOMPARE(f.sga->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(f.sga->rowHeight(0), 21);
    QCOMPARE(f.sga->horizontalHeader()->height(), 21);
    QCOMPARE(f.Model->data(f.Model->index(10, 0)).toString(), QStringLiteral("Function 23 / Read Write Multiple Registers"));
    QCOMPARE(f.Model->data(f.Model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(168, 255, 168));
    QVERIFY(!(f.Model->flags(f.Model->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(f.Model->flags(f.Model->index(0, 2)) & Qt::ItemIsEditable);
    // The buttons keep to the band's right edge when the window grows.
    f.resize(900, 500);
    QCOMPARE(f.P_Buttons->width() - f.Btn_OK->x(), 243);
    QCOMPARE(f.P_Buttons->width() - f.Btn_Cancel->x(), 125);
    QCOMPARE(f.Btn_OK->size(), QSize(110, 28));
    QCOMPARE(f.sga->height(), 500 - 69 - 40);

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
    for (int r = 0; r < 11; ++r)
        QCOMPARE(f.Model->data(f.Model->index(r, 1)).toString(), QStringLiteral("Y"));

    clickCell(f.sga, f.Model->index(2, 1));
    QCOMPARE(f.Model->data(f.Model->index(2, 1)).toString(), QStringLiteral("N"));
    clickCell(f.sga, f.Model->index(2, 1));
    clickCell(f.sga, f.Model->index(2, 1));
    QCOMPARE(f.Model->data(f.Model->index(2, 1)).toString(), QStringLiteral("N"));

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
    QVERIFY(!load.functions.row(3).enabled);
    QVERIFY(!load.functions.row(9).enabled);
    QVERIFY(load.functions.row(1).enabled);
    QCOMPARE(load.functions.row(1).mnemonic, QStringLiteral("Coils <A> & \"B\""));
    QCOMPARE(readFile(m_ws.EnableFunctionsFile).count("<row "), 11);
}

void TestTablesEditors::functionsCancelWritesNothing()
{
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
        QTest::keyClick(dlg->sga, Qt::Key_Space);
        dlg->Btn_Cancel->click();
    });
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QCOMPARE(readFile(m_ws.EnableFunctionsFile), original);
    f.show();
    QCOMPARE(f.Model->data(f.Model->index(4, 1)).toString(), QStringLiteral("N"));
}

void TestTablesEditors::functionsMalformedDocument()
{
    QVERIFY(writeFile(m_ws.EnableFunctionsFile, "<EnabledFunctions><row FunNum=\"5\" Enabled=\"N\""));
    BoxAnswerer boxes;
    TFEnableFunctions f(m_ws);
    f.show();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].contains(QDir::toNativeSeparators(m_ws.EnableFunctionsFile)));
    QVERIFY(f.Model->functions() == EnabledFunctions());
    f.Btn_OK->click();
    QVERIFY(!f.isVisible());
    QVERIFY(!loadEnabledFunctions(m_ws.EnableFunctionsFile).failed());
}

void TestTablesEditors::functionsSaveFailureStaysOpen()
{
    TFEnableFunctions f(m_ws);
    f.show();
    f.Model->setData(f.Model->index(3, 1), Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(QDir(QFileInfo(m_ws.EnableFunctionsFile).absolutePath()).removeRecursively());
    BoxAnswerer boxes;
    f.Btn_OK->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts[0].startsWith(QStringLiteral("The enabled functions could not be saved")));
    QVERIFY(f.isVisible());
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
    Workspace ws;
    TFQuiltoreFirmWare main(ws, programFolder);
    QDir().mkpath(joinPath(ws.ProjectsFolder, QStringLiteral("Plant")));
    ws.Set_Active_Config(QStringLiteral("Plant"));
    QVERIFY(writeFile(ws.VarFile, demoVarXml(7).toUtf8()));

    int rowsShown = -1;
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
    QCOMPARE(loadEnabledFunctions(ws.EnableFunctionsFile).status, LoadStatus::Ok);
    ws.Set_Active_Config(QString());
}

void TestTablesEditors::screenshots()
{
    QVERIFY(writeFile(m_ws.VarFile, demoVarXml(40).toUtf8()));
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
    QTest::qWait(50);
    saveScreenshot(&t, QStringLiteral("translate_table"));
    t.Grid->edit(t.Model->index(3, ColDataType));
    QTest::qWait(100);
    saveScreenshot(&t, QStringLiteral("translate_table_list"));
    if (QWidget *popup = QApplication::activePopupWidget()) {
        saveScreenshot(popup, QStringLiteral("translate_table_list_popup"));
        popup->close();
    }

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
    QVERIFY(translate.data(cell, Qt::DisplayRole).toString().size() <= 1001);
    QCOMPARE(translate.data(cell, Qt::EditRole).toString(), longText);

    EnabledFunctions functions;
    functions.row(1).mnemonic = longText;
    EnabledFunctionsModel enabled;
    enabled.setFunctions(functions);
    const QModelIndex mnemonic = enabled.index(0, 2);
    QVERIFY(enabled.data(mnemonic, Qt::DisplayRole).toString().size() <= 1001);
    QCOMPARE(enabled.data(mnemonic, Qt::EditRole).toString(), longText);
}

QTEST_MAIN(TestTablesEditors)
#include "tst_tables_editors.moc"
