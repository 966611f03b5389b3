/*
 * Tests the translate table core without a GUI: the row checks and their messages, how cell
 * numbers are read, reading and writing the table document and the enabled functions document,
 * block edits, gaps that end the table, and the size limit on saved documents. Most tests build a
 * table from a list of rows with tableOf, make one library call and compare the whole table or the
 * returned result. Edits come back as a BlockEdit (a first row and replacement rows) that the test
 * writes into its own copy of the table. File tests write into a QTemporaryDir and read back
 * through loadTranslateTable or loadEnabledFunctions.
 */
#include "EnabledFunctions.h"
#include "Configuration.h"
#include "ReadLimits.h"
#include "TableBlocks.h"
#include "TableCsv.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "ULanguage.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using Rows = QList<QStringList>;
// Lets a list of rows be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Rows)

namespace {

// A row that passes every check. The cells in column order are: type, Slave ID TCP 1, Address TCP
// 100, serial Slave ID 5, serial address 200, NPoint 10, mnemonic. The tests build failing rows by
// changing a single cell of it.
const QStringList kValid = {QStringLiteral("Holding Register"), "1", "100", "5", "200", "10", "Boiler"};

// List entry r goes to table row r + 1, because table rows and columns count from 1. An empty list
// entry leaves its row empty.
TranslateTable tableOf(const Rows &rows)
{
    TranslateTable t;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            t.setCell(r + 1, c + 1, rows[r][c]);
    }
    return t;
}

// The column counts from 1, and the row is taken by value, so kValid is never changed. Nesting the
// call changes two cells; for example, withCell(6, "0", withCell(1, "Input Register")) gives an
// Input Register row with NPoint 0.
QStringList withCell(int column, const QString &text, QStringList row = kValid)
{
    row[column - 1] = text;
    return row;
}

// A full table whose every cell names its row, so shifts show where each row went.
TranslateTable fullTable()
{
    // Cell (5, 3) holds "r5c3". No row is empty, so the table has no end row.
    TranslateTable t;
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        for (int c = 1; c <= TranslateTable::kDataColumns; ++c)
            t.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    return t;
}

// %1 is used twice, so the opening and closing tags always match.
QString varXml(const QString &rows, const QString &root = QStringLiteral("TCP_TO_RTU"))
{
    return QStringLiteral("<%1>%2</%1>").arg(root, rows);
}

} // namespace

class TestTablesCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }

    void checkRows_data();
    void checkRows();
    void failureMessage();
    void cellNumbers_data();
    void cellNumbers();

    void readDocument_data();
    void readDocument();
    void readOverlongDocument();
    void readBrokenDocuments_data();
    void readBrokenDocuments();

    void shiftRows_data();
    void shiftRows();
    void shiftSeveralRows();
    void pasteBlocks_data();
    void pasteBlocks();
    void copyAndClearBlocks();
    void placeImportedRows();
    void fillDownRows_data();
    void fillDownRows();
    void sortByColumn();
    void findAndReplace();
    void gaps_data();
    void gaps();

    void writeDocument();
    void roundTripTexts();
    void saveFailureKeepsOldFile();
    void documentPastReadLimitIsRefused_data();
    void documentPastReadLimitIsRefused();
    void checkFile_data();
    void checkFile();

    void enabledFunctionsRead_data();
    void enabledFunctionsRead();
    void enabledFunctionsWrite();
};

// Each case gives the rows, the row expected to fail (0 for none) and the index of that failure's
// message in the string table.
void TestTablesCore::checkRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("stringIndex");

    QTest::newRow("empty table") << Rows{} << 0 << 0;
    QTest::newRow("valid rows") << Rows{kValid, withCell(1, "Coil Status")} << 0 << 0;
    // Each check has its own index in these cases: 177 for the data type, 178 for Slave ID TCP,
    // 179 for Address TCP, 180 for the serial Slave ID, 181 for the serial address, 182 for the
    // NPoint of register types and 183 for the NPoint of bit types.
    QTest::newRow("bad type") << Rows{withCell(1, "Register")} << 1 << 177;
    QTest::newRow("empty type") << Rows{withCell(1, "")} << 1 << 177;
    // The type is matched without regard to case or surrounding blanks.
    QTest::newRow("type in any case") << Rows{withCell(1, "input register"), withCell(1, "  COIL status ")} << 0 << 0;
    // Slave IDs must lie in 1–247, so 0 and 248 fail and 247 passes.
    QTest::newRow("slave id tcp 0") << Rows{withCell(2, "0")} << 1 << 178;
    QTest::newRow("slave id tcp 248") << Rows{withCell(2, "248")} << 1 << 178;
    QTest::newRow("slave id tcp 247") << Rows{withCell(2, "247")} << 0 << 0;
    QTest::newRow("slave id tcp not a number") << Rows{withCell(2, "x1")} << 1 << 178;
    QTest::newRow("address tcp 65536") << Rows{withCell(3, "65536")} << 1 << 179;
    QTest::newRow("address tcp -1") << Rows{withCell(3, "-1")} << 1 << 179;
    QTest::newRow("address tcp empty") << Rows{withCell(3, "")} << 1 << 179;
    // A number far beyond the int range fails like 65536 and does not wrap into range.
    QTest::newRow("address tcp huge") << Rows{withCell(3, "99999999999999999999")} << 1 << 179;
    QTest::newRow("address tcp bounds") << Rows{withCell(3, "0"), withCell(3, "65535")} << 0 << 0;
    QTest::newRow("slave id 0") << Rows{withCell(4, "0")} << 1 << 180;
    QTest::newRow("slave id 248") << Rows{withCell(4, "248")} << 1 << 180;
    QTest::newRow("address 65536") << Rows{withCell(5, "65536")} << 1 << 181;
    // Register types take NPoint 1–127. The bit types take 1–255, so a Coil Status row with 200
    // passes where a Holding Register row fails.
    QTest::newRow("register npoint 127") << Rows{withCell(6, "127")} << 0 << 0;
    QTest::newRow("register npoint 128") << Rows{withCell(6, "128")} << 1 << 182;
    QTest::newRow("holding register npoint 200") << Rows{withCell(6, "200")} << 1 << 182;
    QTest::newRow("input register npoint 0") << Rows{withCell(6, "0", withCell(1, "Input Register"))} << 1 << 182;
    QTest::newRow("coil status npoint 200") << Rows{withCell(6, "200", withCell(1, "Coil Status"))} << 0 << 0;
    QTest::newRow("input status npoint 255") << Rows{withCell(6, "255", withCell(1, "Input Status"))} << 0 << 0;
    QTest::newRow("input status npoint 256") << Rows{withCell(6, "256", withCell(1, "Input Status"))} << 1 << 183;
    QTest::newRow("coil status npoint 0") << Rows{withCell(6, "0", withCell(1, "Coil Status"))} << 1 << 183;
    // The mnemonic is never checked, whatever characters it holds.
    QTest::newRow("mnemonic unchecked") << Rows{withCell(7, "<&\" anything")} << 0 << 0;
    // Checks run in column order and stop at the first failure.
    QTest::newRow("type before slave id tcp") << Rows{withCell(2, "0", withCell(1, "x"))} << 1 << 177;
    // Every cell after the type is out of range, but only the Slave ID TCP failure is reported,
    // because it is the first failing column.
    QTest::newRow("slave id tcp before the rest")
        << Rows{{"Coil Status", "0", "70000", "0", "70000", "0", ""}} << 1 << 178;
    // Rows 3 and 4 both fail, and only row 3 is reported.
    QTest::newRow("first failing row") << Rows{kValid, kValid, withCell(5, "x"), withCell(4, "x")} << 3 << 181;
    // The first row with a blank Slave ID TCP ends the table: nothing below it counts.
    QTest::newRow("end of table") << Rows{kValid, withCell(2, "   ", withCell(1, "junk")), withCell(6, "999")} << 0 << 0;
    // A failure above the end row is still reported.
    QTest::newRow("failure above the end") << Rows{withCell(6, "999"), withCell(2, "")} << 1 << 182;
}

