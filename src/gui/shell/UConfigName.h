#pragma once
// Asks for a configuration name, as New does: one edit field, OK and Cancel. OK hands the name exactly as
// typed to the caller's action; when that refuses (a message), the message is shown and the dialog stays
// open with the typed name.

#include "DialogFrame.h"

#include <QLineEdit>

#include <functional>

class TLbButton;

class TFConfigName : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFConfigName(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *E_Name = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

    // Empty message: done, the dialog closes with OK.
    using Action = std::function<QString(const QString &name)>;

    // Shows the dialog modally with `title` (window and description), `label` and `name` preset and
    // selected; true when `action` succeeded.
    bool run(const QString &title, const QString &label, const QString &name, const Action &action);

    void Btn_OKClick();

private:
    Action m_action;
};
