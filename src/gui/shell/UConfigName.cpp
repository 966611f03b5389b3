/*
 * Builds a small modal name dialog whose OK runs a caller-supplied action on the typed name. run()
 * sets the texts, presets the name and stores the action, then blocks in exec until OK succeeds or
 * the user cancels.
 */
#include "UConfigName.h"

#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

TFConfigName::TFConfigName(QWidget *parent)
    : TDialogFrame(parent)
{
    setObjectName(QStringLiteral("FConfigName"));
    L_SW_Code->setText(SoftwareCode);
    setClientSize(331, 162, true);

    Label1 = new QLabel(P_Content);
    Label1->move(16, 6);
    E_Name = new QLineEdit(P_Content);
    E_Name->setObjectName(QStringLiteral("E_Name"));
    E_Name->setGeometry(16, 24, 297, 24);
    // Enter in the field goes through the same check as OK.
    connect(E_Name, &QLineEdit::returnPressed, this, &TFConfigName::Btn_OKClick);

    Btn_OK = addBandButton(Str(28), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(Str(29), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFConfigName::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFConfigName::run(const QString &title, const QString &label, const QString &name, const Action &action)
{
    setWindowTitle(title);
    L_SW_Desc->setText(title);
    Label1->setText(label);
    Label1->adjustSize();
    Btn_OK->setText(Str(28));
    Btn_Cancel->setText(Str(29));
    // Refits the client area to the label's new size, keeping the current size as the base.
    setClientSize(width(), height(), true);
    E_Name->setText(name);
    E_Name->selectAll();
    E_Name->setFocus();
    // Stored before exec so that Btn_OKClick, called while the dialog runs, uses this call's
    // action.
    m_action = action;
    return exec() == QDialog::Accepted;
}

void TFConfigName::Btn_OKClick()
{
    // With no action set, any name, even an empty one, is accepted.
    const QString message = m_action ? m_action(E_Name->text()) : QString();
    if (!message.isEmpty()) {
        showErrorMessage(this, message);
        // The refused name stays, chosen, so that typing replaces it.
        E_Name->setFocus();
        E_Name->selectAll();
        return;
    }
    accept();
}
