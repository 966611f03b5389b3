#pragma once
// The About box: fixed texts, the logo and the maker's web address.

#include "DialogFrame.h"

#include <QLabel>

class TLbButton;

class TFAbout : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;       // logo
    TLbButton *LbButton1 = nullptr; // OK
    QLabel *Label1 = nullptr;       // "Software Quiltor "
    QLabel *Label2 = nullptr;       // description
    QLabel *Label3 = nullptr;       // "Software Code : "
    QLabel *L_Code = nullptr;
    QLabel *Label5 = nullptr;       // "Version :"
    QLabel *L_Version = nullptr;
    QLabel *Label6 = nullptr;       // "Document Code :"
    QLabel *L_Doc = nullptr;
    QLabel *Label4 = nullptr;       // the web address

    void Label4Click();
    // The captions from the string table (the product's name and codes are not table texts).
    void Set_Lang();

    // The logo, drawn in code.
    static QPixmap logo();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
};
