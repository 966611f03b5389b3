#pragma once
// Push button with an optional glyph and caption that lights up under the mouse
// and darkens while pressed.

#include <QColor>
#include <QIcon>
#include <QPushButton>

class TLbButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TLbButton(QWidget *parent = nullptr);
    TLbButton(const QString &caption, QWidget *parent = nullptr);

    // Glyph drawn left of the caption (or alone when there is no caption).
    void setGlyph(const QIcon &glyph);
    // Draws the glyph right of the caption (a "Next" arrow, say) instead of left of it.
    void setGlyphOnRight(bool onRight);
    bool glyphOnRight() const { return m_glyphOnRight; }

    QColor normalColor() const { return m_normal; }
    QColor hoverColor() const { return m_hover; }
    QColor pressedColor() const { return m_pressed; }
    // The colour the button is currently drawn with.
    QColor currentColor() const;

    // Room for the glyph and the whole caption, so that a layout never cuts it short.
    QSize sizeHint() const override;

protected:
    // Enter and Return press a focused button, as Space does: the steps and dialogs are walked
    // with the keyboard, and these buttons are never a dialog's default.
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    bool m_glyphOnRight = false;
    QColor m_normal {236, 234, 220};
    QColor m_hover {255, 236, 170};
    QColor m_pressed {230, 200, 110};
};

// Simple glyphs drawn in code, so the program needs no picture files.
namespace Glyphs {
QIcon ok();
QIcon cancel();
QIcon newDocument();
QIcon open();
QIcon settings();
QIcon info();
QIcon close();
QIcon table();
QIcon functions();
QIcon upload();
QIcon next();
QIcon previous();
QIcon ping();
QIcon insertRow();
QIcon deleteRow();
QIcon refresh();
QIcon history();
// The translate table's tools: import (an arrow into a sheet), export (an arrow out of it),
// check (a magnifier).
QIcon importTable();
QIcon exportTable();
QIcon findIssues();
// Shows a hidden password: an eye, 16 x 16.
QIcon eye();
}
