/*
 * Builds the three-band dialog frame: a title band with the software code and description, a
 * content panel, and a button band whose buttons line up from the right. layoutBands recomputes
 * all of this geometry on each resize, show, title change, added button and change of button
 * metrics. It then calls fitWidthToTexts, which widens the dialog when the title or the
 * description needs more room than the width given to setClientSize.
 */
#include "DialogFrame.h"

#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"

#include <QPalette>
#include <QResizeEvent>

TDialogFrame::TDialogFrame(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, backgroundColor());
    setPalette(pal);

    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    P_Content = new QWidget(this);
    P_Content->setObjectName(QStringLiteral("P_Content"));
    P_Buttons = new QWidget(this);
    P_Buttons->setObjectName(QStringLiteral("P_Buttons"));

    L_SW_Code = new QLabel(SoftwareCode, P_Title);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont codeFont = L_SW_Code->font();
    codeFont.setPointSize(20);
    codeFont.setBold(true);
    L_SW_Code->setFont(codeFont);
    L_SW_Code->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    L_SW_Code->move(16, 6);
    L_SW_Code->adjustSize();

    L_SW_Desc = new QLabel(P_Title);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont descFont = L_SW_Desc->font();
    descFont.setBold(true);
    L_SW_Desc->setFont(descFont);
    L_SW_Desc->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    L_SW_Desc->move(16, 44);

    // A thin rule under the title band and above the button band.
    P_Title->setStyleSheet(QStringLiteral("#P_Title { border-bottom: 1px solid rgb(210,206,185); }"));
    P_Buttons->setStyleSheet(QStringLiteral("#P_Buttons { border-top: 1px solid rgb(210,206,185); }"));
    P_Title->setAttribute(Qt::WA_StyledBackground);
    P_Buttons->setAttribute(Qt::WA_StyledBackground);
}

void TDialogFrame::setClientSize(int width, int height, bool fixed)
{
    // The first size given is the dialog's own; a later call with the current width re-applies it,
    // one with another width (a dialog whose buttons change per page) gives a new own width.
    if (m_baseWidth == 0 || width != this->width())
        m_baseWidth = width;
    // m_fixedSize decides whether fitWidthToTexts widens the dialog by fixing a new width or by
    // simply resizing it.
    m_fixedSize = fixed;
    if (fixed)
        setFixedSize(width, height);
    else
        resize(width, height);
    layoutBands();
}

TLbButton *TDialogFrame::addBandButton(const QString &caption, const QIcon &glyph)
{
    auto *b = new TLbButton(caption, P_Buttons);
    b->setGlyph(glyph);
    // layoutBands places the last button added at the far right.
    m_bandButtons.append(b);
    layoutBands();
    return b;
}

void TDialogFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutBands();
}

void TDialogFrame::showEvent(QShowEvent *event)
{
    // Laid out before the base show, so the first frame already has its bands in place.
    layoutBands();
    QDialog::showEvent(event);
}

void TDialogFrame::layoutBands()
{
    const int w = width();
    const int h = height();
    P_Title->setGeometry(0, 0, w, kTitleBandHeight);
    P_Buttons->setGeometry(0, h - kButtonBandHeight, w, kButtonBandHeight);
    P_Content->setGeometry(0, kTitleBandHeight, w, qMax(0, h - kTitleBandHeight - kButtonBandHeight));
    L_SW_Desc->adjustSize();
    L_SW_Code->adjustSize();
    // Band buttons keep to the right edge, in the order they were added.
    const int y = (kButtonBandHeight - m_bandButtonHeight) / 2;
    // Walks the buttons from last to first, moving x left by each width plus 8 px. With a right
    // margin of 10 and widths 90 and 100 in a 350 px dialog, the last button spans 240 to 340 and
    // the one before it 142 to 232.
    int x = w - m_bandRightMargin;
    for (auto it = m_bandButtons.crbegin(); it != m_bandButtons.crend(); ++it) {
        TLbButton *b = *it;
        // Buttons hidden with setVisible(false), such as Next on page 2, take no room, so the
        // others close up to the right.
        if (!b->isVisibleTo(this) && b->isHidden())
            continue;
        const QFontMetrics fm(b->font());
        const int glyph = b->icon().isNull() ? 0 : b->iconSize().width() + 6;
        // Glyph width plus 6, text plus 20, and at least the minimum width: the same sum that
        // bandWidth uses in showUpdateBand.
        const int bw = qMax(m_bandButtonMinWidth, glyph + fm.horizontalAdvance(b->text()) + 20);
        x -= bw;
        b->setGeometry(x, y, bw, m_bandButtonHeight);
        x -= 8;
    }
    fitWidthToTexts();
}

void TDialogFrame::fitWidthToTexts()
{
    // A translated title or description widens the dialog rather than being cut; back in a
    // language with shorter texts the dialog returns to its own width.
    if (m_baseWidth <= 0)
        return;
    // Starts from the width messageBoxTitleWidth gives for the window title.
    int need = messageBoxTitleWidth(windowTitle());
    if (!P_Title->isHidden())
        need = qMax(need, L_SW_Desc->x() + L_SW_Desc->width() + 16);
    if (m_fixedSize) {
        // Never narrower than the base width: a description needing 420 px in a 350 px dialog
        // fixes it at 420, and a later shorter text brings it back to 350.
        const int target = qMax(m_baseWidth, need);
        if (minimumWidth() != target || maximumWidth() != target)
            setFixedWidth(target);
    } else if (width() < need) {
        resize(need, height());
    }
}

void TDialogFrame::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A retranslated title may need a different width.
    if (event->type() == QEvent::WindowTitleChange)
        layoutBands();
}

void TDialogFrame::setBandButtonMetrics(int minWidth, int height, int rightMargin)
{
    m_bandButtonMinWidth = minWidth;
    m_bandButtonHeight = height;
    m_bandRightMargin = rightMargin;
    layoutBands();
}