void TestTablesCore::checkRows()
{
    QFETCH(Rows, rows);
    QFETCH(int, row);
    QFETCH(int, stringIndex);
    const RowCheckFailure failure = checkTranslateTable(tableOf(rows));
    QCOMPARE(failure.row, row);
    QCOMPARE(failure.stringIndex, stringIndex);
}

void TestTablesCore::failureMessage()
{
    // Row 12 with a bad serial slave address: 176, the row, 180, nothing between.
    Rows rows(12, kValid);
    // Only the last of the twelve rows is broken; 300 is past the serial Slave ID range of 1–247.
    rows[11] = withCell(4, "300");
    const RowCheckFailure failure = checkTranslateTable(tableOf(rows));
    QCOMPARE(failure, (RowCheckFailure{12, 180}));
    // The message is text 176, then the row number, then text 180.
    QCOMPARE(rowFailureMessage(failure), QStringLiteral("Error in Row 12!! Slave ID must be between 1 and 247"));

    // The texts come from the program's string table.
    StringTable::set(176, QStringLiteral("Fehler in Zeile "));
    StringTable::set(180, QStringLiteral(": Slave-ID"));
    QCOMPARE(rowFailureMessage(failure), QStringLiteral("Fehler in Zeile 12: Slave-ID"));
    // Restores the default texts, so the tests that follow compare against the English messages.
    Load_Default_Strings();
}

// Only an optional minus sign followed by ASCII digits is read. Any other text gives -1, and a
// value too large for an int gives INT_MAX.
void TestTablesCore::cellNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "65535" << 65535;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("minus alone") << "-" << -1;
    // Blanks are refused: the cell text is saved as it is, and the device image
    // reads the attributes strictly.
    QTest::newRow("leading blank") << " 5" << -1;
    QTest::newRow("trailing blank") << "5 " << -1;
    QTest::newRow("plus sign") << "+5" << -1;
    QTest::newRow("hex") << "0x10" << -1;
    QTest::newRow("decimal point") << "1.0" << -1;
    // Digits of other scripts are refused, though they are digits in Unicode.
    QTest::newRow("arabic-indic digits") << QString::fromUtf16(u"\u0661\u0662") << -1;
    // 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits; it is clamped to INT_MAX instead.
    QTest::newRow("too large") << "4294967297" << INT_MAX;
}

void TestTablesCore::cellNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(translateCellNumber(text), value);
}

// Each case gives a one-row document and the seven cells expected in table row 1. The types list
// is indexed by code, so 1 gives Coil Status, 2 Input Status, 3 Holding Register and 4 Input
// Register. Any other code, a text or a missing DATA_TYPE leaves the type empty but still reads
// the other cells.
void TestTablesCore::readDocument_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("row1");

    // The six attributes after DATA_TYPE, in the order they fill cells 2–7.
    const QString rest = QStringLiteral(
        "TCP_ADD_DEV=\"2\" TCP_ADDRESS=\"10\" RTU_ADD_DEV=\"3\" RTU_ADDRESS=\"40\" N_POINT=\"8\" MNEMONIC=\"Pump\"");
    const QStringList restCells = {"2", "10", "3", "40", "8", "Pump"};
    const QStringList types = {"", "Coil Status", "Input Status", "Holding Register", "Input Register"};
    for (int code = 1; code <= 4; ++code)
        QTest::addRow("code %d", code) << varXml(QStringLiteral("<row DATA_TYPE=\"%1\" %2/>").arg(code).arg(rest))
                                       << QStringList{types[code]} + restCells;
    QTest::newRow("code 7") << varXml("<row DATA_TYPE=\"7\" " + rest + "/>") << QStringList{""} + restCells;
    QTest::newRow("code 0") << varXml("<row DATA_TYPE=\"0\" " + rest + "/>") << QStringList{""} + restCells;
    QTest::newRow("code not a number") << varXml("<row DATA_TYPE=\"three\" " + rest + "/>") << QStringList{""} + restCells;
    QTest::newRow("code missing") << varXml("<row " + rest + "/>") << QStringList{""} + restCells;
    // A missing TCP unit identifier reads as 1; other missing attributes as empty cells.
    QTest::newRow("no TCP_ADD_DEV") << varXml("<row DATA_TYPE=\"3\" TCP_ADDRESS=\"5\"/>")
                                    << QStringList{"Holding Register", "1", "5", "", "", "", ""};
    // The fallback to 1 applies only when the attribute is missing; an empty attribute stays
    // empty.
    QTest::newRow("empty TCP_ADD_DEV") << varXml("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"\"/>")
                                       << QStringList{"Holding Register", "", "", "", "", "", ""};
    // The root's name and the rows' names are not checked; cell texts are kept as written.
    QTest::newRow("other names") << varXml("<entry DATA_TYPE=\"4\" TCP_ADD_DEV=\" 9 \" MNEMONIC=\"a  b\"/>",
                                           QStringLiteral("Anything"))
                                 << QStringList{"Input Register", " 9 ", "", "", "", "", "a  b"};
}

