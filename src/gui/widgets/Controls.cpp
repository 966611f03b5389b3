/*
 * Implements a label placed at a fixed position, a plain-text link label that emits clicked on a
 * left-button release inside itself, and a box painted with a fill and an optional border.
 */
#include "Controls.h"

#include <QMouseEvent>
#include <QPainter>

QLabel *makeLabel(QWidget *parent, int x, int y, bool bold)
{
    auto *l = new QLabel(parent);
    l->move(x, y);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

TLinkLabel::TLinkLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 200));
    setPalette(p);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Checking where the button is released lets the user cancel by moving off the label before
    // releasing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TBox::TBox(const QColor &fill, const QColor &border, QWidget *parent)
    : QFrame(parent)
    , m_fill(fill)
    , m_border(border)
{
}

void TBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    if (m_border.isValid()) {
        p.setPen(m_border);
        // Shrinking the rectangle by one pixel keeps the right and bottom border lines inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
