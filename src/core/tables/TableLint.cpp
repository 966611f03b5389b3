#include "TableLint.h"

#include "ULanguage.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

struct Range
{
    int row;
    int type;
    int slave;
    int start;
    int end;   // inclusive
};

int code(const QString &dataTypeCell)
{
    return dataTypeCode(dataTypeCell).toInt();
}

// The seven cells as the gateway sees them: the data type by code, numbers by value.
QString rowKey(const TranslateRow &row)
{
    QString key = dataTypeCode(row.cell(ColDataType));
    for (int c = ColSlaveIdTcp; c <= ColNPoint; ++c)
        key += QLatin1Char(',') + QString::number(translateCellNumber(row.cell(c)));
    return key + QLatin1Char(',') + row.cell(ColMnemonic);
}

bool before(const TableFinding &a, const TableFinding &b)
{
    return a.row != b.row ? a.row < b.row : a.kind < b.kind;
}

} // namespace

QList<TableFinding> lintTranslateTable(const TranslateTable &table, const EnabledFunctions &functions)
{
    QList<TableFinding> findings;
    std::vector<Range> ranges;
    const int used = table.usedRows();
    ranges.reserve(used);
    QHash<QString, int> firstOfKind;
    firstOfKind.reserve(used);
    std::vector<bool> identical(used + 1, false);

    for (int r = 1; r <= used; ++r) {
        const TranslateRow &row = table.row(r);
        if (checkTranslateRow(row) != 0)
            continue;
        const int type = code(row.cell(ColDataType));
        const int npoint = translateCellNumber(row.cell(ColNPoint));
        const int tcp = translateCellNumber(row.cell(ColAddressTcp));
        const int serial = translateCellNumber(row.cell(ColAddress));
        const int slave = translateCellNumber(row.cell(ColSlaveIdTcp));

        const QString key = rowKey(row);
        const auto same = firstOfKind.constFind(key);
        if (same != firstOfKind.constEnd()) {
            identical[r] = true;
            findings.append({TableFinding::Identical, r, same.value(), type, 0, 0, 0});
        } else {
            firstOfKind.insert(key, r);
        }
        // The read functions share their codes with the data types and sit in rows 1..4.
        if (!functions.row(EnabledFunctions::rowOf(type)).enabled)
            findings.append({TableFinding::ReadFunctionOff, r, 0, type, 0, 0, 0});
        if (tcp + npoint - 1 > 65535)
            findings.append({TableFinding::TcpPastEnd, r, 0, type, 0, tcp, qint64(tcp) + npoint - 1});
        if (serial + npoint - 1 > 65535)
            findings.append({TableFinding::SerialPastEnd, r, 0, type, 0, serial, qint64(serial) + npoint - 1});
        ranges.push_back({r, type, slave, tcp, tcp + npoint - 1});
    }

    // Sorted by data type, Slave ID TCP and start, a row overlaps an earlier range
    // exactly when it starts before the furthest end seen so far; that range's row is
    // named. Rows that repeat another are already reported as identical.
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {
        if (a.type != b.type)
            return a.type < b.type;
        if (a.slave != b.slave)
            return a.slave < b.slave;
        if (a.start != b.start)
            return a.start < b.start;
        return a.row < b.row;
    });
    const Range *reach = nullptr;
    for (const Range &range : ranges) {
        if (reach && (reach->type != range.type || reach->slave != range.slave))
            reach = nullptr;
        if (reach && range.start <= reach->end && !identical[range.row]) {
            const int a = std::min(reach->row, range.row);
            const int b = std::max(reach->row, range.row);
            findings.append({TableFinding::Overlap, b, a, range.type, range.slave, range.start,
                             std::min(reach->end, range.end)});
        }
        if (!reach || range.end > reach->end)
            reach = &range;
    }

    std::stable_sort(findings.begin(), findings.end(), before);
    return findings;
}

QString tableFindingMessage(const TableFinding &f)
{
    switch (f.kind) {
    case TableFinding::Overlap:
        return Str(936).arg(f.otherRow).arg(f.row).arg(dataTypeText(f.dataType)).arg(f.slaveIdTcp).arg(f.first).arg(f.last);
    case TableFinding::TcpPastEnd:
        return Str(937).arg(f.row).arg(f.first).arg(f.last);
    case TableFinding::SerialPastEnd:
        return Str(938).arg(f.row).arg(f.first).arg(f.last);
    case TableFinding::ReadFunctionOff:
        return Str(939).arg(f.row).arg(dataTypeText(f.dataType)).arg(f.dataType);
    case TableFinding::Identical:
        return Str(940).arg(f.otherRow).arg(f.row);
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
    }
    return {};
}