// Row 2 must stay empty because the document holds one row.
void TestTablesCore::readDocument()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, row1);
    const TranslateTableLoad load = readTranslateDocument(xml.toUtf8());
    QCOMPARE(load.status, LoadStatus::Ok);
    QStringList cells;
    for (int c = 1; c <= 7; ++c)
        cells << load.table.cell(1, c);
    QCOMPARE(cells, row1);
    QVERIFY(load.table.row(2).isEmpty());
    QVERIFY(!load.failed());

    // Layout between rows, a document type and a comment after the root are no fault.
    const TranslateTableLoad laidOut = readTranslateDocument(
        "<!DOCTYPE TCP_TO_RTU>\n<TCP_TO_RTU>\n  <row TCP_ADD_DEV=\"7\"><x/></row>\n  <row/>\n</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n");
    QCOMPARE(laidOut.status, LoadStatus::Ok);
    QVERIFY(!laidOut.failed());
    QCOMPARE(laidOut.documentRows, 2);
    QCOMPARE(laidOut.table.cell(1, ColSlaveIdTcp), QStringLiteral("7"));
    QCOMPARE(laidOut.table.cell(2, ColSlaveIdTcp), QStringLiteral("1"));
}

// The document has 2003 rows and only 2000 fit in the table, so 3 are dropped. Row 2000 holds unit
// 2000, which shows that the first rows are kept and the tail is cut. The load still counts as Ok:
// the overflow becomes a warning, not an error.
void TestTablesCore::readOverlongDocument()
{
    QString rows;
    for (int i = 1; i <= 2003; ++i)
        rows += QStringLiteral("<row DATA_TYPE=\"1\" TCP_ADD_DEV=\"%1\"/>").arg(i);
    QTemporaryDir dir;
    const QString path = dir.filePath("var.xml");
    QVERIFY(writeFile(path, varXml(rows).toUtf8()));
    const TranslateTableLoad load = loadTranslateTable(path);
    QCOMPARE(load.status, LoadStatus::Ok);
    QCOMPARE(load.documentRows, 2003);
    QCOMPARE(load.droppedRows(), 3);
    QCOMPARE(load.table.cell(2000, ColSlaveIdTcp), QStringLiteral("2000"));
    QVERIFY(!load.failed());
    QVERIFY(translateTableWarning(load, path).contains(QStringLiteral("2003 rows")));
    QVERIFY(translateTableError(load, path).isEmpty());
}

// Every case fails to load. rowsRead is how many rows reach the table anyway; it is 0 when the
// document is not well-formed, even though a row came before the fault.
void TestTablesCore::readBrokenDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rowsRead");
    QTest::newRow("not well-formed") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"1\" TCP_ADD_DEV=\"1\"></TCP_TO_RTU>") << 0;
    QTest::newRow("empty file") << QByteArray() << 0;
    // A comment among the rows: the rows are read, the comment is skipped.
    QTest::newRow("comment among rows") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"1\" TCP_ADD_DEV=\"4\"/><!-- x -->"
                                                      "<row DATA_TYPE=\"2\" TCP_ADD_DEV=\"5\"/></TCP_TO_RTU>")
                                        << 2;
    QTest::newRow("cdata in root") << QByteArray("<TCP_TO_RTU><![CDATA[ ]]><row TCP_ADD_DEV=\"4\"/></TCP_TO_RTU>") << 1;
    QTest::newRow("text after root") << QByteArray("<TCP_TO_RTU><row TCP_ADD_DEV=\"4\"/></TCP_TO_RTU>junk") << 0;
    QTest::newRow("text in root") << QByteArray("<TCP_TO_RTU>text<row DATA_TYPE=\"1\" TCP_ADD_DEV=\"4\"/></TCP_TO_RTU>") << 1;
}

// The error names the file in native separators. checkTranslateTableLoad refuses the same load and
// gives the same text.
void TestTablesCore::readBrokenDocuments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rowsRead);
    QTemporaryDir dir;
    const QString path = dir.filePath("var.xml");
    QVERIFY(writeFile(path, bytes));
    const TranslateTableLoad load = loadTranslateTable(path);
    QVERIFY(load.failed());
    QCOMPARE(load.table.usedRows(), rowsRead);
    const QString error = translateTableError(load, path);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));

    QString message;
    QVERIFY(!checkTranslateTableLoad(loadTranslateTable(path), path, &message));
    QCOMPARE(message, error);
}

// Each shift is tried at the first, a middle and the last row.
void TestTablesCore::shiftRows_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("n");
    for (int n : {1, 1000, 2000}) {
        QTest::addRow("insert at %d", n) << true << n;
        QTest::addRow("delete at %d", n) << false << n;
    }
}

// Expected mapping. After an insert at n, row n is empty, each row below holds the row above it,
// and the old row 2000 is gone. After a delete at n, each row from n on holds the next row and row
// 2000 is empty; for example, a delete at 2000 only empties row 2000.
void TestTablesCore::shiftRows()
{
    QFETCH(bool, insert);
    QFETCH(int, n);
    TranslateTable t = fullTable();
    const TranslateTable before = t;
    if (insert)
        t.insertRow(n);
    else
        t.deleteRow(n);
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        int from = r;   // the row whose content row r now holds, 0 for emptied
        if (insert && r == n)
            from = 0;
        else if (insert && r > n)
            from = r - 1;
        else if (!insert && r >= n)
            from = r == TranslateTable::kRows ? 0 : r + 1;
        // A default TranslateRow is the empty row.
        const TranslateRow expected = from ? before.row(from) : TranslateRow();
        // On a mismatch the failure shows the first cell, which names the row whose content ended
        // up there.
        if (!(t.row(r) == expected))
            QFAIL(qPrintable(QStringLiteral("row %1 holds \"%2\"").arg(r).arg(t.cell(r, 1))));
    }
}

// Positions 1998 and 2000 make the three rows reach the end of the table, so rows that are pushed
// off or pulled in must match too.
void TestTablesCore::shiftSeveralRows()
{
    // Three rows at once are the same as three single shifts.
    for (const int n : {1, 700, 1998, 2000}) {
        TranslateTable many = fullTable();
        TranslateTable single = fullTable();
        many.insertRows(n, 3);
        for (int i = 0; i < 3; ++i)
            single.insertRow(n);
        QVERIFY2(many == single, qPrintable(QStringLiteral("insert at %1").arg(n)));
        // The deletes run on the tables after the inserts, so both tables must still agree.
        many.deleteRows(n, 3);
        for (int i = 0; i < 3; ++i)
            single.deleteRow(n);
        QVERIFY2(many == single, qPrintable(QStringLiteral("delete at %1").arg(n)));
    }
}

