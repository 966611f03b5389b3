/*
 * Implements the translate table's row logic and its var.xml form: queries and edits on the fixed
 * 2000-row grid, conversions between data type names and codes, the per-row checks with their
 * string indices, and a streaming reader and writer for the document. The checks and the writer
 * stop at usedRows(), the first row whose trimmed Slave ID TCP is empty, so rows below it are
 * never saved or checked. findTableGap and checkTypedRows bring such rows to light.
 * readTranslateDocument fills a TranslateTableLoad, which the warning, error and check functions
 * then judge.
 */
#include "TranslateTable.h"

#include "ReadLimits.h"
#include "RowsDocument.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>

namespace {

// Index c - 1 holds the attribute of column c, from DATA_TYPE at 0 to MNEMONIC at 6; readRow and
// translateDocumentBytes both index it this way.
const char *const kAttributes[TranslateTable::kDataColumns] = {
    "DATA_TYPE", "TCP_ADD_DEV", "TCP_ADDRESS", "RTU_ADD_DEV", "RTU_ADDRESS", "N_POINT", "MNEMONIC",
};

bool inRange(const QString &cell, int low, int high)
{
    const int v = translateCellNumber(cell);
    return v >= low && v <= high;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool TranslateRow::isEmpty() const
{
    return std::all_of(cells.begin(), cells.end(), [](const QString &s) { return s.isEmpty(); });
}

bool TranslateRow::isBlank() const
{
    return std::all_of(cells.begin(), cells.end(), [](const QString &s) { return s.trimmed().isEmpty(); });
}

TranslateTable::TranslateTable()
    : m_rows(kRows)
{
}

void TranslateTable::clear()
{
    for (TranslateRow &r : m_rows)
        r = TranslateRow();
}

int TranslateTable::usedRows() const
{
    for (int r = 1; r <= kRows; ++r) {
        if (cell(r, ColSlaveIdTcp).trimmed().isEmpty())
            return r - 1;
    }
    return kRows;
}

int TranslateTable::lastFilledRow() const
{
    for (int r = kRows; r >= 1; --r) {
        if (!row(r).isBlank())
            return r;
    }
    return 0;
}

// Example: with rows 1–3 used, endRow is 4, and the gap is closable only when all of row 4 is
// blank. If row 7 is the last filled row, lastLost is 7 and firstLost is the first non-blank row
// among 5..7. Content in row 4 itself is not counted as lost, so when the end row is the last
// filled one nothing is reported here; checkTypedRows catches that row instead.
TableGap findTableGap(const TranslateTable &table)
{
    TableGap gap;
    const int used = table.usedRows();
    if (used == TranslateTable::kRows)
        return gap;
    gap.endRow = used + 1;
    gap.closable = table.row(gap.endRow).isBlank();
    const int last = table.lastFilledRow();
    if (last <= gap.endRow)
        return gap;
    gap.lastLost = last;
    for (int r = gap.endRow + 1; r <= last; ++r) {
        if (!table.row(r).isBlank()) {
            gap.firstLost = r;
            break;
        }
    }
    return gap;
}

// `to` is the next free slot: each non-blank row moves there and its old slot is emptied, so the
// order is kept. Non-blank rows 1, 3 and 6 end up as rows 1, 2 and 3.
bool closeTableGaps(TranslateTable &table)
{
    int to = 1;
    bool moved = false;
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        if (table.row(r).isBlank())
            continue;
        if (r != to) {
            table.row(to) = std::move(table.row(r));
            table.row(r) = TranslateRow();
            moved = true;
        }
        ++to;
    }
    // The blank rows that stayed in place may still hold blanks; they are cleared so
    // the rows the gaps left at the bottom are truly empty.
    for (int r = to; r <= TranslateTable::kRows; ++r) {
        if (!table.row(r).isEmpty()) {
            table.row(r) = TranslateRow();
            moved = true;
        }
    }
    return moved;
}

void TranslateTable::insertRow(int n)
{
    insertRows(n, 1);
}

void TranslateTable::deleteRow(int n)
{
    deleteRows(n, 1);
}

// Does nothing unless n is 1..2000 and count is at least 1. Count is clipped to the rows from n to
// the end, so n = 1999 with count 10 makes the rotation a no-op and just empties rows 1999 and
// 2000.
void TranslateTable::insertRows(int n, int count)
{
    if (n < 1 || n > kRows || count < 1)
        return;
    count = std::min(count, kRows - n + 1);
    // The last `count` rows fall off the end and come back, emptied, as rows n...
    std::rotate(m_rows.begin() + (n - 1), m_rows.end() - count, m_rows.end());
    std::fill(m_rows.begin() + (n - 1), m_rows.begin() + (n - 1 + count), TranslateRow());
}

void TranslateTable::deleteRows(int n, int count)
{
    if (n < 1 || n > kRows || count < 1)
        return;
    count = std::min(count, kRows - n + 1);
    // Rows n..n+count-1 rotate to the bottom, where they are emptied. With n = 5 and count 2, rows
    // 7..2000 become rows 5..1998, and rows 1999–2000 come back empty.
    std::rotate(m_rows.begin() + (n - 1), m_rows.begin() + (n - 1 + count), m_rows.end());
    std::fill(m_rows.end() - count, m_rows.end(), TranslateRow());
}

QStringList translateDataTypes()
{
    return {QStringLiteral("Coil Status"), QStringLiteral("Input Status"), QStringLiteral("Holding Register"),
            QStringLiteral("Input Register")};
}

QString dataTypeText(int code)
{
    switch (code) {
    case 1: return QStringLiteral("Coil Status");
    case 2: return QStringLiteral("Input Status");
    case 3: return QStringLiteral("Holding Register");
    case 4: return QStringLiteral("Input Register");
    default: return QString();
    }
}

// Only a single digit 1..4 counts as a code. "5", "03" or any unmatched text comes back exactly as
// given, untrimmed.
QString canonicalDataType(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() == 1 && t.at(0) >= QLatin1Char('1') && t.at(0) <= QLatin1Char('4'))
        return dataTypeText(t.at(0).unicode() - u'0');
    for (const QString &name : translateDataTypes()) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return text;
}

