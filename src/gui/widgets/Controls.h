#pragma once
// Small helpers for controls placed at fixed positions.

#include <QColor>
#include <QFrame>
#include <QLabel>

class QWidget;

// A label at (x, y) in `parent`, bold when asked.
QLabel *makeLabel(QWidget *parent, int x, int y, bool bold = false);

// Plain text that looks and acts like a web link: blue, underlined, a pointing hand, and
// clicked() on a left click. Cheaper to lay out than a rich-text link, which needs a whole
// text document for one line.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A rectangle filled with one colour and, when `border` is valid, outlined in another one pixel
// wide, inside its edges. Painted directly: a style sheet for it made the first window wait for
// Qt's style sheet machinery.
class TBox : public QFrame
{
public:
    TBox(const QColor &fill, const QColor &border, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};