// Blocks as a spreadsheet pastes them: a block at the target's top-left cell, one value
// filling a larger target, and blocks refused whole when they run off the table.
void TestTablesCore::pasteBlocks_data()
{
    QTest::addColumn<Rows>("before");
    QTest::addColumn<QList<int>>("target");    // top, left, bottom, right
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("message");      // the refusal; empty when pasted
    QTest::addColumn<Rows>("after");           // rows 1.. after the paste
    QTest::addColumn<QList<int>>("written");

    const QStringList second = withCell(2, "2");
    // A 2×2 block pasted at cell (1, 3) fills rows 1–2, columns 3–4, and "\r\n" ends a line like
    // "\n".
    QTest::newRow("block at a cell") << Rows {kValid, second} << QList<int> {1, 3, 1, 3} << "7\t8\r\n9\t10\r\n" << ""
                                     << Rows {withCell(4, "8", withCell(3, "7")), withCell(4, "10", withCell(3, "9", second))}
                                     << QList<int> {1, 3, 2, 4};
    // The longer line has 3 cells, so the block is 3 columns wide, from column 5 to column 7.
    QTest::newRow("ragged rows take the widest") << Rows {} << QList<int> {1, 5, 1, 5} << "1\n2\t3\t4" << ""
                                                 << Rows {{"", "", "", "", "1", "", ""}, {"", "", "", "", "2", "3", "4"}}
                                                 << QList<int> {1, 5, 2, 7};
    // In the data type column, "input register" is stored in its list spelling.
    QTest::newRow("a data type as the list names it") << Rows {} << QList<int> {1, 1, 1, 1} << "input register\t5" << ""
                                                      << Rows {{"Input Register", "5", "", "", "", "", ""}}
                                                      << QList<int> {1, 1, 1, 2};
    // A single value fills the whole 2×2 selection, and the trailing line break does not make a
    // second row. Only column 1 changes the spelling; column 2 keeps "coil status" as pasted.
    QTest::newRow("one value fills the selection") << Rows {kValid, second} << QList<int> {1, 1, 2, 2} << "coil status\r\n"
                                                   << ""
                                                   << Rows {withCell(2, "coil status", withCell(1, "Coil Status")),
                                                            withCell(2, "coil status", withCell(1, "Coil Status"))}
                                                   << QList<int> {1, 1, 2, 2};
    QTest::newRow("one value, one cell") << Rows {kValid} << QList<int> {1, 7, 1, 7} << "Pump" << ""
                                         << Rows {withCell(7, "Pump")} << QList<int> {1, 7, 1, 7};
    // Three rows from row 1999 would need rows 1999–2001, so nothing is pasted and no block is
    // reported.
    QTest::newRow("past row 2000") << Rows {} << QList<int> {1999, 2, 1999, 2} << "1\n2\n3"
                                   << "The block of 3 rows does not fit below row 1999: the table ends at row 2000. Nothing was pasted." << Rows {}
                                   << QList<int> {};
    // Three columns from column 6 would need a column 8.
    QTest::newRow("past the last column") << Rows {kValid} << QList<int> {1, 6, 1, 6} << "1\t2\t3"
                                          << "The block of 3 columns does not fit from the column \"NPoint\" on. Nothing was pasted."
                                          << Rows {kValid} << QList<int> {};
}

// pasteBlock leaves the table as it is and returns the rows to write from edit->first. A refusal
// carries a message and no edit, so the table must still equal before.
void TestTablesCore::pasteBlocks()
{
    QFETCH(Rows, before);
    QFETCH(QList<int>, target);
    QFETCH(QString, clipboard);
    QFETCH(QString, message);
    QFETCH(Rows, after);
    QFETCH(QList<int>, written);

    TranslateTable table = tableOf(before);
    const Result<BlockEdit> edit
        = pasteBlock(table, {target[0], target[1], target[2], target[3]}, parseTabSeparatedBlock(clipboard));
    QCOMPARE(edit.message(), message);
    if (edit) {
        QCOMPARE(edit->block, (TableBlock {written[0], written[1], written[2], written[3]}));
        for (size_t i = 0; i < edit->rows.size(); ++i)
            table.row(edit->first + int(i)) = edit->rows[i];
    }
    QCOMPARE(table, tableOf(after));
}

void TestTablesCore::copyAndClearBlocks()
{
    const TranslateTable table = tableOf({kValid, withCell(2, "2"), withCell(2, "3")});
    // Rows 2–3, columns 2–4: Slave ID TCP, Address TCP and the serial Slave ID.
    const TableBlock middle {2, 2, 3, 4};
    QCOMPARE(blockTexts(table, middle), (Rows {{"2", "100", "5"}, {"3", "100", "5"}}));
    // Copied and pasted elsewhere, a block comes back the same.
    const Result<BlockEdit> copy
        = pasteBlock(TranslateTable(), {10, 2, 10, 2}, parseTabSeparatedBlock(tabSeparatedBlock(blockTexts(table, middle))));
    QVERIFY(copy.ok());
    QCOMPARE(copy->first, 10);
    QCOMPARE(copy->rows.at(1).cell(ColAddressTcp), QStringLiteral("100"));

    // clearBlock empties only the block's cells; type, serial address, NPoint and mnemonic stay.
    BlockEdit cleared = clearBlock(table, middle);
    QCOMPARE(cleared.first, 2);
    TranslateTable after = table;
    for (size_t i = 0; i < cleared.rows.size(); ++i)
        after.row(cleared.first + int(i)) = cleared.rows[i];
    QCOMPARE(after, tableOf({kValid, {"Holding Register", "", "", "", "200", "10", "Boiler"},
                             {"Holding Register", "", "", "", "200", "10", "Boiler"}}));
}

namespace {

// By default the search ignores case and matches text anywhere within a cell.
CellSearch searchFor(const QString &text, bool matchCase = false, bool wholeCell = false)
{
    CellSearch search;
    search.text = text;
    search.matchCase = matchCase;
    search.wholeCell = wholeCell;
    return search;
}

// The table is taken by value, so the caller's table is unchanged. An edit with no rows returns
// the table as it was.
TranslateTable applied(TranslateTable table, const BlockEdit &edit)
{
    for (size_t i = 0; i < edit.rows.size(); ++i)
        table.row(edit.first + int(i)) = edit.rows[i];
    return table;
}

} // namespace

