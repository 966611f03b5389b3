#pragma once
// The communication parameter editor: six numbered collapsible sections in one
// scrolling column. Loads "ParGen.xml" on each showing, checks on OK and writes it.

#include "DialogFrame.h"
#include "ParGenChecks.h"
#include "ParGenDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class TCategoryPanel;
class TCategoryPanelGroup;
class TLbButton;
struct Workspace;

class TFParGen2 : public TDialogFrame
{
    Q_OBJECT
public:
    // Edits the parameter document of the active configuration of `workspace`.
    explicit TFParGen2(const Workspace &workspace, QWidget *parent = nullptr);
    ~TFParGen2() override;

    // Captions, hints and list entries from the string table: at creation and after a change of
    // language. The chosen list entries and every value stay as they are.
    void Set_Lang();

    // Load the document, forget the changes, re-lay. Runs on each showing.
    void FormShow();
    void Move_GroupBoxs();
    // Runs the checks; reports the first failure and returns false.
    bool Controllo_Dati();
    void Btn_OKClick();
    void Btn_CancelClick();
    // True when the wheel event was taken (the pointer was over the sections).
    bool FormMouseWheel(int wheelDelta, const QPoint &globalPos);

    // The values the controls hold / put values into the controls.
    ParameterSet values() const;
    void setValues(const ParameterSet &values);
    // The layout of the values the controls hold: what is shown, enabled and checked.
    ParameterLayout layoutState() const;
    // The control that holds element `id`; null for an element without one.
    QWidget *control(Par::Id id) const;
    // Tints the boxes holding a likely mistake that the checks let through, and adds
    // the reason to their hint. Never stands in the way of OK.
    void showWarningMarks();
    static QColor warningColor() { return QColor(255, 228, 150); }
    // The tint of a value that OK would refuse.
    static QColor refusedColor() { return QColor(255, 200, 190); }

    bool Is_Change = false;

    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;

    // The controls, under the names the system's documents give them; tests find them by
    // those object names.
    TCategoryPanelGroup *CPG = nullptr;
    TCategoryPanel *CP_Select_Device_New = nullptr;
    TCategoryPanel *CP_Ethernet_Connection = nullptr;
    TCategoryPanel *CP_Operation_Mode_893 = nullptr;
    TCategoryPanel *CP_Modbus_Master = nullptr;
    TCategoryPanel *CP_Modbus_TCP_Slave = nullptr;
    TCategoryPanel *CP_WiFi2 = nullptr;

