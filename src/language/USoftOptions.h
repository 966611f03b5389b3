/*
 * A dialog in the common frame, fixed at 400 by 200, whose description label reads "Software
 * Options" once constructed.
 */
#pragma once
// Placeholder until this window is built.
#include "DialogFrame.h"
#include "ULanguage.h"

class TFSoftOptions : public TDialogFrame
{
public:
    explicit TFSoftOptions(QWidget *parent = nullptr)
        : TDialogFrame(parent)
    {
        setClientSize(400, 200, true);
        Set_Lang();
    }
    void Set_Lang() { L_SW_Desc->setText(QStringLiteral("Software Options")); }
};
