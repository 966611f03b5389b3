/*
 * Gives each of the three windows a string number that supplies both its title and its description
 * line, applied at construction and again by Set_Lang after a change of language.
 */
#include "OtherModelWindows.h"

#include "ULanguage.h"

TFOtherModelWindow::TFOtherModelWindow(int titleString, QWidget *parent)
    : TDialogFrame(parent)
    , m_titleString(titleString)
{
    setClientSize(400, 200, true);
    Set_Lang();
}

void TFOtherModelWindow::Set_Lang()
{
    setWindowTitle(Str(m_titleString));
    L_SW_Desc->setText(Str(m_titleString));
}

TFParGen::TFParGen(QWidget *parent)
    : TFOtherModelWindow(20, parent)
{
}

TFTranslateTable_896::TFTranslateTable_896(QWidget *parent)
    : TFOtherModelWindow(185, parent)
{
}

TFRouting_Slave_Address::TFRouting_Slave_Address(QWidget *parent)
    : TFOtherModelWindow(206, parent)
{
}
