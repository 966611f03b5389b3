#pragma once
// The translate table editor's block operations, as a spreadsheet does them: the texts of a
// block for the clipboard, pasting a block at a cell, filling a selection with one value and
// clearing a block. They work on the table's values and give back the rows that change,
// which the editor applies as one undo step.

#include "Result.h"
#include "TranslateTable.h"

#include <QList>
#include <QStringList>

#include <vector>

// A block of cells: rows 1..2000, columns 1..7; empty when `top` is 0.
struct TableBlock
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool isEmpty() const { return top == 0; }
    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
    bool operator==(const TableBlock &) const = default;
};

// Rows `first`, `first` + 1, ... take `rows`; `block` is the block that was written.
struct BlockEdit
{
    int first = 0;
    std::vector<TranslateRow> rows;
    TableBlock block;
};

// The texts of `block`, row by row.
QList<QStringList> blockTexts(const TranslateTable &table, const TableBlock &block);

// Every cell of `block` takes `value`; a data type is stored as the list names it.
BlockEdit fillBlock(const TranslateTable &table, const TableBlock &block, const QString &value);

// Rows of fields (a clipboard block) written with their top-left cell at `target`'s. One
// value and a target of more than one cell: the value fills the target. A block that would
// run past row 2000 or the last column is refused (string 908 or 909) and nothing changes.
Result<BlockEdit> pasteBlock(const TranslateTable &table, const TableBlock &target, const QList<QStringList> &cells);

// Every cell of `block` emptied.
BlockEdit clearBlock(const TranslateTable &table, const TableBlock &block);

// Where imported rows go: over the table, emptied first, or below its last filled row.
enum class RowPlacement { Replace, Append };
struct PlacedRows
{
    TranslateTable table;
    TableBlock block;   // the rows placed, all columns; empty when there were none
};
// `rows` placed into `table` from row 1 (Replace) or after its last filled row (Append).
// Rows that would pass row 2000 are refused (string 927) and nothing is placed.
Result<PlacedRows> placeRows(const TranslateTable &table, const std::vector<TranslateRow> &rows, RowPlacement placement);
