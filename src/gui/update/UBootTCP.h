#pragma once
// The network update dialog: asks for the device's address, checks with ICMP
// echo that a device answers there, lets the user choose what to write and read
// back, and sends through the send service (the network updater's parameter document,
// then the updater).

#include "DialogFrame.h"
#include "UpdateOptionsPage.h"
#include "IcmpEcho.h"
#include "SendService.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

class TLbButton;
class UpdaterLauncher;
struct Workspace;

// The options page's controls (L_Options, CB_Firmware ... Btn_Update) come from UpdateOptionsControls.
class TFBootTCP : public TDialogFrame, public UpdateOptionsControls
{
    Q_OBJECT
public:
    // Reads the folders and the remembered address of `workspace`, stores the checked
    // address there, and has `launcher` start the updater.
    TFBootTCP(Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent = nullptr);

    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *L_Ping = nullptr;
    TLbButton *Btn_Ping = nullptr;
    QLabel *LPing = nullptr;

    // Outcome of the latest echo request: 0 none yet, 1 answered with data, 2 not.
    int ping_ = 0;
    // The latest connection check found the device.
    bool Esegui_Ping = false;

    // The bank files just built, set by the main window before showing: their variant
    // decides the form of the updater's document, and their lock is kept until the
    // updater has ended.
    std::optional<BuiltBanks> Banks;

    // Echo client of the check; null: the system's ICMP client. Tests inject their own.
    Pinger *Ping = nullptr;
    ConnectionCheckTiming PingTiming;

    void Set_Lang();
    void FormShow();
    void LbButton1Click();   // Btn_Ping: the connection check
    void PingReply(const EchoResult &reply);
    void LbButton2Click();   // Btn_Next: on to page 2, checking the address first when no check found it
    void LbButton4Click();   // Btn_Update: the send

    bool checkRunning() const { return m_check->isRunning(); }
    // The host the check gets: the four fields joined by ".".
    QString typedAddress() const;
    // The address the last successful check found a device at, in canonical form (the one
    // the updater gets); empty when no check found one or a field changed since.
    const QString &checkedAddress() const { return m_checkedAddress; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Page 1: the device; page 2: what to send.
    void showPage(int page);

private:
    void showCheckResult(const ConnectionCheckResult &result);
    void addressEdited();
    SendRequest sendRequest() const;
    Workspace &m_workspace;
    UpdaterLauncher &m_launcher;
    ConnectionCheck *m_check = nullptr;
    int m_page = 1;
    QString m_checkingAddress;   // the address of the check under way
    QString m_checkedAddress;
    bool m_nextAfterCheck = false;   // Next started the check under way and goes on when it finds the device
};
