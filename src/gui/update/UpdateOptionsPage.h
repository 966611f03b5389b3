#pragma once
// The second page that the network, serial and USB update dialogs share: the four
// option boxes (all ticked at first), Cancel and Next in the button band, and the
// Update button that takes Cancel's place at the left of the band.

#include <QFont>

class QCheckBox;
class QLabel;
class TDialogFrame;
class TLbButton;

struct UpdateOptionsControls
{
    QLabel *L_Options = nullptr;
    QCheckBox *CB_Firmware = nullptr;
    QCheckBox *CB_Read_Firm = nullptr;
    QCheckBox *CB_Conf = nullptr;
    QCheckBox *CB_Read_Conf = nullptr;
    TLbButton *Btn_Cancel = nullptr;
    TLbButton *Btn_Next = nullptr;
    TLbButton *Btn_Update = nullptr;
};

// The font of the update dialogs' content.
QFont updateDialogFont();

// Creates the controls of the options page in `frame` at their places.
UpdateOptionsControls createUpdateOptionsPage(TDialogFrame *frame);
