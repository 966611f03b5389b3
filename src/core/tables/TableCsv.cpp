/*
 * Reads and writes the translate table as delimited text. An import decodes the bytes, picks the
 * separator from the first record, then streams records from readDelimited into readTranslateCsv,
 * which unguards, normalises and checks each line, collecting rows and line errors that the
 * message functions turn into text. Export writes a header and the rows up to the last filled one,
 * guarding each cell against formulas and quoting through delimitedField. The clipboard functions
 * reuse the same quoting and parser with a tab separator, so a copied block parses back to the
 * same fields.
 */
#include "TableCsv.h"

#include "ULanguage.h"

#include <QDir>
#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr int kColumns = TranslateTable::kDataColumns;

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Fields of the first record for `separator`, counted outside quotes.
int firstRecordFields(QStringView text, QChar separator)
{
    // Counts separators up to the first line end outside quotes, so a quoted line end does not end
    // the record; for "a;b,c" the count is 2 for both ';' and ','.
    int fields = 1;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;   // a doubled quote toggles twice
        else if (!inQuotes && c == separator)
            ++fields;
        else if (!inQuotes && isLineEnd(c))
            break;
    }
    return fields;
}

bool allBlank(const QStringList &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); });
}

bool isDataType(const QString &field)
{
    return translateDataTypes().contains(canonicalDataType(field));
}

bool isWholeNumber(const QString &field)
{
    const QString t = field.trimmed();
    // A result of -1 is taken as no number unless the text itself is "-1", so a literal -1 still
    // reads as a number.
    return !t.isEmpty() && (translateCellNumber(t) != -1 || t == QLatin1String("-1"));
}

// The line reads as a data row rather than a header.
bool readsAsData(const QStringList &fields)
{
    return isDataType(fields.value(0)) || isWholeNumber(fields.value(1));
}

// The texts the row checks show begin with "!! ", which reads oddly after "Line 5: ".
QString checkReason(int stringIndex)
{
    // Strips every leading '!' and blank, so "!! Bad value" becomes "Bad value".
    QString text = Str(stringIndex);
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char('!') || text.at(i).isSpace()))
        ++i;
    return text.mid(i);
}

// Windows-1252 for the bytes 0x80..0x9F; the others are Latin-1. Unassigned bytes
// keep their Latin-1 control character.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte becomes exactly one UTF-16 unit, so the output has the same length as the input.
QString fromWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

// Characters with which a spreadsheet takes a cell for a formula (OWASP's list for CSV injection).
bool startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
        || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

} // namespace

QString guardCsvCell(const QString &cell)
{
    // An empty cell has no first character to test and is returned as it is.
    if (cell.isEmpty())
        return cell;
    const QChar first = cell.at(0);
    // A cell that already begins with the guard before such a character gets one more, so that
    // unguarding gives back exactly what was there.
    const bool guarded = first == QLatin1Char('\'') && cell.size() > 1
        && (startsFormula(cell.at(1)) || cell.at(1) == QLatin1Char('\''));
    // For example "=1" becomes "'=1" and "'=1" becomes "''=1", while "'abc" is left alone.
    return startsFormula(first) || guarded ? QLatin1Char('\'') + cell : cell;
}

QString unguardCsvCell(const QString &field)
{
    // Removes one apostrophe only when a formula character or another apostrophe follows, so
    // "''=1" gives "'=1" and a plain "'abc" stays as written.
    if (field.size() > 1 && field.at(0) == QLatin1Char('\'')
        && (startsFormula(field.at(1)) || field.at(1) == QLatin1Char('\'')))
        return field.mid(1);
    return field;
}

// Hands each record to `take` as soon as it ends; the last one gets the line of a quote that never
// closes (it swallowed the rest of the text), 0 for every other.
static void readDelimited(QStringView text, QChar separator,
                          const std::function<void(DelimitedRecord &&, int unclosedQuoteLine)> &take)
{
    const qsizetype n = text.size();
    int line = 1;
    int quoteLine = 0;
    DelimitedRecord record;
    record.line = 1;
    QString field;
    bool inQuotes = false;
    // A quote opens a quoted field only here; after the closing quote this stays false, so "ab"c
    // reads as one field abc.
    bool atFieldStart = true;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote and does not close the field.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    i += 2;
                } else {
                    inQuotes = false;
                    ++i;
                }
                continue;
            }
            // A line end inside quotes is kept in the field as written (a CRLF as both characters)
            // and still counts a line, so later records report their true line.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                const bool crlf = c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n');
                field += crlf ? QStringLiteral("\r\n") : QString(c);
                i += crlf ? 2 : 1;
                ++line;
                continue;
            }
            field += c;
            ++i;
            continue;
        }
        if (c == separator) {
            record.fields.append(field);
            field.clear();
            atFieldStart = true;
            ++i;
            continue;
        }
        if (isLineEnd(c)) {
            record.fields.append(field);
            field.clear();
            take(std::move(record), 0);
            // A CRLF is consumed as one line end, so it adds no empty record.
            i += (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            ++line;
            record = DelimitedRecord();
            record.line = line;
            atFieldStart = true;
            continue;
        }
        if (c == QLatin1Char('"') && atFieldStart) {
            inQuotes = true;
            quoteLine = line;
            atFieldStart = false;
            ++i;
            continue;
        }
        // A quote inside an unquoted field is taken as it stands, as spreadsheets do.
        field += c;
        atFieldStart = false;
        ++i;
    }
    // A text ending in a line end leaves nothing pending and adds no empty record, while "a,"
    // still yields the fields "a" and "" and an unclosed quote yields its record with the rest of
    // the text in its last field.
    if (inQuotes || !record.fields.isEmpty() || !atFieldStart || !field.isEmpty()) {
        record.fields.append(field);
        take(std::move(record), inQuotes ? quoteLine : 0);
    }
}

