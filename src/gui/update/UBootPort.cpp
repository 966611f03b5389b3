/*
 * Runs the two-page update wizard shared by the serial and USB dialogs. Page 1 picks a port from
 * PortLister, page 2 picks what to send, and Update builds a SendRequest and hands it to the
 * launcher. BootPortTexts supplies every per-dialog string index, the updater program name and the
 * send way. Set_Lang writes those texts and then redraws whichever page m_page holds. Each showing
 * of the dialog lists the ports again and returns to page 1, and the launcher's callback shows the
 * report and closes the dialog on success.
 */
#include "UBootPort.h"

#include "MessageBoxes.h"
#include "SendOutcomeBox.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UpdateOptionsPage.h"
#include "UpdaterLauncher.h"


TFBootPort::TFBootPort(const Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent,
                       const BootPortTexts &texts)
    : TDialogFrame(parent)
    , m_texts(texts)
    , m_workspace(workspace)
    , m_launcher(launcher)
{
    // FormCreate
    L_SW_Code->setText(SoftwareCode);
    // The 233 height is the same value that showPage passes to showUpdateBand.
    setClientSize(350, 233, true);
    P_Content->setFont(updateDialogFont());

    // Positions are client coordinates less the 69 px of the title band.
    const QPoint stepPlaces[5] = {{16, 75}, {36, 93}, {36, 112}, {36, 131}, {36, 176}};
    for (int i = 0; i < 5; ++i) {
        L_Steps[i] = new QLabel(P_Content);
        L_Steps[i]->setObjectName(QStringLiteral("L_Steps%1").arg(i + 1));
        // The first step label, placed at (16, 75), lands at (16, 6) inside P_Content because 75 -
        // 69 = 6.
        L_Steps[i]->move(stepPlaces[i].x(), stepPlaces[i].y() - kTitleBandHeight);
    }
    QFont boldFont = updateDialogFont();
    boldFont.setBold(true);
    // Only the first of the five step labels is bold.
    L_Steps[0]->setFont(boldFont);
    CB_Com = new QComboBox(P_Content);
    CB_Com->setObjectName(QStringLiteral("CB_Com"));
    CB_Com->setEditable(false);
    CB_Com->setGeometry(54, 151 - kTitleBandHeight, 145, 22);
    Btn_COM_List = new TLbButton(P_Content);
    Btn_COM_List->setObjectName(QStringLiteral("Btn_COM_List"));
    Btn_COM_List->setGlyph(Glyphs::refresh());
    Btn_COM_List->setGeometry(209, 148 - kTitleBandHeight, 28, 28);
    connect(Btn_COM_List, &QPushButton::clicked, this, &TFBootPort::Btn_COM_ListClick);

    // Copies the controls built by createUpdateOptionsPage into the UpdateOptionsControls base,
    // which sets L_Options, CB_Firmware through Btn_Update. The connects below and Set_Lang
    // dereference them, so this line must come first.
    static_cast<UpdateOptionsControls &>(*this) = createUpdateOptionsPage(this);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Back, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootPort::Btn_NextClick);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootPort::Btn_UpdateClick);

    // Set_Lang needs every label and the options page already built, because it writes text into
    // each of them and resizes them.
    Set_Lang();
    showPage(1);
}

void TFBootPort::Set_Lang()
{
    setWindowTitle(Str(m_texts.title));
    L_SW_Desc->setText(Str(m_texts.description));
    for (int i = 0; i < 5; ++i) {
        L_Steps[i]->setText(Str(m_texts.steps[i]));
        // Resizes the label to its translated text so that a longer language is not cut off.
        L_Steps[i]->adjustSize();
    }
    Btn_COM_List->setToolTip(Str(m_texts.comListHint));
    L_Options->setText(Str(m_texts.options));
    L_Options->adjustSize();
    CB_Firmware->setText(Str(m_texts.firmware));
    CB_Read_Firm->setText(Str(m_texts.readFirmware));
    CB_Conf->setText(Str(m_texts.configuration));
    CB_Read_Conf->setText(Str(m_texts.readConfiguration));
    for (QCheckBox *cb : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        cb->adjustSize();
    Btn_Cancel->setText(Str(m_texts.cancel));
    Btn_Back->setText(Str(StringId::Back));
    Btn_Next->setText(Str(m_texts.next));
    Btn_Update->setText(Str(m_texts.update));
    const QFontMetrics fm(Btn_Update->font());
    // The button is as wide as its text plus 46 px: text 60 px wide gives a 106 px button.
    Btn_Update->setGeometry(16, 7, fm.horizontalAdvance(Btn_Update->text()) + 46, 26);
    // Redraws the page already shown, so that a language change keeps the user where they were.
    showPage(m_page);
}

void TFBootPort::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    FormShow();
}

