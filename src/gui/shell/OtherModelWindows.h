#pragma once
// Windows kept for other models of the family. No command of this product opens
// them; they exist so that a change of language reaches them like every other window.

#include "DialogFrame.h"

class TFOtherModelWindow : public TDialogFrame
{
    Q_OBJECT
public:
    TFOtherModelWindow(int titleString, QWidget *parent);
    void Set_Lang();

private:
    int m_titleString;
};

class TFParGen : public TFOtherModelWindow
{
    Q_OBJECT
public:
    explicit TFParGen(QWidget *parent = nullptr);
};

class TFTranslateTable_896 : public TFOtherModelWindow
{
    Q_OBJECT
public:
    explicit TFTranslateTable_896(QWidget *parent = nullptr);
};

class TFRouting_Slave_Address : public TFOtherModelWindow
{
    Q_OBJECT
public:
    explicit TFRouting_Slave_Address(QWidget *parent = nullptr);
};
