#include "TableBlocks.h"
#include "StringIds.h"

#include <algorithm>

namespace {

// A cell's text as the table keeps it.
QString stored(int column, const QString &text)
{
    return column == ColDataType ? canonicalDataType(text) : text;
}

} // namespace

QList<QStringList> blockTexts(const TranslateTable &table, const TableBlock &block)
{
    QList<QStringList> rows;
    rows.reserve(block.rows());
    for (int r = block.top; r <= block.bottom; ++r) {
        QStringList fields;
        for (int c = block.left; c <= block.right; ++c)
            fields << table.cell(r, c);
        rows << fields;
    }
    return rows;
}

BlockEdit fillBlock(const TranslateTable &table, const TableBlock &block, const QString &value)
{
    BlockEdit edit {block.top, {}, block};
    edit.rows.reserve(block.rows());
    for (int r = block.top; r <= block.bottom; ++r) {
        TranslateRow row = table.row(r);
        for (int c = block.left; c <= block.right; ++c)
            row.cell(c) = stored(c, value);
        edit.rows.push_back(std::move(row));
    }
    return edit;
}

Result<BlockEdit> pasteBlock(const TranslateTable &table, const TableBlock &target, const QList<QStringList> &cells)
{
    if (cells.size() == 1 && cells.first().size() == 1 && (target.rows() > 1 || target.columns() > 1))
        return fillBlock(table, target, cells.first().first());

    int width = 0;
    for (const QStringList &fields : cells)
        width = std::max(width, int(fields.size()));
    const int height = int(cells.size());
    if (target.top + height - 1 > TranslateTable::kRows)
        return fail(StringId::BlockRowsDoesNot, height, target.top);
    if (target.left + width - 1 > TranslateTable::kDataColumns)
        return fail(StringId::BlockColumnsDoesNot, width, Str(168 + target.left));

    BlockEdit edit {target.top, {}, {target.top, target.left, target.top + height - 1, target.left + width - 1}};
    edit.rows.reserve(height);
    for (int i = 0; i < height; ++i) {
        TranslateRow row = table.row(target.top + i);
        const QStringList &fields = cells.at(i);
        for (int j = 0; j < fields.size(); ++j)
            row.cell(target.left + j) = stored(target.left + j, fields.at(j));
        edit.rows.push_back(std::move(row));
    }
    return edit;
}

BlockEdit clearBlock(const TranslateTable &table, const TableBlock &block)
{
    BlockEdit edit {block.top, {}, block};
    edit.rows.reserve(block.rows());
    for (int r = block.top; r <= block.bottom; ++r) {
        TranslateRow row = table.row(r);
        for (int c = block.left; c <= block.right; ++c)
            row.cell(c).clear();
        edit.rows.push_back(std::move(row));
    }
    return edit;
}

Result<PlacedRows> placeRows(const TranslateTable &table, const std::vector<TranslateRow> &rows, RowPlacement placement)
{
    const int last = table.lastFilledRow();
    const int count = int(rows.size());
    const int first = placement == RowPlacement::Append ? last + 1 : 1;
    if (first + count - 1 > TranslateTable::kRows)
        return fail(StringId::AppendingRowsAfterRow, count, last);
    PlacedRows placed {table, {}};
    if (placement == RowPlacement::Replace)
        placed.table.clear();
    for (int i = 0; i < count; ++i)
        placed.table.row(first + i) = rows[size_t(i)];
    if (count > 0)
        placed.block = {first, ColDataType, first + count - 1, ColMnemonic};
    return placed;
}