// Fill Down: copies, a series the first two rows give, and address ranges that continue where the
// range above ends.
void TestTablesCore::fillDownRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("block");   // top, left, bottom, right
    QTest::addColumn<Rows>("expected");
    const QStringList hr {"Holding Register", "1", "100", "5", "200", "10", "Pumps"};
    // NPoint is 10, so each new row starts 10 past the one above: Address TCP 100, 110, 120 and
    // serial address 200, 210, 220. Every other cell is copied.
    QTest::newRow("addresses continue by NPoint, the rest copied")
        << Rows {hr} << QList<int> {1, 1, 3, 7}
        << Rows {hr, {"Holding Register", "1", "110", "5", "210", "10", "Pumps"},
                 {"Holding Register", "1", "120", "5", "220", "10", "Pumps"}};
    // The first two rows give a step of 3 − 1 = 2, so rows 3 and 4 get 5 and 7.
    QTest::newRow("a series of the first two rows")
        << Rows {{"", "1"}, {"", "3"}} << QList<int> {1, 2, 4, 2} << Rows {{"", "1"}, {"", "3"}, {"", "5"}, {"", "7"}};
    // With a single row selected, the row above is the source: its Slave ID TCP 1 is copied, and
    // its Address TCP 100 plus NPoint 10 gives 110.
    QTest::newRow("one row selected takes the row above")
        << Rows {hr, {}} << QList<int> {2, 2, 2, 3} << Rows {hr, {"", "1", "110"}};
    // Only column 1 is selected, so only the type is filled into rows 2–3. A text has no series,
    // so it is copied.
    QTest::newRow("texts and a data type copied, empty second row filled")
        << Rows {{"Coil Status", "", "", "", "", "", "Valve"}} << QList<int> {1, 1, 3, 1}
        << Rows {{"Coil Status", "", "", "", "", "", "Valve"}, {"Coil Status"}, {"Coil Status"}};
    // Row 1 has no row above, so nothing changes.
    QTest::newRow("nothing above the first row") << Rows {hr} << QList<int> {1, 1, 1, 7} << Rows {hr};
}

void TestTablesCore::fillDownRows()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, block);
    QFETCH(Rows, expected);
    const TranslateTable table = tableOf(rows);
    const BlockEdit edit = fillDown(table, {block[0], block[1], block[2], block[3]});
    QCOMPARE(applied(table, edit), tableOf(expected));
}

// Sorted as numbers, data types by code, empty cells last; ties keep their order; rows below the
// end of the table stay where they are.
void TestTablesCore::sortByColumn()
{
    TranslateTable table = tableOf({{"Input Register", "2", "100", "", "", "", "b"},
                                    {"Coil Status", "10", "5", "", "", "", "a"},
                                    {"Holding Register", "2", "", "", "", "", "c"},
                                    {"Coil Status", "9", "7", "", "", "", "d"}});
    // Row 5 stays empty, so row 6 lies below the end of the table.
    table.setCell(6, ColMnemonic, QStringLiteral("below the end"));
    const TranslateTable byUnit = applied(table, sortRows(table, ColSlaveIdTcp, false));
    QStringList order;
    for (int r = 1; r <= 4; ++r)
        order << byUnit.cell(r, ColMnemonic);
    QCOMPARE(order, (QStringList {"b", "c", "d", "a"}));   // 2, 2 (kept in order), 9, 10 — not "10" before "2"
    QCOMPARE(byUnit.cell(6, ColMnemonic), QStringLiteral("below the end"));

    const TranslateTable byAddressDown = applied(table, sortRows(table, ColAddressTcp, true));
    order.clear();
    for (int r = 1; r <= 4; ++r)
        order << byAddressDown.cell(r, ColMnemonic);
    QCOMPARE(order, (QStringList {"b", "d", "a", "c"}));   // empty last in either direction

    const TranslateTable byType = applied(table, sortRows(table, ColDataType, false));
    // Coil Status has code 1, so its two rows come first, a before d as in the table.
    QCOMPARE(byType.cell(1, ColMnemonic) + byType.cell(2, ColMnemonic), QStringLiteral("ad"));
    // An empty rows list means there is nothing to apply.
    QVERIFY(sortRows(byType, ColDataType, false).rows.empty());   // already in order: no step
}

void TestTablesCore::findAndReplace()
{
    const TranslateTable table = tableOf({{"Holding Register", "1", "100", "1", "0", "10", "Pump 1"},
                                          {"Holding Register", "1", "110", "1", "10", "10", "pump 2"},
                                          {"Coil Status", "1", "100", "1", "100", "8", "Valves"}});
    CellSearch search = searchFor(QStringLiteral("pump"));
    // Without matchCase, "pump" finds both "Pump 1" and "pump 2".
    QCOMPARE(findCells(table, search), (QList<TableCell> {{1, ColMnemonic}, {2, ColMnemonic}}));
    search.matchCase = true;
    QCOMPARE(findCells(table, search), (QList<TableCell> {{2, ColMnemonic}}));
    search = searchFor(QStringLiteral("100"), false, true);
    // Whole-cell "100" skips "1000"-like texts and lists the hits in row, then column, order:
    // Address TCP in rows 1 and 3, and the serial address of row 3.
    QCOMPARE(findCells(table, search), (QList<TableCell> {{1, ColAddressTcp}, {3, ColAddressTcp}, {3, ColAddress}}));
    // Limited to the Address TCP column of rows 1–3, only the two Address TCP hits remain.
    search.within = {1, ColAddressTcp, 3, ColAddressTcp};
    QCOMPARE(findCells(table, search).size(), 2);

    // Replace All is one edit; a data type is stored as the list names it.
    int count = 0;
    // The case-insensitive search replaces "pump" in "pump 2" too, so count is 2.
    TranslateTable after = applied(table, replaceInCells(table, searchFor(QStringLiteral("Pump")), QStringLiteral("Fan"), &count));
    QCOMPARE(count, 2);
    QCOMPARE(after.cell(1, ColMnemonic) + QLatin1Char('|') + after.cell(2, ColMnemonic), QStringLiteral("Fan 1|Fan 2"));
    // A replacement in the data type column is stored as the list names it.
    after = applied(table, replaceInCells(table, searchFor(QStringLiteral("Coil Status"), false, true), QStringLiteral("input status"), &count));
    QCOMPARE(count, 1);
    QCOMPARE(after.cell(3, ColDataType), QStringLiteral("Input Status"));
    // An empty search text makes no edit and sets count to 0.
    QVERIFY(replaceInCells(table, searchFor(QString()), QStringLiteral("x"), &count).rows.empty());
    QCOMPARE(count, 0);
}

