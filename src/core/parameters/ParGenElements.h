#pragma once
// Everything known about the elements of "ParGen.xml", one row per element: its name,
// kind, default, list entries, allowed range and unit, the message a failing check
// shows, the fallback the image loaders use, and the editor control that holds it.
// The document reader and writer, the checks, the image loaders and the editor all
// take these from here; element ids are compile-time names, so a misspelt element
// does not build.

#include <QString>

namespace Par {

// One id per element, in the order the document is written. The ids after Count are
// elements that only the image loaders read; the editor neither shows nor writes them.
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
    Count,
    // Read by the image loaders only.
    STOP_BIT = Count, Fast_Boot, SNMP_PUBLIC, SNMP_PRIVATE, OFFSET,
    AllCount
};

constexpr int kElementCount = Count;        // 84: the document the editor writes
constexpr int kAllElementCount = AllCount;  // with the loader-only elements

enum class Kind : quint8 {
    Index,    // list position
    Code,     // list position written as a code of its own (SEL_SER, PARITY)
    Flag,     // check box
    Number,   // edit box, normally a decimal integer
    Octet,    // one edit box of an IPv4 address
    Text,     // free text
    Derived,  // computed on writing, no control (Enable_Delay_From_Last_Byte)
};

// How the editor's reader turns a document's number into a list position or a tick.
enum class Reading : quint8 {
    AsListed,        // Index: a number outside the list chooses no entry; Flag: ticked by the integer 1
    OutsideIsFirst,  // Index: a number outside the list chooses the first entry
    DeviceVariantRule,  // Device_Select: the entry of deviceVariantOf (Configuration.h), the bank build's rule
    ExactOne,        // Flag: ticked only by the text "1" itself ("01" or "+1" leave it clear)
};

// The unit of an allowed range, for a hint next to the value.
enum class Unit : quint8 { None, Milliseconds, Seconds, Characters };

// The editor's section that holds an element's control, top to bottom.
enum class Section : quint8 { SelectDevice, EthernetConnection, OperationMode, ModbusMaster, ModbusTCPSlave, WiFi, None };

// The entries of a list: fixed texts, or consecutive string-table entries from `firstString`.
struct ListEntries
{
    int size = 0;
    const char *const *fixed = nullptr;
    int firstString = 0;
    // Code lists: the code written for each position; a code not listed reads as position 0.
    const int *codes = nullptr;
};

struct Element
{
    const char *name;         // the element's name in the document
    Kind kind;
    Reading reading;
    const char *defaultText;  // what the document holds by default (the editor shows it without a document)
    ListEntries list;         // Index and Code
    // The allowed range of a Number or Octet, or the most characters of a Text; both 0 when unbounded.
    qint64 low;
    qint64 high;
    Unit unit;
    int message;              // string-table entry a failing range check shows; 0 when never checked
    int stationMessage;       // the same check in the Wi-Fi Station role, when its message differs
    int imageFallback;        // the image loaders' value when the element cannot be read
    Section section;
    const char *control;      // object name of the editor's control; null when it has none
    int caption;              // string-table entry of the control's caption (0: a fixed text or none)
    int hint;                 // string-table entry of the control's hint (0: none)
};

const Element &element(Id id);

// An element's allowed range as a hint can show it: low..high in `unit`; for a Text the
// number of characters. False when the element has no range.
struct ValueRange
{
    qint64 low = 0;
    qint64 high = 0;
    Unit unit = Unit::None;
};
bool allowedRange(Id id, ValueRange *range);

// The id of an element name; -1 when no element has that name.
int idOf(const QString &name);

// List positions with a meaning of their own.
enum SerialPosition { RS232 = 0, RS485 = 1 };
enum ParityPosition { ParityNone = 0, ParityOdd = 1, ParityEven = 2 };
enum DataBitsPosition { DataBits8 = 0, DataBits7 = 1 };
enum StopBitsPosition { StopBits1 = 0, StopBits2 = 1 };
enum WiFiTypePosition { AccessPoint = 0, Station = 1 };

} // namespace Par
