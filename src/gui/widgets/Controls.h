#pragma once
// Small helpers for controls placed at fixed positions.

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
