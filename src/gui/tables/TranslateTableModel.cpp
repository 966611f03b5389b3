/*
 * Keeps a translate table behind a Qt table view and routes every edit through one undo stack.
 * setData, insertTableRows, deleteTableRows and changeTable all end in changeRows, which records
 * the affected rows before and after as a TableStep. Pushing that step runs its redo, which writes
 * the rows through putRows and announces them with dataChanged and rowsRewritten. View rows are
 * 0-based and table rows 1-based, so a view index maps to table row index.row() + 1. setTable
 * replaces everything and clears the undo history.
 */
#include "TranslateTableModel.h"

#include "GridView.h"

#include <QUndoCommand>

#include <utility>

// One change: a run of rows before and after. Whole rows are kept, so an undo
// restores exactly what was there; a full-table shift keeps 2 x 2000 rows whose
// texts are shared with the table, not copied.
class TableStep : public QUndoCommand
{
public:
    // Holds both runs by value. `first` is the 1-based table row where both start, and both runs
    // have the same length because changeRows builds `before` from `rows`.
    TableStep(TranslateTableModel *model, int first, std::vector<TranslateRow> before, std::vector<TranslateRow> after)
        : m_model(model)
        , m_first(first)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }
    // QUndoStack::push calls redo at once, so pushing a step is what applies the change.
    void redo() override { m_model->putRows(m_first, m_after); }
    void undo() override { m_model->putRows(m_first, m_before); }

private:
    TranslateTableModel *m_model;
    int m_first;
    std::vector<TranslateRow> m_before;
    std::vector<TranslateRow> m_after;
};

TranslateTableModel::TranslateTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TranslateTableModel::rowCount(const QModelIndex &parent) const
{
    // All kRows rows exist at all times, blank or not; view row r shows table row r + 1.
    return parent.isValid() ? 0 : TranslateTable::kRows;
}

int TranslateTableModel::columnCount(const QModelIndex &parent) const
{
    // One extra column in front holds the row number.
    return parent.isValid() ? 0 : TranslateTable::kDataColumns + 1;
}

QVariant TranslateTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return QString::number(index.row() + 1);
        // Display goes through cellDisplayText, while the edit role hands the editor the stored
        // text unchanged.
        return cellDisplayText(m_table.cell(index.row() + 1, column));
    case Qt::EditRole:
        if (column == 0)
            return QString::number(index.row() + 1);
        return m_table.cell(index.row() + 1, column);
    case Qt::BackgroundRole:
        if (column == 0)
            return TGridView::fixedColor();
        // The TCP-side slave ID and address columns take one tint and the serial-side ones the
        // other; other columns keep the view's default.
        if (column == ColSlaveIdTcp || column == ColAddressTcp)
            return tcpSideColor();
        if (column == ColSlaveId || column == ColAddress)
            return serialSideColor();
        return {};
    case Qt::TextAlignmentRole:
        if (column == 0)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TranslateTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Column 0 is the row number and is never stored.
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0)
        return false;
    QString text = value.toString();
    // Data type text is made canonical before the comparison, so a variant of the stored name
    // changes nothing.
    if (index.column() == ColDataType)
        text = canonicalDataType(text);
    const int r = index.row() + 1;
    // Unchanged text still reports success but pushes no step, so the undo stack stays clean.
    if (m_table.cell(r, index.column()) == text)
        return true;
    TranslateRow row = m_table.row(r);
    row.cell(index.column()) = text;
    // The whole row is replaced as a one-row run, so undoing restores all its cells together.
    changeRows(r, {std::move(row)});
    return true;
}

Qt::ItemFlags TranslateTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TranslateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TranslateTableModel::setTable(const TranslateTable &table)
{
    beginResetModel();
    m_table = table;
    m_undo.clear();
    endResetModel();
}

void TranslateTableModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TranslateTableModel::changeRows(int first, std::vector<TranslateRow> rows)
{
    // Rejects an empty run or one that leaves 1..kRows. For example, first 1999 with 3 rows would
    // end at row 2001, so the change is dropped silently.
    if (rows.empty() || first < 1 || first + int(rows.size()) - 1 > TranslateTable::kRows)
        return;
    std::vector<TranslateRow> before;
    before.reserve(rows.size());
    // No step is pushed when every new row equals the old one, so a no-op leaves isModified false.
    bool differs = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        before.push_back(m_table.row(first + int(i)));
        differs = differs || !(before.back() == rows[i]);
    }
    if (differs)
        m_undo.push(new TableStep(this, first, std::move(before), std::move(rows)));
}

void TranslateTableModel::changeTable(const TranslateTable &after)
{
    // Trims equal rows from both ends, so the step spans from the first differing row to the last.
    // Equal rows in between are still stored; for example, if only rows 5 and 9 differ, rows 5..9
    // are recorded.
    int first = 1;
    while (first <= TranslateTable::kRows && m_table.row(first) == after.row(first))
        ++first;
    // The tables are identical, so there is nothing to record.
    if (first > TranslateTable::kRows)
        return;
    int last = TranslateTable::kRows;
    while (last > first && m_table.row(last) == after.row(last))
        --last;
    std::vector<TranslateRow> rows;
    rows.reserve(last - first + 1);
    for (int r = first; r <= last; ++r)
        rows.push_back(after.row(r));
    changeRows(first, std::move(rows));
}

bool TranslateTableModel::insertTableRows(int n, int count)
{
    if (n < 1 || n > TranslateTable::kRows || count < 1)
        return false;
    // Limits count to the rows from n to the end; for example, n 1995 with count 10 gives 6.
    count = std::min(count, TranslateTable::kRows - n + 1);
    // Rows pushed off the bottom must hold nothing a user typed.
    for (int r = TranslateTable::kRows - count + 1; r <= TranslateTable::kRows; ++r) {
        // These last count rows would be pushed past the bottom; any that is not blank refuses the
        // whole insert.
        if (r >= n && !m_table.row(r).isBlank())
            return false;
    }
    // Works on a copy so changeTable can compare it with the current table and record a single
    // step.
    TranslateTable after = m_table;
    after.insertRows(n, count);
    changeTable(after);
    return true;
}

void TranslateTableModel::deleteTableRows(int n, int count)
{
    // An invalid start or count changes nothing; unlike insert, no row's content blocks a delete.
    if (n < 1 || n > TranslateTable::kRows || count < 1)
        return;
    TranslateTable after = m_table;
    after.deleteRows(n, count);
    changeTable(after);
}

void TranslateTableModel::putRows(int first, const std::vector<TranslateRow> &rows)
{
    // Writes without bounds checks; the only callers are undo steps, whose runs changeRows has
    // already checked.
    for (size_t i = 0; i < rows.size(); ++i)
        m_table.row(first + int(i)) = rows[i];
    const int last = first + int(rows.size()) - 1;
    // Table rows first..last are view rows first-1..last-1. Only columns 1..kDataColumns are
    // reported, leaving out the number column.
    emit dataChanged(index(first - 1, 1), index(last - 1, TranslateTable::kDataColumns),
                     {Qt::DisplayRole, Qt::EditRole});
    // Fires on the change itself and on every undo and redo of it, with 1-based table rows.
    emit rowsRewritten(first, last);
}
