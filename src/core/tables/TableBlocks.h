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

// Fill Down: the rows of `block` below its first take the first row's cells (with one row
// selected, the row above is carried into it). A column whose first two rows of the block hold
// numbers continues their series; Address TCP and Address otherwise continue contiguously, each
// range starting where the one above ends (its address + its NPoint). Other cells are copied.
BlockEdit fillDown(const TranslateTable &table, const TableBlock &block);

// The rows before the end of the table ordered by `column`: numbers by value, data types by
// their code, other texts without regard to case, empty cells last; equal rows keep their order.
// An empty edit when nothing moves.
BlockEdit sortRows(const TranslateTable &table, int column, bool descending);

// Where a text is looked for and how it is matched.
struct CellSearch
{
    QString text;
    bool matchCase = false;
    bool wholeCell = false;   // the cell's whole text, not a part of it
    TableBlock within;        // empty: every row up to the last filled one
};
struct TableCell
{
    int row = 0;
    int column = 0;
    bool operator==(const TableCell &) const = default;
};
// The cells holding the text, row by row; none for an empty text.
QList<TableCell> findCells(const TranslateTable &table, const CellSearch &search);
// Every match in the cells found replaced by `replacement` (a data type stored as the list
// names it); `count` gets the number of cells changed.
BlockEdit replaceInCells(const TranslateTable &table, const CellSearch &search, const QString &replacement, int *count);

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
