#pragma once
// The common frame of every dialog: a title band 69 px high with the software
// code in large grey type (L_SW_Code) and the dialog's description in bold grey
// (L_SW_Desc), a content area, and a button band 40 px high along the bottom.
// Background RGB(248, 247, 237).

#include <QDialog>
#include <QLabel>
#include <QWidget>

class TLbButton;

class TDialogFrame : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogFrame(QWidget *parent = nullptr);

    static constexpr int kTitleBandHeight = 69;
    static constexpr int kButtonBandHeight = 40;
    static QColor backgroundColor() { return QColor(248, 247, 237); }

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QWidget *P_Title = nullptr;    // title band
    QWidget *P_Content = nullptr;  // between the bands; children placed at absolute positions
    QWidget *P_Buttons = nullptr;  // button band

    // Sets the client area size (bands included) and fixes it when `fixed`.
    void setClientSize(int width, int height, bool fixed);

    // A button in the button band. The band's buttons stand left to right in the order
    // they were added, flush with the band's right edge, each as wide as its caption needs.
    TLbButton *addBandButton(const QString &caption, const QIcon &glyph);

    // Size of the band buttons (at least `minWidth` wide, wider for a longer caption)
    // and the gap left at the band's right edge. Defaults: 90, 26, 8.
    void setBandButtonMetrics(int minWidth, int height, int rightMargin);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Places the bands and their buttons again (after a caption changed, say).
    void layoutBands();

private:
    void fitWidthToTexts();
    QList<TLbButton *> m_bandButtons;
    int m_baseWidth = 0;
    bool m_fixedSize = false;
    int m_bandButtonMinWidth = 90;
    int m_bandButtonHeight = 26;
    int m_bandRightMargin = 8;
};
