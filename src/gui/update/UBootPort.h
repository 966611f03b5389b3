#pragma once
// The serial and the USB update dialogs: one implementation, told apart by their
// texts and the updater program they start.

#include "DialogFrame.h"
#include "UpdateOptionsPage.h"
#include "SendService.h"
#include "SerialUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <optional>

class TLbButton;
class UpdaterLauncher;
struct Workspace;

// String-table indices and updater program of one of the two dialogs.
struct BootPortTexts
{
    int title;
    int description;
    int steps[5];
    int comListHint;
    int options;
    int firmware;
    int readFirmware;
    int configuration;
    int readConfiguration;
    int cancel;
    int next;
    int update;
    int noPortError;
    const char *updater;
    SendWay way;
};

// The options page's controls (L_Options, CB_Firmware ... Btn_Update) come from UpdateOptionsControls.
class TFBootPort : public TDialogFrame, public UpdateOptionsControls
{
    Q_OBJECT
public:
    // Names the firmware and bank files of `workspace` to the updater, which `launcher` starts.
    TFBootPort(const Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent, const BootPortTexts &texts);

    QLabel *L_Steps[5] = {};
    QComboBox *CB_Com = nullptr;
    TLbButton *Btn_COM_List = nullptr;

    // The bank files just built, set by the main window before showing; their lock is
    // kept until the updater has ended.
    std::optional<BuiltBanks> Banks;

    // Where the port list comes from; tests inject their own.
    std::function<QList<SerialPortEntry>()> PortLister = [] { return EnumPorts(); };

    void Set_Lang();
    void FormShow();
    void update_ComPort();
    void Btn_COM_ListClick() { update_ComPort(); }
    void Btn_NextClick();
    void Btn_UpdateClick();

    SerialUpdateOptions options() const;
    QString updaterPath() const;
    // The selected port's device path ("\\.\COM3", "/dev/ttyUSB0").
    QString selectedPortPath() const;

protected:
    void showEvent(QShowEvent *event) override;

public:
    // Page 1: the device; page 2: what to send.
    void showPage(int page);

private:
    BootPortTexts m_texts;
    int m_page = 1;
    const Workspace &m_workspace;
    UpdaterLauncher &m_launcher;
};
