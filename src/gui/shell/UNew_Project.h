#pragma once
// Creates a new, empty configuration and makes it active.

#include "DialogFrame.h"

#include <QLineEdit>

class TLbButton;
struct Workspace;

class TFNew_Project : public TDialogFrame
{
    Q_OBJECT
public:
    // On OK the new configuration becomes the active one of `workspace`.
    explicit TFNew_Project(Workspace &workspace, QWidget *parent = nullptr);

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
    Workspace &m_workspace;
};