void TestTablesCore::placeImportedRows()
{
    // Rows 1–2 are filled, rows 3–4 are empty, and row 5 holds text.
    TranslateTable table = tableOf({kValid, kValid});
    table.setCell(5, ColMnemonic, QStringLiteral("kept below a gap"));
    std::vector<TranslateRow> imported(2);
    imported[0].cell(ColSlaveIdTcp) = QStringLiteral("7");
    imported[1].cell(ColSlaveIdTcp) = QStringLiteral("8");

    // Appended after the last row holding anything, gaps included.
    const Result<PlacedRows> appended = placeRows(table, imported, RowPlacement::Append);
    QVERIFY(appended.ok());
    QCOMPARE(appended->block, (TableBlock {6, ColDataType, 7, ColMnemonic}));
    QCOMPARE(appended->table.cell(5, ColMnemonic), QStringLiteral("kept below a gap"));
    QCOMPARE(appended->table.cell(7, ColSlaveIdTcp), QStringLiteral("8"));

    // Replace clears the whole table, so even the text in row 5 is gone.
    const Result<PlacedRows> replaced = placeRows(table, imported, RowPlacement::Replace);
    QVERIFY(replaced.ok());
    QCOMPARE(replaced->block, (TableBlock {1, ColDataType, 2, ColMnemonic}));
    QCOMPARE(replaced->table, tableOf({{"", "7"}, {"", "8"}}));

    // Past row 2000: refused whole.
    table.setCell(1999, ColSlaveIdTcp, QStringLiteral("1"));
    const Result<PlacedRows> over = placeRows(table, imported, RowPlacement::Append);
    QCOMPARE(over.message(), QStringLiteral("Appending 2 rows after row 1999 would pass row 2000, the last row of the "
                                            "table. Nothing was imported."));
}

// endRow is the first row that ends the table, or 0 if none does. firstLost and lastLost bound the
// rows below it that hold text, so they would not be saved.
void TestTablesCore::gaps_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("firstLost");
    QTest::addColumn<int>("lastLost");
    QTest::addColumn<bool>("closable");
    QTest::addColumn<Rows>("closed");        // after closing the gaps
    QTest::addColumn<int>("typedFailureRow"); // what the editor's checks report (string 178)

    const QStringList a = withCell(7, "a"), b = withCell(7, "b"), c = withCell(7, "c");
    // Cells holding only spaces or tabs make the row count as empty.
    const QStringList blank = {"", " ", "", "\t", "", "", "  "};
    const QStringList half = {"Holding Register", "", "", "", "", "", "half typed"};
    QTest::newRow("no gap") << Rows{a, b} << 3 << 0 << 0 << true << Rows{a, b} << 0;
    QTest::newRow("one empty row") << Rows{a, {}, b, c} << 2 << 3 << 4 << true << Rows{a, b, c} << 0;
    QTest::newRow("blanks count as empty") << Rows{a, blank, b} << 2 << 3 << 3 << true << Rows{a, b} << 0;
    // Row 1 ends the table at once. The rows lost run from 2 to 7, with the empty rows 3, 4 and 6
    // counted among them; closing drops every empty row.
    QTest::newRow("several gaps") << Rows{{}, a, {}, {}, b, {}, c} << 1 << 2 << 7 << true << Rows{a, b, c} << 0;
    // A row that ends the table but holds something cannot be closed up: the checks report it.
    QTest::newRow("half typed row in between") << Rows{a, half, b} << 2 << 3 << 3 << false << Rows{a, half, b} << 2;
    QTest::newRow("half typed last row") << Rows{a, half} << 2 << 0 << 0 << false << Rows{a, half} << 2;
    // Here the empty row 2 ends the table first, so the half-typed row is only lost, not reported.
    // Closing moves it up to row 2.
    QTest::newRow("half typed after a gap") << Rows{a, {}, half} << 2 << 3 << 3 << true << Rows{a, half} << 0;
}

void TestTablesCore::gaps()
{
    QFETCH(Rows, rows);
    QFETCH(int, endRow);
    QFETCH(int, firstLost);
    QFETCH(int, lastLost);
    QFETCH(bool, closable);
    QFETCH(Rows, closed);
    QFETCH(int, typedFailureRow);

    TranslateTable t = tableOf(rows);
    const TableGap gap = findTableGap(t);
    QCOMPARE(gap.endRow, endRow);
    QCOMPARE(gap.firstLost, firstLost);
    QCOMPARE(gap.lastLost, lastLost);
    QCOMPARE(gap.closable, closable);
    const RowCheckFailure typed = checkTypedRows(t);
    QCOMPARE(typed.row, typedFailureRow);
    if (typedFailureRow)
        QCOMPARE(typed.stringIndex, 178);

    closeTableGaps(t);
    QVERIFY(t == tableOf(closed));
    // After closing, either the gaps could not be closed or no row is lost any more.
    QVERIFY(!findTableGap(t).closable || !findTableGap(t).rowsLost());

    // A full table has no end row and loses nothing.
    QCOMPARE(findTableGap(fullTable()).endRow, 0);
    QVERIFY(!findTableGap(fullTable()).rowsLost());
}

// Rows 1–4 are saved. Row 5's blank Slave ID TCP ends the table, so rows 5 and 6 are left out.
void TestTablesCore::writeDocument()
{
    TranslateTable t = tableOf({{"Coil Status", "1", "0", "1", "0", "1", ""},
                                {"  input status ", "2", "1", "2", "1", "2", "In"},
                                {"input register", "3", "2", "3", "2", "3", ""},
                                {"Holding Register", "4", "3", "4", "3", "4", ""},
                                {"Coil Status", " ", "9", "9", "9", "9", "below the end"},
                                {"Coil Status", "9", "9", "9", "9", "9", "not saved"}});
    const QString text = QString::fromUtf8(translateDocumentBytes(t));
    // The document has no XML declaration; the root is its first node.
    QVERIFY2(!text.startsWith(QLatin1String("<?xml")), qPrintable(text));

    const QDomDocument doc = parseXmlDocument(text.toUtf8()).doc;
    QCOMPARE(doc.firstChild().nodeName(), QStringLiteral("TCP_TO_RTU"));
    QVERIFY(doc.firstChild().nextSibling().isComment());
    QCOMPARE(doc.firstChild().nextSibling().nodeValue(), QStringLiteral("SW_VERSION = 2.711"));
    const QDomNodeList rows = doc.documentElement().childNodes();
    QCOMPARE(rows.size(), 4);
    QStringList codes;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).nodeName(), QStringLiteral("row"));
        codes << rows.at(i).toElement().attribute("DATA_TYPE");
    }
    // Types are written as codes, whatever their spelling: "  input status " becomes 2 and "input
    // register" becomes 4.
    QCOMPARE(codes, (QStringList{"1", "2", "4", "3"}));

    // The seven attributes stand in their fixed order.
    static const QRegularExpression order(QStringLiteral(
        "<row DATA_TYPE=\"2\" TCP_ADD_DEV=\"2\" TCP_ADDRESS=\"1\" RTU_ADD_DEV=\"2\" RTU_ADDRESS=\"1\" N_POINT=\"2\" MNEMONIC=\"In\"/>"));
    QVERIFY2(order.match(text).hasMatch(), qPrintable(text));

    // An empty table: the root, the comment and no row.
    const QDomDocument empty = parseXmlDocument(translateDocumentBytes(TranslateTable())).doc;
    QCOMPARE(empty.documentElement().childNodes().size(), 0);
    QVERIFY(empty.firstChild().nextSibling().isComment());
}

