/*
 * Builds edits for the translate table. Each function reads the table, works on copies of the
 * affected rows and returns them as a BlockEdit: the first row, the new rows and the block to
 * select. The table itself is not changed. An empty BlockEdit means nothing changes, and placeRows
 * alone returns a whole new table. DataType cells go through stored(), so filled, pasted, replaced
 * and filled-down data types are kept in canonical form.
 */
#include "TableBlocks.h"
#include "StringIds.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// A cell's text as the table keeps it.
QString stored(int column, const QString &text)
{
    // Only the DataType column goes through canonicalDataType; every other column keeps the text
    // as given.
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
    // The edit holds whole rows from the block's top, so cells outside the block's columns are
    // carried over unchanged.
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
    // One copied cell pasted onto a larger selection fills every cell of it, instead of landing
    // only in the top-left cell.
    if (cells.size() == 1 && cells.first().size() == 1 && (target.rows() > 1 || target.columns() > 1))
        return fillBlock(table, target, cells.first().first());

    // The pasted area is as wide as its longest line; a shorter line leaves the rest of its row
    // unchanged.
    int width = 0;
    for (const QStringList &fields : cells)
        width = std::max(width, int(fields.size()));
    const int height = int(cells.size());
    // Example: 5 lines pasted at row kRows - 2 would end 2 rows past the table, so they are
    // refused and nothing is pasted.
    if (target.top + height - 1 > TranslateTable::kRows)
        return fail(StringId::BlockRowsDoesNot, height, target.top);
    if (target.left + width - 1 > TranslateTable::kDataColumns)
        return fail(StringId::BlockColumnsDoesNot, width, Str(168 + target.left));

    // Afterwards the selection covers the pasted height and width from the target's top-left cell.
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
    // Append starts after the last filled row; Replace starts at row 1 of a cleared copy. Example:
    // last filled row 10 and 3 rows to append give rows 11 to 13.
    const int first = placement == RowPlacement::Append ? last + 1 : 1;
    // The check comes before anything is placed, so the result is either all the rows or an error.
    if (first + count - 1 > TranslateTable::kRows)
        return fail(StringId::AppendingRowsAfterRow, count, last);
    PlacedRows placed {table, {}};
    if (placement == RowPlacement::Replace)
        placed.table.clear();
    for (int i = 0; i < count; ++i)
        placed.table.row(first + i) = rows[size_t(i)];
    // The block covers only the placed rows across all data columns; with no rows it stays
    // default.
    if (count > 0)
        placed.block = {first, ColDataType, first + count - 1, ColMnemonic};
    return placed;
}

namespace {

std::optional<qint64> wholeNumber(const QString &text)
{
    const int n = translateCellNumber(text.trimmed());
    // Negative results and INT_MAX from translateCellNumber count as no number.
    if (n < 0 || n == INT_MAX)
        return std::nullopt;
    return n;
}

// The rows from `first` to `last` as an edit of the table.
BlockEdit rowsEdit(const TranslateTable &table, int first, int last, const TableBlock &block)
{
    BlockEdit edit {first, {}, block};
    // max keeps the reserve at zero when last comes before first.
    edit.rows.reserve(std::max(0, last - first + 1));
    for (int r = first; r <= last; ++r)
        edit.rows.push_back(table.row(r));
    return edit;
}

} // namespace

BlockEdit fillDown(const TranslateTable &table, const TableBlock &block)
{
    if (block.isEmpty())
        return {};
    // A multi-row block fills from its own top row. A single-row block copies from the row above,
    // so in row 1 it has nothing to copy.
    const int source = block.rows() > 1 ? block.top : block.top - 1;
    if (source < 1)
        return {};
    const int firstTarget = source + 1;
    BlockEdit edit = rowsEdit(table, firstTarget, block.bottom, {firstTarget, block.left, block.bottom, block.right});
    // A series given by the block's first two rows.
    std::optional<qint64> step[TranslateTable::kDataColumns + 1];
    // A series needs at least three rows: the first two give the step and at least one row
    // receives it. Example: 10 and 12 in the first two rows give 14, then 16 below. The DataType
    // column never forms a series.
    if (block.rows() > 2) {
        for (int c = block.left; c <= block.right; ++c) {
            const auto a = wholeNumber(table.cell(block.top, c));
            const auto b = wholeNumber(table.cell(block.top + 1, c));
            if (a && b && c != ColDataType)
                step[c] = *b - *a;
        }
    }
    // Rows already in the edit are read from it, so each new row builds on the one just filled
    // instead of on the old table.
    auto cellOf = [&](int r, int c) -> const QString & {
        return r >= firstTarget ? edit.rows[size_t(r - firstTarget)].cell(c) : table.cell(r, c);
    };
    for (int r = firstTarget; r <= block.bottom; ++r) {
        TranslateRow &row = edit.rows[size_t(r - firstTarget)];
        for (int c = block.left; c <= block.right; ++c) {
            if (step[c] && r == block.top + 1)
                continue;   // the series' second value, as given
            const QString above = cellOf(r - 1, c);
            const auto prev = wholeNumber(above);
            if (step[c] && prev) {
                row.cell(c) = QString::number(*prev + *step[c]);
                continue;
            }
            // Address columns without a series advance by the NPoint of the row above: address 100
            // with NPoint 10 gives 110 below.
            const auto npoint = wholeNumber(cellOf(r - 1, ColNPoint));
            if ((c == ColAddressTcp || c == ColAddress) && prev && npoint) {
                row.cell(c) = QString::number(*prev + *npoint);
                continue;
            }
            // Any other cell copies the cell above, canonicalised in the DataType column.
            row.cell(c) = stored(c, above);
        }
    }
    return edit;
}