int dataTypeNumber(const QString &cellText)
{
    // Compared in place: the checks and the lint read every row's type, and a copy per
    // row would cost more than the comparison.
    const QStringView t = QStringView(cellText).trimmed();
    static const char16_t *const names[] = {u"Coil Status", u"Input Status", u"Holding Register", u"Input Register"};
    for (int i = 0; i < 4; ++i) {
        if (t.compare(QStringView(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    // Letters outside ASCII can still upper-case into a name (a dotless i, say).
    if (std::any_of(t.begin(), t.end(), [](QChar c) { return c.unicode() > 0x7F; })) {
        const QString upper = t.toString().toUpper();
        for (int i = 0; i < 4; ++i) {
            if (upper == QStringView(names[i]).toString().toUpper())
                return i + 1;
        }
    }
    return 0;
}

QString dataTypeCode(const QString &cellText)
{
    const int code = dataTypeNumber(cellText);
    return QString::number(code == 0 ? 3 : code);
}

// Digits are added only while the value is at most INT_MAX, so the qint64 cannot overflow, yet
// every character is still checked. Examples: "" and "-" give -1, "-0" gives 0, "99999999999"
// gives INT_MAX and "-99999999999" gives INT_MIN.
int translateCellNumber(const QString &text)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.at(0) == QLatin1Char('-');
    if (negative)
        i = 1;
    if (i >= text.size())
        return -1;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        if (v <= INT_MAX)
            v = v * 10 + (c - u'0');
    }
    if (negative)
        return v > INT_MAX ? INT_MIN : -static_cast<int>(v);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// The first failing check wins, in column order: a row with both a bad type and a bad address
// reports only 177. Types 3 and 4 allow NPoint 1..127, types 1 and 2 allow 1..255, and the
// mnemonic is not checked.
int checkTranslateRow(const TranslateRow &row)
{
    const int type = dataTypeNumber(row.cell(ColDataType));
    if (type == 0)
        return 177;
    const bool isRegister = type >= 3;
    if (!inRange(row.cell(ColSlaveIdTcp), 1, 247))
        return 178;
    if (!inRange(row.cell(ColAddressTcp), 0, 65535))
        return 179;
    if (!inRange(row.cell(ColSlaveId), 1, 247))
        return 180;
    if (!inRange(row.cell(ColAddress), 0, 65535))
        return 181;
    if (isRegister && !inRange(row.cell(ColNPoint), 1, 127))
        return 182;
    if (!isRegister && !inRange(row.cell(ColNPoint), 1, 255))
        return 183;
    return 0;
}

RowCheckFailure checkTranslateTable(const TranslateTable &table)
{
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        const TranslateRow &row = table.row(r);
        if (row.cell(ColSlaveIdTcp).trimmed().isEmpty())
            break;
        if (const int error = checkTranslateRow(row))
            return {r, error};
    }
    return {};
}

// An earlier failing row is reported first. The row ending the table has an empty Slave ID TCP by
// definition, so if it holds anything else it is reported with 178, the string for that column.
// When all 2000 rows are used there is no such row.
RowCheckFailure checkTypedRows(const TranslateTable &table)
{
    const RowCheckFailure failure = checkTranslateTable(table);
    if (!failure.ok())
        return failure;
    const int end = table.usedRows() + 1;
    if (end <= TranslateTable::kRows && !table.row(end).isBlank())
        return {end, 178};
    return {};
}

int failureColumn(int stringIndex)
{
    switch (stringIndex) {
    case 177: return ColDataType;
    case 178: return ColSlaveIdTcp;
    case 179: return ColAddressTcp;
    case 180: return ColSlaveId;
    case 181: return ColAddress;
    default: return ColNPoint;
    }
}

QString rowFailureMessage(const RowCheckFailure &failure, const QStringList &strings)
{
    return strings.value(176) + QString::number(failure.row) + strings.value(failure.stringIndex);
}

QString rowFailureMessage(const RowCheckFailure &failure)
{
    return Str(176) + QString::number(failure.row) + Str(failure.stringIndex);
}

namespace {

// The document holds the type as a code. An unknown or missing code becomes the empty text, which
// the checks refuse with 177. Other missing attributes leave their cell empty, and a TCP_ADD_DEV
// that is present but empty stays empty.
void readRow(const QXmlStreamAttributes &attributes, TranslateRow *row)
{
    row->cell(ColDataType) = dataTypeText(translateCellNumber(attributes.value(QLatin1String("DATA_TYPE")).toString()));
    // An entry without its TCP unit identifier stands for unit 1.
    row->cell(ColSlaveIdTcp) = attributes.hasAttribute(QLatin1String("TCP_ADD_DEV"))
        ? attributes.value(QLatin1String("TCP_ADD_DEV")).toString()
        : QStringLiteral("1");
    for (int c = ColAddressTcp; c <= ColMnemonic; ++c)
        row->cell(c) = attributes.value(QLatin1String(kAttributes[c - 1])).toString();
}

} // namespace

TranslateTableLoad readTranslateDocument(const QByteArray &bytes)
{
    TranslateTableLoad out;
    QString tooMuch;
    if (!xmlWithinLimits(bytes, &tooMuch)) {
        out.status = LoadStatus::Unreadable;
        out.error = tooMuch;
        return out;
    }
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);

    // The root is the document element, whatever comes before it.
    bool haveRoot = false;
    while (!haveRoot && !xml.atEnd())
        haveRoot = xml.readNext() == QXmlStreamReader::StartElement;
    if (haveRoot) {
        // Each child element is skipped whole after its attributes are read, so the next
        // EndElement is the root's own. Children past 2000 are only counted: 2003 children fill
        // rows 1..2000 and set documentRows to 2003, which droppedRows turns into 3.
        while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
            switch (xml.tokenType()) {
            case QXmlStreamReader::StartElement: {
                const int r = ++out.documentRows;
                if (r <= TranslateTable::kRows)
                    readRow(xml.attributes(), &out.table.row(r));
                xml.skipCurrentElement();
                break;
            }
            case QXmlStreamReader::Characters:
                // Blank text between rows is layout, as the DOM reader drops it too.
                if (xml.isCDATA() || !xml.isWhitespace())
                    out.nonElementChildren = true;
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
            case QXmlStreamReader::EntityReference:
                out.nonElementChildren = true;
                break;
            default:
                break;
            }
        }
    }
    // The whole document must be well-formed, after the root too.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() || !haveRoot) {
        out = TranslateTableLoad();
        out.status = LoadStatus::Malformed;
        out.error = xml.hasError()
            ? Str(StringId::LineColumn).arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString())
            : Str(StringId::LineColumn).arg(1).arg(1).arg(Str(StringId::NoRootElement));
        return out;
    }
    out.status = LoadStatus::Ok;
    return out;
}

