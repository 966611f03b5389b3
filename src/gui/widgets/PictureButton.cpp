/*
 * Implements TLbButton, a QPushButton painted by hand as a rounded rectangle whose fill follows
 * its state, with an optional 16-pixel glyph before or after the caption. Glyphs provides icons
 * drawn in code. Enter and leave events set m_hovered, and currentColor combines it with isEnabled
 * and isDown to pick the fill. sizeHint and paintEvent agree on the 6-pixel glyph gap, and the
 * hint adds 16 px around the content. A button of exactly its hinted width therefore centres the
 * content 8 px from each side and never elides the caption.
 */
#include "PictureButton.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionButton>

TLbButton::TLbButton(QWidget *parent)
    : QPushButton(parent)
{
    // WA_Hover makes the widget get hover events and repaint on them. With auto-default off, the
    // button does not become the dialog's default merely by taking focus.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
}

TLbButton::TLbButton(const QString &caption, QWidget *parent)
    : TLbButton(parent)
{
    setText(caption);
}

void TLbButton::setGlyph(const QIcon &glyph)
{
    setIcon(glyph);
    // The icon is always shown at 16×16, whatever size the icon's own pixmaps are.
    setIconSize(QSize(16, 16));
}

void TLbButton::setGlyphOnRight(bool onRight)
{
    m_glyphOnRight = onRight;
    update();
}

QColor TLbButton::currentColor() const
{
    // A disabled button is checked first, so it never shows the pressed or hover fill.
    // lighter(105) makes its fill 5% lighter than normal.
    if (!isEnabled())
        return m_normal.lighter(105);
    if (isDown())
        return m_pressed;
    if (m_hovered)
        return m_hover;
    return m_normal;
}

void TLbButton::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter, with no modifier other than the keypad flag, clicks a button that is not
    // the default; the default button is left to QPushButton and the dialog. Any other modifier
    // passes the key on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !isDefault()) {
        // An auto-repeated key is accepted but does not click, so holding the key fires only once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TLbButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void TLbButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

QSize TLbButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    // With a 16-pixel glyph and a caption 50 px wide, the hint width is 16 + 6 + 50 + 16 = 88,
    // unless QPushButton's own hint is wider.
    const int glyph = icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : 6);
    const int caption = text().isEmpty() ? 0 : QFontMetrics(font()).horizontalAdvance(text());
    return QSize(qMax(base.width(), glyph + caption + 16), base.height());
}

void TLbButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres, so antialiasing draws it
    // crisp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    const QColor fill = currentColor();
    p.fillPath(path, fill);
    QColor border = isEnabled() ? QColor(150, 146, 120) : QColor(200, 198, 185);
    // The focus colour replaces the enabled or disabled border.
    if (hasFocus())
        border = QColor(60, 100, 170);
    p.setPen(QPen(border, 1));
    p.drawPath(path);

    const QColor textColor = isEnabled() ? QColor(30, 30, 30) : QColor(150, 150, 150);
    const QString caption = text();
    const QSize iconSz = icon().isNull() ? QSize() : iconSize();
    const QFontMetrics fm(font());
    const int gap = (!iconSz.isEmpty() && !caption.isEmpty()) ? 6 : 0;
    const int textW = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
    const int contentW = iconSz.width() + gap + textW;
    // Content is centred but starts at least 4 px from the left; when it is too wide for that, the
    // caption is elided.
    int x = qMax(4, (width() - contentW) / 2);
    const auto drawGlyph = [&] {
        if (iconSz.isEmpty())
            return;
        const QPixmap pm = icon().pixmap(iconSz, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(x, (height() - iconSz.height()) / 2, pm);
        x += iconSz.width() + gap;
    };
    if (!m_glyphOnRight)
        drawGlyph();
    if (!caption.isEmpty()) {
        p.setPen(textColor);
        // The room reserves space for a right-hand glyph and a 4-pixel right margin. At width 88
        // with a left glyph, x becomes 30 after the glyph and the room is 54, so a 50-pixel
        // caption fits whole.
        const int room = width() - x - 4 - (m_glyphOnRight && !iconSz.isEmpty() ? iconSz.width() + gap : 0);
        const QString shown = fm.elidedText(caption, Qt::ElideRight, room);
        p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, shown);
        // Advancing x by the drawn width puts a right-hand glyph just after the caption.
        x += qMin(room, fm.horizontalAdvance(shown)) + gap;
    }
    if (m_glyphOnRight)
        drawGlyph();
}

namespace Glyphs {
namespace {

QPixmap canvas()
{
    // Every glyph from drawn() is a 32×32 transparent pixmap.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pm = canvas();
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by 2 maps the 0 to 16 coordinates used by each glyph onto the 32-pixel canvas.
        p.scale(2.0, 2.0);   // drawn on a 16 x 16 grid
        draw(p);
    }
    // The inner block ends the painter before the pixmap is handed to QIcon.
    return QIcon(pm);
}

QPen pen(const QColor &c, qreal w = 2.0)
{
    // Round caps and joins soften stroke ends and corners at these small sizes.
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

const QColor kGreen(40, 140, 60);
const QColor kRed(190, 50, 40);
const QColor kBlue(40, 90, 170);
const QColor kGrey(90, 90, 90);
const QColor kAmber(200, 140, 20);

} // namespace

QIcon ok()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kGreen, 2.4));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    });
}

