#include "TableLint.h"

#include "ULanguage.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// A row that passed the checks, read once.
struct Entry
{
    int row;
    int type;
    int unit;     // Slave ID TCP
    int start;    // Address TCP
    int end;      // inclusive
    int slave;    // Slave ID
    int serial;   // Address
    int npoint;
    const QString *mnemonic;
};

bool sameAddresses(const Entry &a, const Entry &b)
{
    return std::tie(a.type, a.unit, a.start, a.slave, a.serial, a.npoint)
        == std::tie(b.type, b.unit, b.start, b.slave, b.serial, b.npoint);
}

bool before(const TableFinding &a, const TableFinding &b)
{
    return a.row != b.row ? a.row < b.row : a.kind < b.kind;
}

} // namespace

QList<TableFinding> lintTranslateTable(const TranslateTable &table, const EnabledFunctions &functions)
{
    QList<TableFinding> findings;
    std::vector<Entry> entries;
    const int used = table.usedRows();
    entries.reserve(used);

    for (int r = 1; r <= used; ++r) {
        const TranslateRow &row = table.row(r);
        if (checkTranslateRow(row) != 0)
            continue;
        Entry e;
        e.row = r;
        e.type = dataTypeNumber(row.cell(ColDataType));
        e.unit = translateCellNumber(row.cell(ColSlaveIdTcp));
        e.start = translateCellNumber(row.cell(ColAddressTcp));
        e.slave = translateCellNumber(row.cell(ColSlaveId));
        e.serial = translateCellNumber(row.cell(ColAddress));
        e.npoint = translateCellNumber(row.cell(ColNPoint));
        e.end = e.start + e.npoint - 1;
        e.mnemonic = &row.cell(ColMnemonic);
        entries.push_back(e);

        // The read functions share their codes with the data types and sit in rows 1..4.
        if (!functions.row(EnabledFunctions::rowOf(e.type)).enabled)
            findings.append({TableFinding::ReadFunctionOff, r, 0, e.type, 0, 0, 0});
        if (e.end > 65535)
            findings.append({TableFinding::TcpPastEnd, r, 0, e.type, 0, e.start, e.end});
        if (qint64(e.serial) + e.npoint - 1 > 65535)
            findings.append({TableFinding::SerialPastEnd, r, 0, e.type, 0, e.serial, qint64(e.serial) + e.npoint - 1});
    }

    // Sorted by data type, Slave ID TCP and start (then the other cells, then the row),
    // identical rows stand together with the earliest first, and a row overlaps an
    // earlier range exactly when it starts before the furthest end seen so far; that
    // range's row is named.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const auto ka = std::tie(a.type, a.unit, a.start, a.slave, a.serial, a.npoint);
        const auto kb = std::tie(b.type, b.unit, b.start, b.slave, b.serial, b.npoint);
        if (ka != kb)
            return ka < kb;
        if (*a.mnemonic != *b.mnemonic)
            return *a.mnemonic < *b.mnemonic;
        return a.row < b.row;
    });
    const Entry *reach = nullptr;
    const Entry *firstOfKind = nullptr;
    for (const Entry &e : entries) {
        if (firstOfKind && sameAddresses(*firstOfKind, e) && *firstOfKind->mnemonic == *e.mnemonic) {
            findings.append({TableFinding::Identical, e.row, firstOfKind->row, e.type, 0, 0, 0});
            continue;   // what it repeats is already reported
        }
        firstOfKind = &e;
        if (reach && (reach->type != e.type || reach->unit != e.unit))
            reach = nullptr;
        if (reach && e.start <= reach->end) {
            findings.append({TableFinding::Overlap, std::max(reach->row, e.row), std::min(reach->row, e.row), e.type,
                             e.unit, e.start, std::min(reach->end, e.end)});
        }
        if (!reach || e.end > reach->end)
            reach = &e;
    }

    // Only a table being edited can hold rows below its end: a document keeps nothing after it.
    if (const TableGap gap = findTableGap(table); gap.rowsLost())
        findings.append({TableFinding::RowsBelowEnd, gap.firstLost, gap.endRow, 0, 0, gap.firstLost, gap.lastLost});

    std::stable_sort(findings.begin(), findings.end(), before);
    return findings;
}

QString tableFindingMessage(const TableFinding &f)
{
    switch (f.kind) {
    case TableFinding::Overlap:
        return Str(StringId::RowsRangesSlaveID).arg(f.otherRow).arg(f.row).arg(dataTypeText(f.dataType)).arg(f.slaveIdTcp).arg(f.first).arg(f.last);
    case TableFinding::TcpPastEnd:
        return Str(StringId::RowTCPRangeRuns).arg(f.row).arg(f.first).arg(f.last);
    case TableFinding::SerialPastEnd:
        return Str(StringId::RowSerialRangeRuns).arg(f.row).arg(f.first).arg(f.last);
    case TableFinding::ReadFunctionOff:
        return Str(StringId::RowCannotReadBecause).arg(f.row).arg(dataTypeText(f.dataType)).arg(f.dataType);
    case TableFinding::Identical:
        return Str(StringId::RowsIdentical).arg(f.otherRow).arg(f.row);
    case TableFinding::RowsBelowEnd:
        return f.first == f.last ? Str(StringId::RowComesAfterEmpty).arg(f.first).arg(f.otherRow)
                                 : Str(StringId::RowsComeAfterEmpty).arg(f.first).arg(f.last).arg(f.otherRow);
    }
    return {};
}

QString tableFindingKey(TableFinding::Kind kind)
{
    switch (kind) {
    case TableFinding::Overlap: return QStringLiteral("overlap");
    case TableFinding::TcpPastEnd: return QStringLiteral("tcp-range-past-65535");
    case TableFinding::SerialPastEnd: return QStringLiteral("serial-range-past-65535");
    case TableFinding::ReadFunctionOff: return QStringLiteral("read-function-off");
    case TableFinding::Identical: return QStringLiteral("identical");
    case TableFinding::RowsBelowEnd: return QStringLiteral("rows-below-end");
    }
    return {};
}
