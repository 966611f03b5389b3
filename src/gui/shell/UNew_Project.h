#pragma once
// Creates a new, empty configuration and makes it active.

#include "DialogFrame.h"

#include <QLineEdit>

class TLbButton;

class TFNew_Project : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFNew_Project(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

    void Set_Lang();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

// Whether a typed configuration name may become a folder under "PROJECTS":
// no path separator, not "." or "..", nothing a Windows folder name cannot hold.
bool isAcceptableConfigName(const QString &name);
