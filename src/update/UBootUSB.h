/*
 * A dialog in the common frame, fixed at 400 by 200, whose description label reads "Update via
 * USB" once constructed.
 */
#pragma once
// Placeholder until this window is built.
#include "DialogFrame.h"
#include "ULanguage.h"

class TFBootUSB : public TDialogFrame
{
public:
    explicit TFBootUSB(QWidget *parent = nullptr)
        : TDialogFrame(parent)
    {
        setClientSize(400, 200, true);
        Set_Lang();
    }
    void Set_Lang() { L_SW_Desc->setText(QStringLiteral("Update via USB")); }
};
