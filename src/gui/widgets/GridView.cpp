/*
 * Implements a QTableView with fixed row heights and a fixed grid font, plus two delegates: a
 * combo-box editor for list columns and a hand-painted check box for boolean columns. Column
 * widths kept in m_baseWidths are widened to fit the header text each time fitColumnsToHeaders
 * runs. That function does nothing while no model is set, so widths given before setModel take
 * effect only on a later call. commitEdit pushes an open editor's text into the model. The
 * delegates read and write the model through Qt::EditRole and Qt::CheckStateRole.
 */
#include "GridView.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TGridView::TGridView(QWidget *parent)
    : QTableView(parent)
{
    // The header gets the same font because fitColumnsToHeaders measures header text with the
    // header's font.
    setFont(gridFont(false));
    horizontalHeader()->setFont(gridFont(false));
    // Besides the row height, this also fixes the header row at 21 pixels.
    setRowHeight(21);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // AnyKeyPressed lets typing into a selected cell open its editor directly.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // This is the same RGB that fixedColor() returns, but the two are written separately, so
    // changing one does not change the other.
    setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(236,234,220); padding: 0 2px;"
                                 " border: none; border-right: 1px solid rgb(200,197,180);"
                                 " border-bottom: 1px solid rgb(200,197,180); }"));
}

QFont TGridView::gridFont(bool bold)
{
    // A function-local static is initialised once, so the substitution list is registered only on
    // the first call.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                                    QStringLiteral("Arial")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    f.setBold(bold);
    return f;
}

void TGridView::setRowHeight(int height)
{
    QHeaderView *rows = verticalHeader();
    // Fixed mode stops users from dragging row borders. The minimum is set to the same value so
    // that no row can be drawn smaller than the default.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

void TGridView::commitEdit()
{
    // With no editor open there is nothing to commit, and the call does nothing.
    if (state() != QAbstractItemView::EditingState)
        return;
    // indexWidget returns the editor currently open on the current cell, if there is one.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving the current cell.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TGridView::setBaseColumnWidths(const QList<int> &widths)
{
    m_baseWidths = widths;
    fitColumnsToHeaders();
}

void TGridView::fitColumnsToHeaders()
{
    if (!model())
        return;
    const QFontMetrics fm(horizontalHeader()->font());
    // The loop stops at the shorter of the width list and the column count; columns beyond the
    // list keep their widths. A base width of 60 with header text 70 px wide gives 76.
    for (int c = 0; c < m_baseWidths.size() && c < model()->columnCount(); ++c) {
        const QString text = model()->headerData(c, Qt::Horizontal).toString();
        // 2 px of padding each side and the section line.
        setColumnWidth(c, qMax(m_baseWidths.at(c), fm.horizontalAdvance(text) + 6));
    }
}

int TGridView::currentRowNumber() const
{
    const QModelIndex current = currentIndex();
    // Rows are 0-based in the model, hence the +1.
    return current.isValid() ? current.row() + 1 : 1;
}

TListColumnDelegate::TListColumnDelegate(const QStringList &items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(items)
{
}

QWidget *TListColumnDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The editor is created as a child of the given parent and has no frame, so it blends into the
    // cell.
    auto *combo = new QComboBox(parent);
    combo->addItems(m_items);
    combo->setFrame(false);
    // A choice from the list ends the edit at once, as a drop-down list cell does.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // createEditor is const, but emitting the delegate's signals needs a non-const pointer.
        auto *self = const_cast<TListColumnDelegate *>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
    });
    // The zero-delay timer opens the list only after the view has placed and shown the editor.
    // Using combo as the context drops the call if the editor is deleted first.
    QTimer::singleShot(0, combo, [combo] {
        if (combo->isVisible())
            combo->showPopup();
    });
    return combo;
}

void TListColumnDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // The text is trimmed and matched case-insensitively, so " yes " selects "Yes". When nothing
    // matches, findText gives -1 and no item is selected.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString().trimmed(), Qt::MatchFixedString));
}

void TListColumnDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // With no choice made the model keeps its old value.
    if (combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

void TListColumnDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void TListColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The item is drawn by the style with empty text, so background, selection and focus come from
    // the style while the text is drawn below in a narrowed rectangle.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const int arrow = 9;
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // For a cell whose right edge is x 99, the text ends at 84 and the arrow occupies x 87 to 95.
    textRect.setRight(option.rect.right() - arrow - 6);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // The text is indented 2 px and elided to fit the remaining width.
    painter->drawText(textRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width() - 2));
    painter->restore();

    // A small arrow tells the column apart as a list.
    QStyleOption arrowOpt;
    arrowOpt.rect = QRect(option.rect.right() - arrow - 3, option.rect.center().y() - arrow / 2, arrow, arrow);
    arrowOpt.palette = option.palette;
    arrowOpt.state = QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrowOpt, painter, widget);
}

QRect TCheckColumnDelegate::checkRect(const QStyleOptionViewItem &option, const QWidget *widget)
{
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget);
    // Centres a box of the style's indicator size in the cell, honouring the layout direction.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, QSize(w, h), option.rect);
}

void TCheckColumnDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell is filled only when the model returns a brush-convertible background; otherwise
    // nothing is drawn beneath the box.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    // The dotted frame is inset so it stays inside the cell's grid lines.
    if (option.state & QStyle::State_HasFocus) {
        painter->save();
        painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
    QStyleOptionButton box;
    box.rect = checkRect(option, widget);
    box.state = QStyle::State_Enabled;
    // Only Qt::Checked draws as on; Qt::PartiallyChecked draws the same as unchecked.
    box.state |= index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                                          : QStyle::State_Off;
    box.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

bool TCheckColumnDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    // Returning false leaves non-checkable or disabled cells to the view's default handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Swallowed on the box, so that a double click toggles twice instead of editing.
        auto *me = static_cast<QMouseEvent *>(event);
        return me->button() == Qt::LeftButton && checkRect(option, option.widget).contains(me->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        // A release outside the box is passed on, so only a press and release on the box toggles.
        if (me->button() != Qt::LeftButton || !checkRect(option, option.widget).contains(me->position().toPoint()))
            return false;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // The new value is the opposite of the stored one. The result is setData's own, so it is true
    // only if the model accepted the change.
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QString cellDisplayText(const QString &text)
{
    constexpr qsizetype kShown = 1000;
    if (text.size() <= kShown)
        return text;
    // A 1500-character text shows its first 1000 characters plus one ellipsis character, 1001 in
    // all.
    return text.left(kShown) + QChar(0x2026);
}