void TFBootPort::showPage(int page)
{
    // Stored so that Set_Lang can redraw the same page later.
    m_page = page;
    const bool first = page == 1;
    // Page 1 shows the steps, the port list and its refresh button; page 2 shows only the options.
    for (QWidget *w : L_Steps)
        w->setVisible(first);
    for (QWidget *w : std::initializer_list<QWidget *> {CB_Com, Btn_COM_List})
        w->setVisible(first);
    for (QWidget *w : std::initializer_list<QWidget *> {L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        w->setVisible(!first);
    showUpdateBand(this, *this, page, 233);
}

void TFBootPort::FormShow()
{
    // The port list is refilled on every showing, so ports plugged in since the last showing
    // appear.
    update_ComPort();
    showPage(1);
}

void TFBootPort::update_ComPort()
{
    CB_Com->clear();
    for (const SerialPortEntry &port : PortLister())
        CB_Com->addItem(port.name, port.path);
    // Selects the first port, or nothing (-1) when no ports are found; Btn_NextClick then refuses
    // to go on.
    CB_Com->setCurrentIndex(CB_Com->count() > 0 ? 0 : -1);
}

void TFBootPort::Btn_NextClick()
{
    // With an empty list the current text is empty, so Next shows the no-port error and stays on
    // page 1.
    if (CB_Com->currentText().isEmpty()) {
        showErrorMessage(this, Str(m_texts.noPortError));
        return;
    }
    showPage(2);
}

SerialUpdateOptions TFBootPort::options() const
{
    // The order must match the fields of SerialUpdateOptions: firmware, readFirmware,
    // configuration, readConfiguration.
    return {CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(), CB_Read_Conf->isChecked()};
}

QString TFBootPort::updaterPath() const
{
    return joinPath(m_workspace.ProgramFolder, QString::fromLatin1(m_texts.updater));
}

QString TFBootPort::selectedPortPath() const
{
    const QString path = CB_Com->currentData().toString();
    // A port entry whose data is empty gets its shown name prefixed: the text "COM3" gives
    // "\\.\COM3".
    return path.isEmpty() ? QStringLiteral("\\\\.\\") + CB_Com->currentText() : path;
}

void TFBootPort::Btn_UpdateClick()
{
    SendRequest request;
    request.way = m_texts.way;
    request.origin = QStringLiteral("windows");
    request.programFolder = m_workspace.ProgramFolder;
    request.masterFolder = m_workspace.MasterFolder;
    request.configFolder = m_workspace.ConfigFolder;
    const SerialUpdateOptions o = options();
    request.firmware = o.firmware;
    request.readFirmware = o.readFirmware;
    request.configuration = o.configuration;
    request.readConfiguration = o.readConfiguration;
    request.port = selectedPortPath();
    request.updater = updaterPath();
    // Banks goes with the request; per the header, its lock is held until the updater has ended.
    request.banks = Banks;
    // As in the network wizard: a send that succeeded closes the wizard once its outcome is read.
    const Status started = m_launcher.Start_Program(request, [this](const SendReport &report) {
        showSendOutcome(this, report);
        // Accepts only while the dialog is still showing, so a report that arrives after the
        // dialog closed does not accept it again.
        if (report.outcome == SendOutcome::Succeeded && isVisible())
            accept();
    });
    // A failed start with an empty message shows nothing here.
    if (!started && !started.message().isEmpty())
        showErrorMessage(this, started.message());
}
