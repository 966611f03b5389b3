#pragma once
// The communication parameters of a configuration ("ParGen.xml"): the 84 elements
// with their kinds and defaults, reading and writing. Values are held the way the
// editor's controls hold them: a list position, a tick, or the text of a box.

#include "XmlDocs.h"

#include <QDomDocument>
#include <QString>
#include <array>

namespace Par {

// One id per element, in the order the document is written.
enum Id : int {
    Device_Select, MODE, SEL_SER, BAUD, PARITY, DATABITS, TIME_OUT, StopBit_RS485,
    Delay_From_Last_Byte, Enable_Delay_From_Last_Byte, Time_Between_Byte, Modbus_Filter,
    TCP_IP1, TCP_IP2, TCP_IP3, TCP_IP4,
    TCP_SUB1, TCP_SUB2, TCP_SUB3, TCP_SUB4,
    EN_Gateway,
    TCP_GAT1, TCP_GAT2, TCP_GAT3, TCP_GAT4,
    TCP_PORT, UDP_Port, Enable_AA55, Cancel_AA55, NoFrame_RTU_Timeout,
    WiFi_Type,
    WiFi_IP1, WiFi_IP2, WiFi_IP3, WiFi_IP4,
    WiFi_SM1, WiFi_SM2, WiFi_SM3, WiFi_SM4,
    WiFi_EN_Gateway,
    WiFi_GAT1, WiFi_GAT2, WiFi_GAT3, WiFi_GAT4,
    WiFi_IP2_IP1, WiFi_IP2_IP2, WiFi_IP2_IP3, WiFi_IP2_IP4,
    WiFi_IP2_SM1, WiFi_IP2_SM2, WiFi_IP2_SM3, WiFi_IP2_SM4,
    WiFi_IP2_EN_Gateway,
    WiFi_IP2_GAT1, WiFi_IP2_GAT2, WiFi_IP2_GAT3, WiFi_IP2_GAT4,
    WiFi_SSID, WiFi_PWD, WiFi_Secure_Type, WiFi_EN_DHCP,
    WiFi_DHCP_First_IP1, WiFi_DHCP_First_IP2, WiFi_DHCP_First_IP3, WiFi_DHCP_First_IP4,
    WiFi_DHCP_SM1, WiFi_DHCP_SM2, WiFi_DHCP_SM3, WiFi_DHCP_SM4,
    WiFi_Lease_Time, WiFi_Max_Client, WiFi_Channel,
    Eth_Conn_Device_Name, Eth_Conn_DHCP_Cable, Eth_Conn_DHCP_WiFi, Eth_Conn_Enable_DNS,
    Eth_Conn_Primary_DNS1, Eth_Conn_Primary_DNS2, Eth_Conn_Primary_DNS3, Eth_Conn_Primary_DNS4,
    Eth_Conn_Secondary_DNS1, Eth_Conn_Secondary_DNS2, Eth_Conn_Secondary_DNS3, Eth_Conn_Secondary_DNS4,
    Count
};

enum class Kind {
    Index,    // list position
    Code,     // list position written as a code of its own (SEL_SER, PARITY)
    Flag,     // check box
    Number,   // edit box, normally a decimal integer
    Octet,    // one edit box of an IPv4 address
    Text,     // free text
    Derived,  // computed on writing, no control (Enable_Delay_From_Last_Byte)
};

struct Element
{
    const char *name;
    Kind kind;
    const char *defaultValue;  // position for Index/Code, "1"/"0" for Flag, the text otherwise
    int listSize;              // entries of the list for Index/Code, else 0
};

const Element &element(Id id);
constexpr int kElementCount = Count;  // 84

// List positions with a meaning of their own.
enum SerialPosition { RS232 = 0, RS485 = 1 };
enum ParityPosition { ParityNone = 0, ParityOdd = 1, ParityEven = 2 };
enum DataBitsPosition { DataBits8 = 0, DataBits7 = 1 };
enum StopBitsPosition { StopBits1 = 0, StopBits2 = 1 };
enum WiFiTypePosition { AccessPoint = 0, Station = 1 };

} // namespace Par

// The value of one element as its control holds it.
struct ParameterValue
{
    int position = 0;       // Index/Code; -1 when no entry is chosen
    bool checked = false;   // Flag
    QString text;           // Number/Octet/Text
};

struct ParameterSet
{
    std::array<ParameterValue, Par::kElementCount> values;

    int position(Par::Id id) const { return values[id].position; }
    bool checked(Par::Id id) const { return values[id].checked; }
    const QString &text(Par::Id id) const { return values[id].text; }
    void setPosition(Par::Id id, int p) { values[id].position = p; }
    void setChecked(Par::Id id, bool c) { values[id].checked = c; }
    void setText(Par::Id id, const QString &t) { values[id].text = t; }

    bool isWiFiDevice() const { return position(Par::Device_Select) == 1; }
    bool operator==(const ParameterSet &other) const;
};

// Every element at its default (what the editor shows without a document).
ParameterSet defaultParameters();

// Reads the children of the document element, each element on its own:
// missing, not a single text, or not convertible gives that element's default.
ParameterSet readParameters(const QDomDocument &doc);

struct ParameterLoad
{
    LoadStatus status = LoadStatus::Missing;  // Malformed/Unreadable: values are the defaults
    QString error;                            // the reason for Malformed/Unreadable
    ParameterSet values;
};
// Loads a parameter file; a missing, unreadable or malformed file gives the defaults.
ParameterLoad loadParameterFile(const QString &path);

// The text written for one element (codes and the derived flag included).
QString elementText(const ParameterSet &set, Par::Id id);

// The whole document: root "General_Parameter", the version comment after it, the
// 84 elements in order.
QDomDocument parameterDocument(const ParameterSet &set);
QByteArray parameterFileBytes(const ParameterSet &set);
// Replaces the file through an atomic save; false and the reason on failure.
bool saveParameterFile(const ParameterSet &set, const QString &path, QString *error);

