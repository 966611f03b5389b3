#pragma once
// Placeholder until this window is built.
#include "DialogFrame.h"

class TFAbout : public TDialogFrame
{
public:
    explicit TFAbout(QWidget *parent = nullptr)
        : TDialogFrame(parent)
    {
        setClientSize(406, 148, true);
    }
};
