#pragma once
// The translate table editor's cells, with every change kept for undo: column 0 the
// row number, columns 1..7 the table's texts.

#include "TranslateTable.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QUndoStack>

#include <vector>

class TranslateTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TranslateTableModel(QObject *parent = nullptr);

    static QColor tcpSideColor() { return QColor(221, 235, 255); }
    static QColor serialSideColor() { return QColor(255, 243, 214); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A cell edit is one undo step; a data type is stored as the list names it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TranslateTable &table() const { return m_table; }
    // The opening state: the table as loaded, nothing to undo.
    void setTable(const TranslateTable &table);
    void setHeaders(const QStringList &headers);

    // Rows first.. first + rows.size() - 1 take `rows`, as one undo step.
    void changeRows(int first, std::vector<TranslateRow> rows);
    // The whole table becomes `after`, as one undo step holding only the rows that differ.
    void changeTable(const TranslateTable &after);
    // `count` empty rows at n; rows n.. move down. False (and no change) when filled rows
    // would be pushed past row 2000.
    bool insertTableRows(int n, int count = 1);
    // Rows n .. n + count - 1 go; the rows below move up.
    void deleteTableRows(int n, int count = 1);
    void insertTableRow(int n) { insertTableRows(n, 1); }
    void deleteTableRow(int n) { deleteTableRows(n, 1); }

    QUndoStack *undoStack() { return &m_undo; }
    // Something differs from the opening state (an undo back to it counts as no change).
    bool isModified() const { return !m_undo.isClean(); }

signals:
    // Rows first..last were rewritten by a change, its undo or its redo.
    void rowsRewritten(int first, int last);

private:
    friend class TableStep;
    void putRows(int first, const std::vector<TranslateRow> &rows);

    TranslateTable m_table;
    QStringList m_headers;
    QUndoStack m_undo;
};