BlockEdit sortRows(const TranslateTable &table, int column, bool descending)
{
    const int used = table.usedRows();
    // Fewer than two used rows, or a column outside the data columns, gives no edit.
    if (used < 2 || column < ColDataType || column > ColMnemonic)
        return {};
    std::vector<int> order(static_cast<size_t>(used));
    for (int i = 0; i < used; ++i)
        order[size_t(i)] = i + 1;
    // Keys: empty cells last whichever the direction; then numbers before texts.
    struct Key
    {
        bool empty;
        bool text;
        qint64 number;
        QString folded;
    };
    // keys is indexed by row number, so index 0 stays unused.
    std::vector<Key> keys(size_t(used) + 1);
    for (int r = 1; r <= used; ++r) {
        const QString cell = table.cell(r, column).trimmed();
        Key k {cell.isEmpty(), true, 0, cell.toCaseFolded()};
        // In the DataType column, a type with a nonzero dataTypeNumber sorts by that number.
        if (column == ColDataType && dataTypeNumber(cell)) {
            k.text = false;
            k.number = dataTypeNumber(cell);
        } else if (const auto n = wholeNumber(cell)) {
            k.text = false;
            k.number = *n;
        }
        keys[size_t(r)] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Key &x = keys[size_t(a)];
        const Key &y = keys[size_t(b)];
        // Empty cells go last in both directions, because this test comes before the reversal.
        if (x.empty != y.empty)
            return y.empty;
        if (x.empty)
            return false;
        auto less = [](const Key &p, const Key &q) {
            if (p.text != q.text)
                return !p.text;
            return p.text ? p.folded < q.folded : p.number < q.number;
        };
        // Descending reverses the order of non-empty cells, so texts then come before numbers.
        // stable_sort keeps equal keys in their table order.
        return descending ? less(y, x) : less(x, y);
    });
    // An order that is already sorted gives no edit.
    if (std::is_sorted(order.begin(), order.end()))
        return {};
    // The edit rewrites all used rows from row 1 in the new order.
    BlockEdit edit {1, {}, {1, ColDataType, used, ColMnemonic}};
    edit.rows.reserve(size_t(used));
    for (int r : order)
        edit.rows.push_back(table.row(r));
    return edit;
}

QList<TableCell> findCells(const TranslateTable &table, const CellSearch &search)
{
    QList<TableCell> found;
    // An empty search finds nothing.
    if (search.text.isEmpty())
        return found;
    // With no selection, the search covers every data column from row 1 to the last filled row,
    // and at least row 1.
    const TableBlock area = search.within.isEmpty()
                                ? TableBlock {1, ColDataType, std::max(1, table.lastFilledRow()), ColMnemonic}
                                : search.within;
    const Qt::CaseSensitivity cs = search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            const QString &cell = table.cell(r, c);
            // Whole-cell compares the entire text; otherwise any occurrence matches.
            if (search.wholeCell ? cell.compare(search.text, cs) == 0 : cell.contains(search.text, cs))
                found.append({r, c});
        }
    }
    return found;
}

BlockEdit replaceInCells(const TranslateTable &table, const CellSearch &search, const QString &replacement, int *count)
{
    const QList<TableCell> cells = findCells(table, search);
    *count = 0;
    if (cells.isEmpty())
        return {};
    // findCells walks row by row, so the first and last cells found give the lowest and highest
    // rows.
    const int first = cells.constFirst().row;
    const int last = cells.constLast().row;
    // Starting from the opposite ends lets min and max find the columns the matches span.
    int left = ColMnemonic;
    int right = ColDataType;
    for (const TableCell &cell : cells) {
        left = std::min(left, cell.column);
        right = std::max(right, cell.column);
    }
    BlockEdit edit = rowsEdit(table, first, last, {first, left, last, right});
    const Qt::CaseSensitivity cs = search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TableCell &cell : cells) {
        QString &text = edit.rows[size_t(cell.row - first)].cell(cell.column);
        // Whole-cell replaces the cell outright; otherwise every occurrence of the search text is
        // replaced.
        QString changed = search.wholeCell ? replacement : QString(text).replace(search.text, replacement, cs);
        changed = stored(cell.column, changed);
        // Only cells whose text actually changes are counted, so a replacement identical to the
        // match counts 0. The edit still holds every row from first to last.
        if (changed != text) {
            text = changed;
            ++*count;
        }
    }
    return edit;
}
