#pragma once
// The translate table as delimited text: CSV files for spreadsheets, and the
// tab-separated blocks spreadsheets put on the clipboard. Quoting follows RFC 4180:
// a field holding the separator, a quote or a line end is quoted, quotes doubled.

#include "TranslateTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QLocale;

// One record of delimited text and the line it starts on (1-based; a quoted line end
// inside a field makes a record span several lines).
struct DelimitedRecord
{
    int line = 0;
    QStringList fields;
};

struct DelimitedText
{
    QList<DelimitedRecord> records;
    int unclosedQuoteLine = 0;   // line of a quoted field that never closes; 0 when none
};

// Splits text into records; CRLF, LF and CR all end a line. A last line end adds no
// empty record.
DelimitedText parseDelimited(QStringView text, QChar separator);
// One field as written: quoted when it holds the separator, a quote or a line end.
QString delimitedField(const QString &field, QChar separator);

// The separator of a CSV text: of ';', ',' and tab, the one that splits the first
// record into the seven columns (or six, without a mnemonic); else the most frequent
// outside quotes; ',' for a text without any.
QChar detectCsvSeparator(QStringView text);
// File bytes as text: a UTF-8 or UTF-16 byte-order mark selects that encoding; without
// one, UTF-8 when the bytes are valid UTF-8, else Windows-1252 (what spreadsheets write
// as plain CSV on western Windows).
QString decodeCsvBytes(const QByteArray &bytes);
// The separator spreadsheets use for this locale: ';' where the decimal mark is a comma.
QChar csvSeparatorForLocale(const QLocale &locale);

// A problem with one line of an import.
struct CsvLineError
{
    enum Kind { Check, FieldCount, UnclosedQuote, MnemonicLength };
    int line = 0;
    Kind kind = Check;
    int stringIndex = 0;   // Check: the row check's error (177..183)
    int fields = 0;        // FieldCount: how many the line had; MnemonicLength: the mnemonic's length
    bool operator==(const CsvLineError &) const = default;
};

// Bad lines kept for the message; the rest are counted.
inline constexpr int kMaxKeptCsvErrors = 1000;

struct TranslateCsvImport
{
    std::vector<TranslateRow> rows;   // data lines in file order, data types as the list names them
    QList<CsvLineError> errors;       // the bad lines, in line order (the first kMaxKeptCsvErrors)
    qsizetype errorCount = 0;         // all bad lines
    qsizetype dataLines = 0;          // lines that are not blank, nor the header
    bool headerSkipped = false;
    // More data lines than a table holds: nothing is imported, `rows` and `errors` stay empty.
    bool tooManyRows() const { return dataLines > TranslateTable::kRows; }
    bool ok() const { return errorCount == 0 && !tooManyRows(); }
};

// Longest mnemonic an import takes: a label for people, and short enough that a full table stays
// well within what the readers accept, however its characters are escaped in the document.
inline constexpr int kMaxImportedMnemonic = 255;

// Reads a CSV file's bytes. The first line is a header unless it reads as data (a data
// type in its first field or a number in its second). Blank lines are skipped. Each line
// must hold the seven columns in table order (a missing mnemonic, and empty fields after
// it, are allowed) and pass the checks the editor runs on OK; a data type is accepted by
// name in any case or by code 1..4, numbers may carry blanks around them; a mnemonic holds at most
// kMaxImportedMnemonic characters. A field that export guarded against formulas is unguarded.
TranslateCsvImport readTranslateCsv(const QByteArray &bytes);

// The text of one line error, from the program's string table: "Line N: reason".
QString csvLineErrorMessage(const CsvLineError &error);
// The text shown for a refused import: the file, then each bad line (at most `shown`
// of them, then how many more), or the row limit.
QString csvImportErrorMessage(const TranslateCsvImport &import, const QString &file, int shown = 20);

// A cell a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a carriage
// return) gets a leading apostrophe, as OWASP advises against CSV injection; so does a cell already
// beginning with an apostrophe before such a character or another apostrophe, so that
// unguardCsvCell always gives back the cell as it was.
QString guardCsvCell(const QString &cell);
QString unguardCsvCell(const QString &field);

// The rows up to the last one holding anything, as CSV: a header with `headers` (the
// seven column names), one line per row (a blank row as empty fields), CRLF line ends,
// UTF-8 with a byte-order mark when `bom`. Every cell is guarded against formulas.
QByteArray translateCsvBytes(const TranslateTable &table, const QStringList &headers, QChar separator, bool bom);
// The column names of the program's string table (169..175).
QStringList translateCsvHeaders();

// A block of rows as tab-separated text for the clipboard (CRLF after each row).
QString tabSeparatedBlock(const QList<QStringList> &rows);
// A clipboard block: rows of fields; one last line end adds no row.
QList<QStringList> parseTabSeparatedBlock(const QString &text);