DelimitedText parseDelimited(QStringView text, QChar separator)
{
    DelimitedText out;
    readDelimited(text, separator, [&out](DelimitedRecord &&record, int unclosedQuoteLine) {
        // Only the last record can carry a nonzero line, so overwriting on each record keeps that
        // value.
        out.unclosedQuoteLine = unclosedQuoteLine;
        out.records.append(std::move(record));
    });
    return out;
}

QString delimitedField(const QString &field, QChar separator)
{
    bool quote = false;
    for (const QChar c : field) {
        if (c == separator || c == QLatin1Char('"') || isLineEnd(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    QString out;
    // The four extra characters cover the two enclosing quotes and a couple of doubled ones.
    out.reserve(field.size() + 4);
    out += QLatin1Char('"');
    for (const QChar c : field) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QChar detectCsvSeparator(QStringView text)
{
    const QChar candidates[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    int counts[3];
    for (int i = 0; i < 3; ++i)
        counts[i] = firstRecordFields(text, candidates[i]);
    // An exact split into seven columns wins over six, and within each count ';', then ',', then
    // tab is preferred.
    for (const int wanted : {kColumns, kColumns - 1}) {
        for (int i = 0; i < 3; ++i) {
            if (counts[i] == wanted)
                return candidates[i];
        }
    }
    int best = 1;   // ',' when no candidate splits the line at all
    // Only a strictly larger count replaces the current best, so ';' beats ',' only with more
    // fields; "a;b;c" gives counts 3, 1, 1 and so ';'.
    for (int i = 0; i < 3; ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

QString decodeCsvBytes(const QByteArray &bytes)
{
    // The three-byte UTF-8 mark is skipped rather than decoded, so it does not end up in the first
    // header field.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // FF FE selects little-endian and FE FF big-endian; the two mark bytes are sliced off
        // before decoding.
        QStringDecoder decoder(bytes.startsWith("\xFF") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Any invalid UTF-8 sequence sets the decoder's error flag, and then the whole text is decoded
    // as Windows-1252 instead.
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

QChar csvSeparatorForLocale(const QLocale &locale)
{
    // A locale such as German, whose decimal mark is ',', gets ';' so that numbers are not split.
    return locale.decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

TranslateCsvImport readTranslateCsv(const QByteArray &bytes)
{
    const QString text = decodeCsvBytes(bytes);
    TranslateCsvImport out;
    int unclosedQuoteLine = 0;
    bool first = true;
    const auto lineError = [&out](const CsvLineError &error) {
        // A file of a million bad lines is counted, not kept: its message could not be read anyway.
        if (out.errors.size() < kMaxKeptCsvErrors)
            out.errors.append(error);
        ++out.errorCount;
    };
    // Record by record, so that a file of blank lines costs no more than its text.
    readDelimited(text, detectCsvSeparator(text), [&](DelimitedRecord &&record, int unclosedAt) {
        // The record holding an unclosed quote swallowed the rest of the file.
        if (unclosedAt) {
            unclosedQuoteLine = unclosedAt;
            return;
        }
        if (allBlank(record.fields))
            return;
        // Only the first non-blank record may be a header, since blank records return before this.
        if (first) {
            first = false;
            if (!readsAsData(record.fields)) {
                out.headerSkipped = true;
                return;
            }
        }
        ++out.dataLines;
        // Once the limit is passed, rows are dropped and every later line is only counted, so
        // memory stays bounded however long the file is.
        if (out.tooManyRows()) {
            out.rows.clear();
            return;
        }
        // The count before trailing blanks are removed is what the error reports, so the user sees
        // the line as written.
        const int given = int(record.fields.size());
        QStringList fields = std::move(record.fields);
        for (QString &f : fields)
            f = unguardCsvCell(f);
        // Trailing empty fields past the seventh are dropped, so "…,g,," with nine fields becomes
        // seven.
        while (fields.size() > kColumns && fields.constLast().trimmed().isEmpty())
            fields.removeLast();
        if (fields.size() == kColumns - 1)
            fields.append(QString());
        TranslateRow row;
        if (fields.size() != kColumns) {
            lineError({record.line, CsvLineError::FieldCount, 0, given});
        } else {
            row.cell(ColDataType) = canonicalDataType(fields.at(0));
            // Table columns are 1-based and fields 0-based, hence the c - 1; the mnemonic is not
            // trimmed because its blanks belong to the label.
            for (int c = ColSlaveIdTcp; c <= ColNPoint; ++c)
                row.cell(c) = fields.at(c - 1).trimmed();
            row.cell(ColMnemonic) = fields.at(ColMnemonic - 1);
            // A line gets at most one error, and a failing check hides an overlong mnemonic.
            if (const int error = checkTranslateRow(row))
                lineError({record.line, CsvLineError::Check, error, 0});
            else if (row.cell(ColMnemonic).size() > kMaxImportedMnemonic)
                lineError({record.line, CsvLineError::MnemonicLength, 0, int(row.cell(ColMnemonic).size())});
        }
        // Rows with errors are kept too, so rows stay in step with the data lines; ok() is false
        // whenever any line failed.
        out.rows.push_back(std::move(row));
    });
    if (unclosedQuoteLine)
        lineError({unclosedQuoteLine, CsvLineError::UnclosedQuote, 0, 0});
    // Too many rows is reported on its own, so line errors are dropped with the rows.
    if (out.tooManyRows()) {
        out.errors.clear();
        out.errorCount = 0;
    }
    return out;
}

QString csvLineErrorMessage(const CsvLineError &error)
{
    QString reason;
    switch (error.kind) {
    case CsvLineError::Check:
        reason = checkReason(error.stringIndex);
        break;
    case CsvLineError::FieldCount:
        reason = Str(StringId::LineFieldsRow7).arg(error.fields).arg(translateCsvHeaders().join(QStringLiteral(", ")));
        break;
    case CsvLineError::UnclosedQuote:
        reason = Str(StringId::QuotedFieldBeginsLine);
        break;
    case CsvLineError::MnemonicLength:
        reason = Str(StringId::MnemonicHoldsCharactersMost).arg(error.fields).arg(kMaxImportedMnemonic);
        break;
    }
    return Str(StringId::Line).arg(error.line).arg(reason);
}

QString csvImportErrorMessage(const TranslateCsvImport &import, const QString &file, int shown)
{
    const QString path = QDir::toNativeSeparators(file);
    if (import.tooManyRows())
        return Str(StringId::HoldsRowsTranslateTable).arg(path).arg(import.dataLines);
    QString text = Str(StringId::NothingImportedLinesWrong).arg(path);
    // Only kept errors can be listed, while the remainder counts all of them; with 1500 bad lines
    // and 20 shown, 20 lines are listed and 1480 more noted.
    const int listed = std::min<qsizetype>(shown, import.errors.size());
    for (int i = 0; i < listed; ++i)
        text += QLatin1Char('\n') + csvLineErrorMessage(import.errors.at(i));
    if (listed < import.errorCount)
        text += QLatin1Char('\n') + Str(StringId::More).arg(import.errorCount - listed);
    return text;
}

QStringList translateCsvHeaders()
{
    QStringList headers;
    // The seven header texts are trimmed of surrounding blanks.
    for (int i = 169; i <= 175; ++i)
        headers << Str(i).trimmed();
    return headers;
}

QByteArray translateCsvBytes(const TranslateTable &table, const QStringList &headers, QChar separator, bool bom)
{
    const QLatin1StringView lineEnd("\r\n");
    QString text;
    const int last = table.lastFilledRow();
    text.reserve(128 + last * 80);
    // Header names are quoted but not guarded; a missing name gives an empty field.
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0)
            text += separator;
        text += delimitedField(headers.value(c), separator);
    }
    text += lineEnd;
    for (int r = 1; r <= last; ++r) {
        const TranslateRow &row = table.row(r);
        for (int c = 1; c <= kColumns; ++c) {
            if (c > 1)
                text += separator;
            // Cells are guarded before quoting, so a guarded cell that also holds the separator is
            // quoted with its apostrophe inside the quotes.
            text += delimitedField(guardCsvCell(row.cell(c)), separator);
        }
        text += lineEnd;
    }
    QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    return bytes;
}

QString tabSeparatedBlock(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            // Rows are written with as many fields as they hold; nothing pads them to one width.
            text += delimitedField(row.at(c), QLatin1Char('\t'));
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

QList<QStringList> parseTabSeparatedBlock(const QString &text)
{
    // The unclosed-quote line is not passed on; such a record still becomes a row, its last field
    // holding the rest of the text.
    const DelimitedText parsed = parseDelimited(text, QLatin1Char('\t'));
    QList<QStringList> rows;
    rows.reserve(parsed.records.size());
    for (const DelimitedRecord &record : parsed.records)
        rows.append(record.fields);
    return rows;
}