    // 1. Select Device
    QLabel *L_Select_Device_New = nullptr;
    QComboBox *CB_Select_Device_New = nullptr;
    // 2. Ethernet Connection
    QLabel *L_EthConn_Device_Name = nullptr;
    QLineEdit *E_EthConn_Device_Name = nullptr;
    QCheckBox *CB_EthConn_En_DHCP_Cable = nullptr;
    QCheckBox *CB_EthConn_En_DHCP_WiFi = nullptr;
    QCheckBox *CB_EthConn_Enable_DNS = nullptr;
    QLabel *L_EthConn_Pri_DNS = nullptr;
    QLineEdit *E_EthConn_Pri_DNS_IP[4] = {};
    QLabel *L_EthConn_Sec_DNS = nullptr;
    QLineEdit *E_EthConn_Sec_DNS_IP[4] = {};
    // 3. Operation Mode
    QLabel *L_OperationMode_OperationMode = nullptr;
    QComboBox *CB_OperationMode_OperationMode = nullptr;
    // 4. Modbus Master
    QLabel *L_Modbus_Master_Serial = nullptr;
    QComboBox *CB_Modbus_Master_Serial = nullptr;
    QLabel *L_Modbus_Master_Baudrate = nullptr;
    QComboBox *CB_Modbus_Master_Baudrate = nullptr;
    QLabel *L_Modbus_Master_Parity = nullptr;
    QComboBox *CB_Modbus_Master_Parity = nullptr;
    QLabel *L_Modbus_Master_RS485StopBits = nullptr;
    QComboBox *CB_Modbus_Master_RS485StopBits = nullptr;
    QLabel *L_Modbus_Master_DataBits = nullptr;
    QComboBox *CB_Modbus_Master_DataBits = nullptr;
    QLabel *L_Modbus_Master_TimeOut = nullptr;
    QLineEdit *E_Modbus_Master_TimeOut = nullptr;
    QLabel *L_Modbus_Master_Communication = nullptr;
    QLineEdit *E_Modbus_Master_Communication = nullptr;
    QLabel *L_Modbus_Master_Time_Between_Byte = nullptr;
    QLineEdit *E_Modbus_Master_Time_Between_Byte = nullptr;
    QCheckBox *CB_Modbus_Master_Filter = nullptr;
    // 5. Modbus TCP Slave
    QLabel *L_ModbusTCPSlave_IP = nullptr;
    QLineEdit *E_ModbusTCPSlave_IP[4] = {};
    QLabel *L_ModbusTCPSlave_SM = nullptr;
    QLineEdit *E_ModbusTCPSlave_SM[4] = {};
    QCheckBox *CB_ModbusTCPSlave_GAT = nullptr;
    QLineEdit *E_ModbusTCPSlave_GAT[4] = {};
    QLabel *L_ModbusTCPSlave_Port = nullptr;
    QLineEdit *E_ModbusTCPSlave_Port = nullptr;
    QCheckBox *CB_ModbusTCPSlave_EnUDP = nullptr;
    QCheckBox *CB_ModbusTCPSlave_EnSpecialCmd = nullptr;
    QCheckBox *CB_ModbusTCPSlave_CancTwoByte = nullptr;
    QCheckBox *CB_ModbusTCPSlave_NoTCPFrame = nullptr;
    // 6. Wi-Fi
    QLabel *L_WiFi2_Type = nullptr;
    QComboBox *CB_WiFi2_Type = nullptr;
    QLabel *L_WiFi2_IP1 = nullptr;
    QLabel *L_WiFi2_IP1_IP = nullptr;
    QLineEdit *E_WiFi2_IP1_IP[4] = {};
    QLabel *L_WiFi2_IP1_SM = nullptr;
    QLineEdit *E_WiFi2_IP1_SM[4] = {};
    QCheckBox *CB_WiFi2_IP1_En_GAT = nullptr;
    QLineEdit *E_WiFi2_IP1_GAT[4] = {};
    QLabel *L_WiFi2_IP2 = nullptr;
    QLabel *L_WiFi2_IP2_IP = nullptr;
    QLineEdit *E_WiFi2_IP2_IP[4] = {};
    QLabel *L_WiFi2_IP2_SM = nullptr;
    QLineEdit *E_WiFi2_IP2_SM[4] = {};
    QCheckBox *CB_WiFi2_IP2_En_GAT = nullptr;
    QLineEdit *E_WiFi2_IP2_GAT[4] = {};
    QLabel *L_WiFi2_SSID = nullptr;
    QLineEdit *E_WiFi2_SSID = nullptr;
    QLabel *L_WiFi2_Password = nullptr;
    QLineEdit *E_WiFi2_Password = nullptr;
    QAction *A_WiFi2_ShowPassword = nullptr;
    QLabel *L_WiFi2_Secure_Type = nullptr;
    QComboBox *CB_WiFi2_Secure_Type = nullptr;
    QCheckBox *CB_WiFi2_En_DHCP = nullptr;
    QLabel *L_WiFi2_DHCP_First_IP = nullptr;
    QLineEdit *E_WiFi2_DHCP_First_IP[4] = {};
    QLabel *L_WiFi2_DHCP_SM = nullptr;
    QLineEdit *E_WiFi2_DHCP_SM[4] = {};
    QLabel *L_WiFi2_Lease_Time = nullptr;
    QLineEdit *E_WiFi2_Lease_Time = nullptr;
    QLabel *L_WiFi2_Max_Client = nullptr;
    QComboBox *CB_WiFi2_Max_Client = nullptr;
    QLabel *L_WiFi2_Channel = nullptr;
    QComboBox *CB_WiFi2_Channel = nullptr;

    void FormCreate();
    void createControls();
    void Order_TAB_Panels();
    void RePosition_Object_Select_Device_New();
    void RePosition_Object_Operation_Mode_893();
    void RePosition_Object_Modbus_Master();
    void RePosition_Object_Modbus_TCP_Slave();
    void RePosition_Object_WiFi2();
    void applyDeviceVariant();
    void On_Change(QObject *sender);
    void On_Click(QObject *sender);
    bool dotKey(QLineEdit *box);
    void fitSection(TCategoryPanel *section, QWidget *lowest);
    void setSectionCaptions();
    void updateDependentChecks();
    void fitTexts();
    int m_valueShift = 0;
    int m_extraWidth = 0;

    const Workspace &m_workspace;
    QWidget *m_control[Par::kElementCount] = {};
    QList<QPair<QLabel *, Par::Id>> m_captionLabels;   // row captions taken from their element
    QList<QList<QLineEdit *>> m_chains;
    QList<Row *> m_rows;
    // The rows of the Wi-Fi section that the layout shows, hides and orders.
    Row *m_wifiRow[Par::kWiFiRowCount] = {};
    bool m_wheelFilter = false;
};