QIcon cancel()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kRed, 2.4));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon newDocument()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kGrey, 1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5), QPointF(13, 14.5), QPointF(3, 14.5)}));
        p.setPen(pen(kGreen, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 12));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
    });
}

QIcon open()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(QColor(150, 110, 30), 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
    });
}

QIcon settings()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kGrey, 2.2));
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            // The eight strokes are spaced 45 degrees apart, each running from radius 4.5 to 6.8
            // around the centre.
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, 4.5), QPointF(0, 6.8));
            p.restore();
        }
        p.setPen(pen(kGrey, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 3.6, 3.6);
    });
}

QIcon info()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(8, 8), 7, 7);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 4.6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(7, 6.8, 2, 5.6), 0.8, 0.8);
    });
}

QIcon close()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kRed, 2));
        // Angles are in sixteenths of a degree. Starting at 120 and spanning 300 degrees leaves a
        // gap from 60 to 120, at the top, where the vertical stroke is drawn.
        p.drawArc(QRectF(2.5, 3, 11, 11), 120 * 16, 300 * 16);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
    });
}

QIcon table()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
        p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
        p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
    });
}

QIcon functions()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kGreen, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 2, 5, 5));
        p.drawRect(QRectF(2, 9, 5, 5));
        p.setPen(pen(kGreen, 1.6));
        p.drawPolyline(QPolygonF({QPointF(3, 4.5), QPointF(4.5, 6), QPointF(6.5, 3)}));
        p.setPen(pen(kGrey, 1.4));
        p.drawLine(QPointF(9, 4.5), QPointF(14, 4.5));
        p.drawLine(QPointF(9, 11.5), QPointF(14, 11.5));
    });
}

QIcon upload()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 2));
        p.drawLine(QPointF(8, 13), QPointF(8, 3));
        p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(8, 3), QPointF(12, 7)}));
        p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
    });
}

QIcon next()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 2.2));
        p.drawPolyline(QPolygonF({QPointF(6, 3), QPointF(11, 8), QPointF(6, 13)}));
    });
}

QIcon previous()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 2.2));
        p.drawPolyline(QPolygonF({QPointF(10, 3), QPointF(5, 8), QPointF(10, 13)}));
    });
}

QIcon ping()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kGreen, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
        // Arcs of 90 degrees centred on 0 and 180 degrees, at two radii, draw matching pairs to
        // the right and left of the dot.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), -45 * 16, 90 * 16);
        p.drawArc(QRectF(0.5, 0.5, 15, 15), -45 * 16, 90 * 16);
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 135 * 16, 90 * 16);
        p.drawArc(QRectF(0.5, 0.5, 15, 15), 135 * 16, 90 * 16);
    });
}

QIcon insertRow()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 1.2));
        p.drawRect(QRectF(1.5, 9.5, 13, 4));
        p.setPen(pen(kGreen, 2));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
        p.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
    });
}

QIcon deleteRow()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 1.2));
        p.drawRect(QRectF(1.5, 9.5, 13, 4));
        p.setPen(pen(kRed, 2));
        p.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
    });
}

QIcon refresh()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kAmber, 1.8));
        // The 280-degree arc leaves an 80-degree opening on the right, where the polyline adds an
        // arrowhead at the arc's start.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
        p.drawPolyline(QPolygonF({QPointF(13.5, 2.5), QPointF(13, 6.5), QPointF(9.5, 5.5)}));
    });
}

QIcon history()
{
    return drawn([](QPainter &p) {
        p.setPen(pen(kBlue, 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(pen(kGrey, 1.6));
        p.drawPolyline(QPolygonF({QPointF(8, 4), QPointF(8, 8), QPointF(11, 10)}));
    });
}

// A sheet with an arrow into it (import) or out of it (export).
static QIcon sheetArrow(bool into)
{
    return drawn([into](QPainter &p) {
        p.setPen(pen(kBlue, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 5.5, 9, 9));
        p.setPen(pen(kGreen, 1.8));
        // When into is true, the arrow's head lies at its lower end inside the sheet; otherwise it
        // lies at the upper right, away from the sheet.
        if (into) {
            p.drawLine(QPointF(14.5, 1.5), QPointF(7, 9));
            p.drawPolyline(QPolygonF({QPointF(7, 5), QPointF(7, 9), QPointF(11, 9)}));
        } else {
            p.drawLine(QPointF(6, 10), QPointF(14, 2));
            p.drawPolyline(QPolygonF({QPointF(10, 2), QPointF(14, 2), QPointF(14, 6)}));
        }
    });
}

QIcon importTable()
{
    return sheetArrow(true);
}

QIcon exportTable()
{
    return sheetArrow(false);
}

QIcon findIssues()
{
    return drawn([](QPainter &p) {
        // Unlike the other glyphs, this pen sets only a round cap and keeps the default join.
        p.setPen(QPen(kAmber, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    });
}

QIcon eye()
{
    // This glyph is painted directly at 16 pixels, without the 32-pixel canvas and 2× scale used
    // by drawn().
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(90, 84, 60);
    p.setPen(QPen(ink, 1.3));
    QPainterPath outline;
    outline.moveTo(1.5, 8);
    // Two quadratic curves between (1.5, 8) and (14.5, 8), bulging up and then down, form a
    // lens-shaped outline.
    outline.quadTo(8, 1.5, 14.5, 8);
    outline.quadTo(8, 14.5, 1.5, 8);
    p.drawPath(outline);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    return QIcon(pm);
}

} // namespace Glyphs
