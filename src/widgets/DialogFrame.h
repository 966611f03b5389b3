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

    // A button in the button band, right-aligned in call order (first call = rightmost
    // is NOT implied: buttons are laid out left to right in call order, flush right).
    TLbButton *addBandButton(const QString &caption, const QIcon &glyph);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutBands();
    QList<TLbButton *> m_bandButtons;
};
