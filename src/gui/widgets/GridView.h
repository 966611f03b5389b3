#pragma once
// Grid pieces for the table editors: a table view with fixed row heights that can
// commit an open cell editor on demand, a drop-down list column and a centred
// check-box column.

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

// What a cell shows of its text: the start of an overlong one, so that painting a
// cell never lays out megabytes. Editing and saving keep the whole text.
QString cellDisplayText(const QString &text);

class TGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TGridView(QWidget *parent = nullptr);

    // Every row `height` pixels high, header included; fixed, so that thousands of
    // rows lay out without measuring any of them.
    void setRowHeight(int height);
    // Tahoma at 11 pixels, the grids' type; where Tahoma is missing a narrow sans
    // stands in, so that headers sized for Tahoma still fit.
    static QFont gridFont(bool bold);
    // Colour of the fixed cells (header row and fixed columns).
    static QColor fixedColor() { return QColor(236, 234, 220); }

    // Writes the text of an open cell editor into the model and closes it, so that
    // a button press acts on what the user typed last.
    void commitEdit();

    // Grid row (1-based) of the current cell; 1 when there is none.
    int currentRowNumber() const;

    // Each column keeps the width given here, or more when its header text needs it; call
    // again after the headers changed (a change of language).
    void setBaseColumnWidths(const QList<int> &widths);
    void fitColumnsToHeaders();

private:
    QList<int> m_baseWidths;
};

// A column edited with a drop-down list of fixed items. An item matches the cell's
// text regardless of case; a cell whose text is no item opens with no choice made.
class TListColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TListColumnDelegate(const QStringList &items, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

// A check box centred in its cell, on the cell's background. The model's
// Qt::CheckStateRole holds the value; a click on the box or the space bar toggles it.
class TCheckColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Where the box is drawn inside a cell.
    static QRect checkRect(const QStyleOptionViewItem &option, const QWidget *widget);
};
