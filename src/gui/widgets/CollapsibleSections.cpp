/*
 * Paints and lays out collapsible sections stacked in one scrolling column. Every change to a
 * section's height goes through applyHeight, which fixes the section to its header or to its full
 * panel height and asks the group to restack. restack walks the panels in list order, skips hidden
 * ones, places each one pixel below the one before at the viewport's width, and sizes the column
 * to the total so the scroll area gets its range.
 */
#include "CollapsibleSections.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace {
const QColor kHeaderColor(228, 224, 204);
const QColor kHeaderBorder(196, 190, 162);
const QColor kBodyColor(252, 251, 245);
} // namespace

// Built without a parent; addPanel reparents it into the group's column, and m_group is used only
// to ask for a restack.
TCategoryPanel::TCategoryPanel(TCategoryPanelGroup *group)
    : QWidget(nullptr)
    , m_group(group)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->move(0, TCategoryPanelGroup::kHeaderHeight);
    setCursor(Qt::ArrowCursor);
}

void TCategoryPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update(headerRect());
}

QRect TCategoryPanel::headerRect() const
{
    return QRect(0, 0, width(), TCategoryPanelGroup::kHeaderHeight);
}

void TCategoryPanel::setPanelHeight(int height)
{
    // Clamped to at least the header height so the content's height is never negative:
    // setPanelHeight(10) stores 24.
    m_panelHeight = qMax(height, TCategoryPanelGroup::kHeaderHeight);
    applyHeight();
}

void TCategoryPanel::setCollapsed(bool collapsed)
{
    // Setting the state it already has neither lays out again nor emits collapsedChanged.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    applyHeight();
    emit collapsedChanged(collapsed);
}

void TCategoryPanel::applyHeight()
{
    m_content->setVisible(!m_collapsed);
    const int h = m_collapsed ? TCategoryPanelGroup::kHeaderHeight : m_panelHeight;
    setFixedHeight(h);
    // The content keeps its expanded size while collapsed and is only hidden, so the controls
    // placed in it are never squeezed.
    m_content->resize(width(), m_panelHeight - TCategoryPanelGroup::kHeaderHeight);
    update();
    if (m_group)
        m_group->restack();
}

void TCategoryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_content->resize(width(), m_panelHeight - TCategoryPanelGroup::kHeaderHeight);
}

void TCategoryPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void TCategoryPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the header toggles; a press on the header that is dragged off before
    // release does nothing.
    if (event->button() == Qt::LeftButton && headerRect().contains(event->position().toPoint()))
        setCollapsed(!m_collapsed);
    QWidget::mouseReleaseEvent(event);
}

void TCategoryPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect header = headerRect();
    if (!m_collapsed)
        p.fillRect(QRect(0, header.bottom() + 1, width(), height() - header.height()), kBodyColor);
    p.fillRect(header, isEnabled() ? kHeaderColor : kHeaderColor.lighter(106));
    p.setPen(kHeaderBorder);
    p.drawLine(header.bottomLeft(), header.bottomRight());
    p.drawLine(header.topLeft(), header.topRight());

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(70, 66, 50) : QColor(160, 156, 140));
    p.drawText(header.adjusted(8, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    // Chevron: pointing up when expanded (click to collapse), down when collapsed.
    const QPointF c(header.right() - 14, header.center().y() + 0.5);
    QPainterPath chevron;
    // The sign of d moves the middle point below or above the two ends: when collapsed the middle
    // is 2.5 px lower, so the chevron points down.
    const qreal d = m_collapsed ? 2.5 : -2.5;
    chevron.moveTo(c.x() - 5, c.y() - d);
    chevron.lineTo(c.x(), c.y() + d);
    chevron.lineTo(c.x() + 5, c.y() - d);
    p.setPen(QPen(isEnabled() ? QColor(90, 84, 60) : QColor(170, 166, 150), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

TCategoryPanelGroup::TCategoryPanelGroup(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("CPG"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    setWidget(m_column);
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setTracking(true);
}

TCategoryPanel *TCategoryPanelGroup::addPanel(const QString &caption)
{
    auto *panel = new TCategoryPanel(this);
    panel->setParent(m_column);
    panel->setCaption(caption);
    m_panels.append(panel);
    panel->show();
    restack();
    return panel;
}

void TCategoryPanelGroup::setPanelOrder(const QList<TCategoryPanel *> &order)
{
    m_panels = order;
    // Each panel is chained after the one before it, so Tab follows the new order.
    for (int i = 1; i < m_panels.size(); ++i)
        QWidget::setTabOrder(m_panels.at(i - 1), m_panels.at(i));
    restack();
}

void TCategoryPanelGroup::restack()
{
    const int w = viewport()->width();
    int y = 0;
    for (TCategoryPanel *panel : std::as_const(m_panels)) {
        if (panel->isHidden())
            continue;
        panel->setGeometry(0, y, w, panel->isCollapsed() ? kHeaderHeight : panel->panelHeight());
        // The extra pixel leaves a one-pixel gap between sections; three expanded sections of 100
        // px make a column 303 px high.
        y += panel->height() + 1;
    }
    m_column->resize(w, y);
}

void TCategoryPanelGroup::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Panels follow the viewport's width, which already leaves out the always-shown vertical
    // scroll bar.
    restack();
}

void TCategoryPanelGroup::scrollLine(bool up)
{
    verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                          : QAbstractSlider::SliderSingleStepAdd);
}
