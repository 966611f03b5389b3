#include "UpdateOptionsPage.h"

#include "DialogFrame.h"
#include "PictureButton.h"

#include <QCheckBox>
#include <QLabel>

QFont updateDialogFont()
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    return f;
}

UpdateOptionsControls createUpdateOptionsPage(TDialogFrame *frame)
{
    // Positions are client coordinates less the 69 px of the title band.
    constexpr int band = TDialogFrame::kTitleBandHeight;
    UpdateOptionsControls c;
    QFont boldFont = updateDialogFont();
    boldFont.setBold(true);
    c.L_Options = new QLabel(frame->P_Content);
    c.L_Options->setFont(boldFont);
    c.L_Options->move(16, 75 - band);
    c.CB_Firmware = new QCheckBox(frame->P_Content);
    c.CB_Firmware->move(36, 96 - band);
    c.CB_Read_Firm = new QCheckBox(frame->P_Content);
    c.CB_Read_Firm->move(56, 119 - band);
    c.CB_Conf = new QCheckBox(frame->P_Content);
    c.CB_Conf->move(36, 142 - band);
    c.CB_Read_Conf = new QCheckBox(frame->P_Content);
    c.CB_Read_Conf->move(56, 165 - band);
    for (QCheckBox *cb : {c.CB_Firmware, c.CB_Read_Firm, c.CB_Conf, c.CB_Read_Conf})
        cb->setChecked(true);
    // Reading the firmware back only means something when firmware is sent; the tick is kept.
    QCheckBox *readFirmware = c.CB_Read_Firm;
    QObject::connect(c.CB_Firmware, &QCheckBox::toggled, readFirmware,
                     [readFirmware](bool firmware) { readFirmware->setEnabled(firmware); });

    c.Btn_Back = frame->addBandButton(QString(), Glyphs::previous());
    c.Btn_Back->setObjectName(QStringLiteral("Btn_Back"));
    c.Btn_Cancel = frame->addBandButton(QString(), Glyphs::cancel());
    c.Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    c.Btn_Next = frame->addBandButton(QString(), Glyphs::next());
    c.Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    c.Btn_Next->setGlyphOnRight(true);
    // Not a band button: it takes the place of Cancel at the left of the band.
    c.Btn_Update = new TLbButton(frame->P_Buttons);
    c.Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    c.Btn_Update->setGlyph(Glyphs::upload());
    return c;
}

void showUpdateBand(TDialogFrame *frame, const UpdateOptionsControls &c, int page, int height)
{
    const bool first = page == 1;
    c.Btn_Next->setVisible(first);
    c.Btn_Back->setVisible(!first);
    c.Btn_Update->setVisible(!first);
    c.Btn_Cancel->setVisible(true);
    // Update at the left, Back and Cancel at the right: the same width on both pages.
    auto bandWidth = [](TLbButton *b) {
        const QFontMetrics fm(b->font());
        const int glyph = b->icon().isNull() ? 0 : b->iconSize().width() + 6;
        return qMax(90, glyph + fm.horizontalAdvance(b->text()) + 20);
    };
    const int needed = c.Btn_Update->x() + c.Btn_Update->width() + 16 + bandWidth(c.Btn_Back) + 8
                     + bandWidth(c.Btn_Cancel) + 8;
    frame->setClientSize(qMax(350, needed), height, true);
}