void TestTablesCore::roundTripTexts()
{
    // "07" is kept as typed, and markup characters, runs of blanks, tab, CR/LF and a character
    // outside the BMP must all survive a save and load unchanged.
    TranslateTable t = tableOf({{"input register", "07", "0", "247", "65535", "127", "Tank \"A\" & <B>  'level'"},
                                {"Coil Status", "1", "1", "1", "1", "1", "  two  blanks\tand tab \r\n"},
                                {"Coil Status", "1", "1", "1", "1", "1", QString::fromUtf16(u"\u00e9\u4e2d\U0001F600")}});
    QTemporaryDir dir;
    const QString path = dir.filePath("var.xml");
    QString error;
    QVERIFY2(saveTranslateTable(t, path, &error), qPrintable(error));
    const TranslateTableLoad load = loadTranslateTable(path);
    QCOMPARE(load.status, LoadStatus::Ok);
    QVERIFY(!load.failed());
    // Lower-case type saved as code 4 comes back in its list spelling; every other text unchanged.
    t.setCell(1, ColDataType, QStringLiteral("Input Register"));
    QVERIFY(load.table == t);

    // A control character XML cannot carry is left out rather than making the document unreadable.
    t.setCell(1, ColMnemonic, QStringLiteral("bell\x07 here"));
    QVERIFY(saveTranslateTable(t, path, &error));
    const TranslateTableLoad again = loadTranslateTable(path);
    QVERIFY(!again.failed());
    QCOMPARE(again.table.cell(1, ColMnemonic), QStringLiteral("bell here"));
}

void TestTablesCore::saveFailureKeepsOldFile()
{
    QTemporaryDir dir;
    // The folder does not exist, so the save must fail with a message and create no file.
    const QString path = dir.filePath("missing-folder/var.xml");
    QString error;
    QVERIFY(!saveTranslateTable(TranslateTable(), path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestTablesCore::documentPastReadLimitIsRefused_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<bool>("saved");
    // Escaping makes five bytes of each "&": 840,000 of them once made a 4.2 MB var.xml that no
    // reader took back, and the old table was gone.
    QTest::newRow("table, 840000 &") << "var.xml" << QString(840000, QLatin1Char('&')) << false;
    QTest::newRow("table, just within") << "var.xml" << QString(800000, QLatin1Char('&')) << true;
    QTest::newRow("functions, 840000 &") << "EnableFunctions.xml" << QString(840000, QLatin1Char('&')) << false;
}

// A small old file is written first. A refused save must leave it byte for byte, and name both the
// byte limit and "Nothing was saved".
void TestTablesCore::documentPastReadLimitIsRefused()
{
    QFETCH(QString, document);
    QFETCH(QString, mnemonic);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(document);
    const QByteArray old = "<old/>";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    f.close();
    QString error;
    bool ok = false;
    if (document == QLatin1String("var.xml")) {
        TranslateTable t = tableOf({{"Holding Register", "1", "0", "1", "0", "10", ""}});
        t.setCell(1, ColMnemonic, mnemonic);
        ok = saveTranslateTable(t, path, &error);
        if (ok) {
            // A table that was saved must also load back with the same long mnemonic.
            const TranslateTableLoad back = loadTranslateTable(path);
            QVERIFY2(!back.failed(), qPrintable(back.error));
            QCOMPARE(back.table.cell(1, ColMnemonic), mnemonic);
        }
    } else {
        EnabledFunctions functions;
        functions.row(1).mnemonic = mnemonic;
        ok = saveEnabledFunctions(functions, path, &error);
    }
    QCOMPARE(ok, saved);
    if (!saved) {
        QVERIFY2(error.contains(QLatin1String("Nothing was saved")), qPrintable(error));
        QVERIFY2(error.contains(QString::number(kMaxDocumentBytes)), qPrintable(error));
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), old);
    }
}

void TestTablesCore::checkFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // A missing file passes the check with an empty message.
    QTest::newRow("missing") << QByteArray() << true << QString();
    QTest::newRow("valid") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" "
                                         "RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"0\" N_POINT=\"1\" MNEMONIC=\"\"/></TCP_TO_RTU>")
                           << true << QString();
    // Code 7 opens with an empty type, which the check refuses.
    QTest::newRow("unknown code") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" "
                                                "RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"0\" N_POINT=\"1\"/><row DATA_TYPE=\"7\" "
                                                "TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"0\" "
                                                "N_POINT=\"1\"/></TCP_TO_RTU>")
                                  << false
                                  << "Error in Row 2!! Data Type must be Coil Status or Input Status or Holding "
                                     "Register or Input Register";
    // A row without TCP_ADD_DEV reads as unit 1, so it is checked like any other.
    QTest::newRow("fallback unit checked") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"1\"/></TCP_TO_RTU>") << false
                                           << "Error in Row 1!! Address TCP must be between 0 and 65535";
}

void TestTablesCore::checkFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("var.xml");
    if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    // "untouched" shows that the check always writes the message, and clears it when the table
    // passes.
    QString text = QStringLiteral("untouched");
    QCOMPARE(checkTranslateTableLoad(loadTranslateTable(path), path, &text), ok);
    QCOMPARE(text, message);

    // With a table of its own (the command line's language): the row message in its texts.
    QStringList strings = defaultStringTable();
    strings[176] = QStringLiteral("Zeile ");
    QCOMPARE(checkTranslateTableLoad(loadTranslateTable(path), path, strings, &text), ok);
    QCOMPARE(text.isEmpty(), message.isEmpty());
    if (message.startsWith(QLatin1String("Error in Row ")))
        QCOMPARE(text, QStringLiteral("Zeile ") + message.mid(13));
}