QString translateTableWarning(const TranslateTableLoad &load, const QString &varFile)
{
    if (load.droppedRows() == 0)
        return {};
    return Str(StringId::TranslateTableHoldsRows)
        .arg(shownPath(varFile))
        .arg(load.documentRows)
        .arg(TranslateTable::kRows);
}

QString translateTableError(const TranslateTableLoad &load, const QString &varFile)
{
    switch (load.status) {
    case LoadStatus::Unreadable:
        return Str(StringId::TranslateTableCouldNot).arg(shownPath(varFile), load.error);
    case LoadStatus::Malformed:
        return Str(StringId::TranslateTableNotValid).arg(shownPath(varFile), load.error);
    default:
        break;
    }
    if (load.nonElementChildren)
        return Str(StringId::TranslateTableHoldsEntries).arg(shownPath(varFile));
    return {};
}

// Rows below usedRows() are not written. DATA_TYPE goes out as a code through dataTypeCode, so an
// unrecognised or empty type is written as 3; the other six cells are written as typed, blanks
// included.
QByteArray translateDocumentBytes(const TranslateTable &table)
{
    const int used = table.usedRows();
    RowsDocumentWriter w(QLatin1String("TCP_TO_RTU"), used);
    for (int r = 1; r <= used; ++r) {
        const TranslateRow &row = table.row(r);
        w.beginRow();
        w.attribute(QLatin1String(kAttributes[0]), dataTypeCode(row.cell(ColDataType)));
        for (int c = ColSlaveIdTcp; c <= ColMnemonic; ++c)
            w.attribute(QLatin1String(kAttributes[c - 1]), row.cell(c));
        w.endRow();
    }
    return w.finish();
}

bool saveTranslateTable(const TranslateTable &table, const QString &varFile, QString *error)
{
    return saveRowsDocument(varFile, translateDocumentBytes(table), error);
}

QString translateTableSaveError(const QString &varFile, const QString &reason)
{
    return Str(StringId::TranslateTableCouldNotSaved).arg(shownPath(varFile), reason);
}

// A failed load reports its error and skips the row checks. Only checkTranslateTable runs here,
// not checkTypedRows, so a filled row ending the table passes. The result is true exactly when no
// text was produced, and `message` may be null.
bool checkTranslateTableLoad(const TranslateTableLoad &load, const QString &varFile, const QStringList &strings,
                             QString *message)
{
    QString text;
    if (load.failed()) {
        text = translateTableError(load, varFile);
    } else {
        const RowCheckFailure failure = checkTranslateTable(load.table);
        if (!failure.ok())
            text = rowFailureMessage(failure, strings);
    }
    if (message)
        *message = text;
    return text.isEmpty();
}

bool checkTranslateTableLoad(const TranslateTableLoad &load, const QString &varFile, QString *message)
{
    return checkTranslateTableLoad(load, varFile, StringTable::entries(), message);
}
