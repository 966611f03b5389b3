/*
 * A dialog in the common frame, fixed at 400 by 200, whose description label reads "Update via
 * UDP" once constructed.
 */
#pragma once
// Placeholder until this window is built.
#include "DialogFrame.h"
#include "ULanguage.h"

class TFBootTCP : public TDialogFrame
{
public:
    explicit TFBootTCP(QWidget *parent = nullptr)
        : TDialogFrame(parent)
    {
        setClientSize(400, 200, true);
        Set_Lang();
    }
    void Set_Lang() { L_SW_Desc->setText(QStringLiteral("Update via UDP")); }
};