// Rows 1–11 stand for function codes 1, 2, 3, 4, 5, 6, 7, 15, 16, 17 and 23, in that order. A
// function the document does not list stays on.
void TestTablesCore::enabledFunctionsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file
    QTest::addColumn<QString>("enabled");    // Y/N for rows 1..11
    QTest::addColumn<QStringList>("mnemonics");
    QTest::addColumn<bool>("failed");

    const QStringList none(11);
    QTest::newRow("missing file") << QByteArray() << "YYYYYYYYYYY" << none << false;
    QStringList m3 = none;
    m3[2] = "Read HR";
    // Only the exact text "Y" keeps a function on; "y", "Yes" and a missing attribute all turn it
    // off.
    QTest::newRow("lower-case y") << QByteArray("<EnabledFunctions><row FunNum=\"3\" Enabled=\"y\" Mnemonic=\"Read HR\"/>"
                                                "</EnabledFunctions>")
                                  << "YYNYYYYYYYY" << m3 << false;
    QTest::newRow("other text") << QByteArray("<EnabledFunctions><row FunNum=\"3\" Enabled=\"Yes\"/></EnabledFunctions>")
                                << "YYNYYYYYYYY" << none << false;
    QTest::newRow("no Enabled") << QByteArray("<EnabledFunctions><row FunNum=\"23\"/></EnabledFunctions>")
                                << "YYYYYYYYYYN" << none << false;
    // The root's name is not checked. Code 5 is row 5 and code 16 is row 9.
    QTest::newRow("only 5 and 16") << QByteArray("<X><row FunNum=\"5\" Enabled=\"N\" Mnemonic=\"\"/>"
                                                 "<row FunNum=\"16\" Enabled=\"N\" Mnemonic=\"\"/></X>")
                                   << "YYYYNYYYNYY" << none << false;
    // Codes outside the eleven, texts and missing codes are ignored.
    QTest::newRow("unknown codes") << QByteArray("<EnabledFunctions><row FunNum=\"8\" Enabled=\"N\"/>"
                                                 "<row FunNum=\"99\" Enabled=\"N\"/><row FunNum=\"0\" Enabled=\"N\"/>"
                                                 "<row FunNum=\"x\" Enabled=\"N\"/><row Enabled=\"N\"/></EnabledFunctions>")
                                   << "YYYYYYYYYYY" << none << false;
    QStringList m1 = none;
    m1[0] = "second";
    // When a code appears twice, the later row sets both its state and its mnemonic.
    QTest::newRow("later row wins") << QByteArray("<EnabledFunctions><row FunNum=\"1\" Enabled=\"N\" Mnemonic=\"first\"/>"
                                                  "<row FunNum=\"1\" Enabled=\"Y\" Mnemonic=\"second\"/></EnabledFunctions>")
                                    << "YYYYYYYYYYY" << m1 << false;
    // A document that is not well-formed leaves every function on and counts as failed.
    QTest::newRow("not well-formed") << QByteArray("<EnabledFunctions><row FunNum=\"1\" Enabled=\"N\">") << "YYYYYYYYYYY"
                                     << none << true;
    // The root is the document element, whatever comes before it.
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><EnabledFunctions><row FunNum=\"2\" "
                                                     "Enabled=\"N\"/></EnabledFunctions>")
                                       << "YNYYYYYYYYY" << none << false;
    // What can be read is shown; the comment is skipped and reported.
    QTest::newRow("comment in root") << QByteArray("<EnabledFunctions><!-- c --><row FunNum=\"2\" Enabled=\"N\"/>"
                                                   "</EnabledFunctions>")
                                     << "YNYYYYYYYYY" << none << true;
}

void TestTablesCore::enabledFunctionsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, enabled);
    QFETCH(QStringList, mnemonics);
    QFETCH(bool, failed);
    QTemporaryDir dir;
    const QString path = dir.filePath("EnableFunctions.xml");
    if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    const EnabledFunctionsLoad load = loadEnabledFunctions(path);
    QString gotEnabled;
    QStringList gotMnemonics;
    for (int r = 1; r <= EnabledFunctions::kCount; ++r) {
        gotEnabled += load.functions.row(r).enabled ? u'Y' : u'N';
        gotMnemonics << load.functions.row(r).mnemonic;
    }
    QCOMPARE(gotEnabled, enabled);
    QCOMPARE(gotMnemonics, mnemonics);
    QCOMPARE(load.failed(), failed);
    // The error names the file exactly when the load failed.
    QCOMPARE(enabledFunctionsError(load, path).contains(QDir::toNativeSeparators(path)), failed);
}

// Turns functions 2 and 11 off and gives function 1 a mnemonic with markup characters and blanks.
void TestTablesCore::enabledFunctionsWrite()
{
    EnabledFunctions f;
    f.row(2).enabled = false;
    f.row(11).enabled = false;
    f.row(1).mnemonic = QStringLiteral("Coils \"A\" & <B>  'x' ");
    const QString text = QString::fromUtf8(enabledFunctionsDocumentBytes(f));

    const QDomDocument doc = parseXmlDocument(text.toUtf8()).doc;
    QCOMPARE(doc.firstChild().nodeName(), QStringLiteral("EnabledFunctions"));
    QCOMPARE(doc.firstChild().nextSibling().nodeValue(), QStringLiteral("SW_VERSION = 2.711"));
    const QDomNodeList rows = doc.documentElement().childNodes();
    QCOMPARE(rows.size(), 11);
    QStringList codes;
    QString enabled;
    for (int i = 0; i < rows.size(); ++i) {
        codes << rows.at(i).toElement().attribute("FunNum");
        enabled += rows.at(i).toElement().attribute("Enabled");
        QVERIFY(rows.at(i).toElement().hasAttribute("Mnemonic"));
        QVERIFY(!rows.at(i).hasChildNodes());
    }
    // All eleven functions are written in code order. Each row has a Mnemonic attribute, even when
    // it is empty, and no child nodes.
    QCOMPARE(codes, (QStringList{"1", "2", "3", "4", "5", "6", "7", "15", "16", "17", "23"}));
    QCOMPARE(enabled, QStringLiteral("YNYYYYYYYYN"));
    QVERIFY2(text.contains(QLatin1String("<row FunNum=\"2\" Enabled=\"N\" Mnemonic=\"\"/>")), qPrintable(text));

    QTemporaryDir dir;
    const QString path = dir.filePath("EnableFunctions.xml");
    QString error;
    // A save and load must give back the same functions, mnemonic included.
    QVERIFY(saveEnabledFunctions(f, path, &error));
    QVERIFY(loadEnabledFunctions(path).functions == f);
}

QTEST_GUILESS_MAIN(TestTablesCore)
#include "tst_tables_core.moc"
