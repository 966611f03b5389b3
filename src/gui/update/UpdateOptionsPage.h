#pragma once
// The second page that the network, serial and USB update dialogs share: the four
// option boxes (all ticked at first), Cancel and Next in the button band (Back and
// Cancel on the second page), and the Update button at the left of the band.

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
    TLbButton *Btn_Back = nullptr;     // second page: back to the first
    TLbButton *Btn_Cancel = nullptr;
    TLbButton *Btn_Next = nullptr;
    TLbButton *Btn_Update = nullptr;
};

// The font of the update dialogs' content.
QFont updateDialogFont();

// Creates the controls of the options page in `frame` at their places.
UpdateOptionsControls createUpdateOptionsPage(TDialogFrame *frame);

// Shows the controls of page 1 or 2 of the band (Cancel and Next, or Update, Back and
// Cancel) and widens the dialog from its 350 pixels when page 2's band needs the room.
void showUpdateBand(TDialogFrame *frame, const UpdateOptionsControls &c, int page, int height);
