#pragma once
// The translate table of a configuration: up to 2000 entries of seven texts, as the
// editor's grid holds them, and its document "var.xml".

#include "XmlDocs.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Grid columns; column 0 is the row number and holds no data.
enum TranslateColumn {
    ColDataType = 1,
    ColSlaveIdTcp = 2,
    ColAddressTcp = 3,
    ColSlaveId = 4,
    ColAddress = 5,
    ColNPoint = 6,
    ColMnemonic = 7,
};

struct TranslateRow
{
    std::array<QString, 7> cells;  // columns 1..7

    QString &cell(int column) { return cells[column - 1]; }
    const QString &cell(int column) const { return cells[column - 1]; }
    bool isEmpty() const;
    // No cell holds more than blanks: the row carries nothing a user typed.
    bool isBlank() const;
    bool operator==(const TranslateRow &) const = default;
};

// Always 2000 data rows, numbered 1..2000 as in the grid.
class TranslateTable
{
public:
    static constexpr int kRows = 2000;
    static constexpr int kDataColumns = 7;

    TranslateTable();

    TranslateRow &row(int r) { return m_rows[r - 1]; }
    const TranslateRow &row(int r) const { return m_rows[r - 1]; }
    const QString &cell(int r, int column) const { return m_rows[r - 1].cell(column); }
    void setCell(int r, int column, const QString &text) { m_rows[r - 1].cell(column) = text; }

    void clear();
    bool operator==(const TranslateTable &) const = default;

    // Number of rows before the end of the table: the first row whose trimmed
    // "Slave ID TCP" is empty ends it, whatever the rows below hold.
    int usedRows() const;

    // Row n..1999 move down one, row 2000 is lost, row n is emptied.
    void insertRow(int n);
    // Rows n+1..2000 move up one, row 2000 is emptied.
    void deleteRow(int n);
    // The same for `count` rows at once: the last `count` rows are lost on inserting,
    // and as many come back empty at the bottom on deleting.
    void insertRows(int n, int count);
    void deleteRows(int n, int count);

    // Last row that holds more than blanks, 0 for a blank table.
    int lastFilledRow() const;

private:
    std::vector<TranslateRow> m_rows;
};

// Rows typed below the end of the table: the document keeps nothing after the first
// row with an empty "Slave ID TCP", so anything below it would be lost on saving.
struct TableGap
{
    int endRow = 0;     // the row that ends the table; 0 when all 2000 rows are used
    int firstLost = 0;  // first and last row below endRow holding more than blanks; 0 when none
    int lastLost = 0;
    bool rowsLost() const { return firstLost > 0; }
    // The row that ends the table is blank, so moving the rows below up closes the gap.
    bool closable = false;
};
TableGap findTableGap(const TranslateTable &table);
// Moves every row holding more than blanks up over the blank rows above it, keeping
// their order; the blank rows gather at the bottom. True when a row moved.
bool closeTableGaps(TranslateTable &table);

// The four data types as the grid shows them, in the order of the drop-down list.
QStringList translateDataTypes();
// Text for a DATA_TYPE code: 1 Coil Status, 2 Input Status, 3 Holding Register,
// 4 Input Register; any other code gives the empty text.
QString dataTypeText(int code);
// The code of a data type cell (its trimmed name in any case): 1 Coil Status,
// 2 Input Status, 3 Holding Register, 4 Input Register; 0 for any other text.
int dataTypeNumber(const QString &cellText);
// A data type given by its name in any case or by its code "1".."4", as the list
// shows it; any other text comes back unchanged (the checks then refuse it).
QString canonicalDataType(const QString &text);
// DATA_TYPE written for a data type cell (trimmed, upper-cased): Coil Status "1",
// Input Status "2", Input Register "4", anything else "3".
QString dataTypeCode(const QString &cellText);

// A cell's number as the checks read it: an optional minus sign and decimal digits,
// nothing else (no blanks), else -1. Too large a number gives INT_MAX, so it fails
// every range check instead of wrapping into one.
int translateCellNumber(const QString &text);

// First failing row of the table, or row 0 when every row up to the end passes.
struct RowCheckFailure
{
    int row = 0;
    int stringIndex = 0;   // 177..183
    bool ok() const { return row == 0; }
    bool operator==(const RowCheckFailure &) const = default;
};

RowCheckFailure checkTranslateTable(const TranslateTable &table);
// The checks of one row, in their order: 0 when it passes, else the error's string (177..183).
int checkTranslateRow(const TranslateRow &row);
// What the editor checks before it saves: the rows up to the end of the table, and
// then a row that ends the table although it holds something (its "Slave ID TCP" is
// empty), which would otherwise be dropped without a word (string 178).
RowCheckFailure checkTypedRows(const TranslateTable &table);
// The grid column a failure's string names (177 Data Type .. 182/183 NPoint).
int failureColumn(int stringIndex);

// The message the editor shows for a failure: string 176, the row, the error's string,
// from `strings` (a whole string table) or from the program's table.
QString rowFailureMessage(const RowCheckFailure &failure, const QStringList &strings);
QString rowFailureMessage(const RowCheckFailure &failure);

// What reading "var.xml" gave.
struct TranslateTableLoad
{
    LoadStatus status = LoadStatus::Missing;
    TranslateTable table;
    int documentRows = 0;            // element children of the root
    bool nonElementChildren = false; // the root held comments, text or other non-elements
    QString error;                   // parser's or file system's reason

    // Rows past 2000 that the next save drops.
    int droppedRows() const { return documentRows > TranslateTable::kRows ? documentRows - TranslateTable::kRows : 0; }
    // A document that exists but could not be read whole.
    bool failed() const
    {
        return status == LoadStatus::Unreadable || status == LoadStatus::Malformed || nonElementChildren;
    }
};

// Reads a document's bytes: the document element is the root (its name is not
// checked), element child i fills row i + 1, up to 2000. Streamed rather than built as a DOM: a full table opens
// several times faster.
// The file is read by the configuration model (loadTranslateTable in Configuration.h).
TranslateTableLoad readTranslateDocument(const QByteArray &bytes);

// The warning for a document with more than 2000 rows, and the error for one that
// could not be read whole; empty when there is nothing to say.
QString translateTableWarning(const TranslateTableLoad &load, const QString &varFile);
QString translateTableError(const TranslateTableLoad &load, const QString &varFile);

// The document for the rows up to the end of the table: root TCP_TO_RTU, the version
// comment after it, one row element each with the seven attributes in order.
// UTF-8 without declaration.
QByteArray translateDocumentBytes(const TranslateTable &table);
// Writes it through an atomic save; false and a reason on failure (old file untouched).
bool saveTranslateTable(const TranslateTable &table, const QString &varFile, QString *error);
// The full text of a failed save, as the editor shows it.
QString translateTableSaveError(const QString &varFile, const QString &reason);

// Loads `varFile` as the editor does and runs its checks. True when the table passes
// (a missing file is an empty table; more than 2000 rows check the first 2000). Else
// false and `message` holds what the editor would show: the row failure (176 + row +
// error, texts from `strings` or the program's table), or the error for a document
// that could not be read whole.
bool checkTranslateTableLoad(const TranslateTableLoad &load, const QString &varFile, const QStringList &strings,
                             QString *message);
bool checkTranslateTableLoad(const TranslateTableLoad &load, const QString &varFile, QString *message);
