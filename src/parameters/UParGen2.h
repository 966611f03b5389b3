/*
 * A dialog in the common frame, fixed at 400 by 200, whose description label reads "Set
 * Communication" once constructed.
 */
#pragma once
// Placeholder until this window is built.
#include "DialogFrame.h"
#include "ULanguage.h"

class TFParGen2 : public TDialogFrame
{
public:
    explicit TFParGen2(QWidget *parent = nullptr)
        : TDialogFrame(parent)
    {
        setClientSize(400, 200, true);
        Set_Lang();
    }
    void Set_Lang() { L_SW_Desc->setText(QStringLiteral("Set Communication")); }
};
