/*
 * Holds the fixed table describing every ParGen element, together with three lookups over it. A
 * row gives the element's document name, how its value is kept and read, its default text, its
 * list of entries, its allowed range and unit, its messages, the image loaders' fallback, its
 * section, its control and its caption strings. The table index is the element's Id, so
 * element(id) is a plain array access, and the row order is also the order in which
 * parameterDocument writes the elements. idOf builds a name-to-index hash once, over every row,
 * including the rows only the image loaders read. allowedRange turns a row's low and high into a
 * ValueRange, with 0..0 meaning no range.
 */
#include "ParGenElements.h"

#include <QHash>

namespace Par {
namespace {

using K = Kind;
using R = Reading;
using U = Unit;
using S = Section;

// These are the device list's shown texts in position order. ParameterSet::isWiFiDevice tests for
// position 1, the second text. The trailing space in the first text is part of what is shown.
const char *const kDeviceEntries[] = {"VU42893 ", "VU42893 Wi-Fi"};
// These are shown in position order. The numbers written to the document come from kSerialCodes,
// not from the position.
const char *const kSerialEntries[] = {"RS232", "RS485"};
// BAUD is an Index list read as listed, so the document holds the position itself. Its default "7"
// chooses the eighth entry, "115200". A stored position of 16 or more, or a negative one, reads as
// no entry chosen (-1).
const char *const kBaudEntries[] = {"1200",   "2400",   "4800",    "9600",    "19200",   "38400",   "57600",   "115200",
                                    "230400", "460800", "921600",  "1000000", "1500000", "3000000", "6000000", "12000000"};
// The order is NONE, ODD, EVEN, and it is matched one to one by kParityCodes.
const char *const kParityEntries[] = {"NONE", "ODD", "EVEN"};
// Position 0 is "8", so a stored DATABITS of 0 means eight data bits.
const char *const kDataBitsEntries[] = {"8", "7"};
// Position 0 is one stop bit and position 1 is two stop bits.
const char *const kStopBitsEntries[] = {"1", "2"};
// Position p shows p + 1, so WiFi_Max_Client's default "0" shows "1".
const char *const kMaxClientEntries[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// RS485 is written as 0; parity ODD as 3 and EVEN as 2.
const int kSerialCodes[] = {1, 0};
// Codes are indexed by list position. applyText looks a read code up here to find its position,
// and a code not listed falls to position 0. elementText writes codes[position], so choosing ODD
// (position 1) writes 3. kSerialCodes pairs the same way, so SEL_SER's default "0" reads as
// position 1, RS485.
const int kParityCodes[] = {0, 3, 2};

// Every list gives its entry count first. parameterValueShown shows a list's fixed texts when it
// has them; otherwise it uses its string-table run.
constexpr ListEntries kDeviceList {2, kDeviceEntries};
// This list has no fixed texts. Position p is shown as string-table string 92 + p, trimmed. A read
// outside the list becomes position 0, because MODE is read OutsideIsFirst.
constexpr ListEntries kModeList {2, nullptr, 92};           // Routing Mode, NAT Mode
// This is a Code list: fixed texts are used for showing, and codes for reading and writing.
constexpr ListEntries kSerialList {2, kSerialEntries, 0, kSerialCodes};
// The count must match kBaudEntries. A larger count would let parameterValueShown index past the
// array.
constexpr ListEntries kBaudList {16, kBaudEntries};
constexpr ListEntries kParityList {3, kParityEntries, 0, kParityCodes};
constexpr ListEntries kDataBitsList {2, kDataBitsEntries};
constexpr ListEntries kStopBitsList {2, kStopBitsEntries};
// The checks compare this position with Station, and every other position is checked as an Access
// Point.
constexpr ListEntries kWiFiTypeList {2, nullptr, 382};      // Access Point, Station
// Four positions, shown as strings 424 to 427.
constexpr ListEntries kSecureTypeList {4, nullptr, 424};    // Unsecured, WPA, WPA2, WEP
// Ten entries, so stored positions 0 to 9 are valid.
constexpr ListEntries kMaxClientList {10, kMaxClientEntries};
// Twelve positions shown from string 446 onward. WiFi_Channel's default "1" and its loaders'
// fallback 1 both choose the second entry.
constexpr ListEntries kChannelList {12, nullptr, 446};      // Auto Search, 1 to 11

// Table order is write order; index = Id. Columns: name, kind, reading, default text, list,
// range low and high, unit, message, Station message, the image loaders' fallback, editor
// section, control, caption, hint. The loaders' fallback differs from the default for the
// Modbus TCP Slave address (192.168.2.205) and gateway (192.168.2.1) and for Max Client
// (9, that is 10 clients).
const Element kElements[kAllElementCount] = {
    {"Device_Select",               K::Index,   R::DeviceVariantRule, "0",     kDeviceList,     0, 0,         U::None,         0,   0,   0,      S::SelectDevice,       "CB_Select_Device_New",              0,   0},
    {"MODE",                        K::Index,   R::OutsideIsFirst, "0",     kModeList,       0, 0,         U::None,         0,   0,   0,      S::OperationMode,      "CB_OperationMode_OperationMode",    0,   0},
    {"SEL_SER",                     K::Code,    R::AsListed,       "0",     kSerialList,     0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       "CB_Modbus_Master_Serial",           109, 0},
    {"BAUD",                        K::Index,   R::AsListed,       "7",     kBaudList,       0, 0,         U::None,         0,   0,   7,      S::ModbusMaster,       "CB_Modbus_Master_Baudrate",         110, 0},
    {"PARITY",                      K::Code,    R::AsListed,       "0",     kParityList,     0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       "CB_Modbus_Master_Parity",           111, 0},
    {"DATABITS",                    K::Index,   R::AsListed,       "0",     kDataBitsList,   0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       "CB_Modbus_Master_DataBits",         321, 0},
    {"TIME_OUT",                    K::Number,  R::AsListed,       "1000",  {},              0, 100000000, U::Milliseconds, 141, 0,   1000,   S::ModbusMaster,       "E_Modbus_Master_TimeOut",           112, 0},
    {"StopBit_RS485",               K::Index,   R::AsListed,       "0",     kStopBitsList,   0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       "CB_Modbus_Master_RS485StopBits",    113, 0},
    {"Delay_From_Last_Byte",        K::Number,  R::AsListed,       "0",     {},              0, 60000,     U::Milliseconds, 142, 0,   0,      S::ModbusMaster,       "E_Modbus_Master_Communication",     114, 0},
    {"Enable_Delay_From_Last_Byte", K::Derived, R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       nullptr,                             0,   0},
    {"Time_Between_Byte",           K::Number,  R::AsListed,       "0",     {},              0, 100,       U::Milliseconds, 326, 0,   0,      S::ModbusMaster,       "E_Modbus_Master_Time_Between_Byte", 324, 0},
    {"Modbus_Filter",               K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusMaster,       "CB_Modbus_Master_Filter",           325, 0},
    {"TCP_IP1",                     K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         128, 0,   192,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_IP1",              99,  0},
    {"TCP_IP2",                     K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         129, 0,   168,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_IP2",              99,  0},
    {"TCP_IP3",                     K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         130, 0,   2,      S::ModbusTCPSlave,     "E_ModbusTCPSlave_IP3",              99,  0},
    {"TCP_IP4",                     K::Octet,   R::AsListed,       "10",    {},              0, 255,       U::None,         131, 0,   205,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_IP4",              99,  0},
    {"TCP_SUB1",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         132, 0,   255,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_SM1",              100, 0},
    {"TCP_SUB2",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         133, 0,   255,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_SM2",              100, 0},
    {"TCP_SUB3",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         134, 0,   255,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_SM3",              100, 0},
    {"TCP_SUB4",                    K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         135, 0,   0,      S::ModbusTCPSlave,     "E_ModbusTCPSlave_SM4",              100, 0},
    {"EN_Gateway",                  K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusTCPSlave,     "CB_ModbusTCPSlave_GAT",             101, 0},
    {"TCP_GAT1",                    K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         136, 0,   192,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_GAT1",             101, 0},
    {"TCP_GAT2",                    K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         137, 0,   168,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_GAT2",             101, 0},
    {"TCP_GAT3",                    K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         138, 0,   2,      S::ModbusTCPSlave,     "E_ModbusTCPSlave_GAT3",             101, 0},
    {"TCP_GAT4",                    K::Octet,   R::AsListed,       "1",     {},              0, 255,       U::None,         139, 0,   1,      S::ModbusTCPSlave,     "E_ModbusTCPSlave_GAT4",             101, 0},
    {"TCP_PORT",                    K::Number,  R::AsListed,       "502",   {},              0, 65535,     U::None,         140, 0,   502,    S::ModbusTCPSlave,     "E_ModbusTCPSlave_Port",             102, 0},
    {"UDP_Port",                    K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusTCPSlave,     "CB_ModbusTCPSlave_EnUDP",           103, 0},
    {"Enable_AA55",                 K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusTCPSlave,     "CB_ModbusTCPSlave_EnSpecialCmd",    104, 0},
    {"Cancel_AA55",                 K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusTCPSlave,     "CB_ModbusTCPSlave_CancTwoByte",     105, 0},
    {"NoFrame_RTU_Timeout",         K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::ModbusTCPSlave,     "CB_ModbusTCPSlave_NoTCPFrame",      106, 0},
    {"WiFi_Type",                   K::Index,   R::AsListed,       "0",     kWiFiTypeList,   0, 0,         U::None,         0,   0,   0,      S::WiFi,               "CB_WiFi2_Type",                     380, 381},
    {"WiFi_IP1",                    K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         458, 479, 192,    S::WiFi,               "E_WiFi2_IP1_IP1",                   385, 386},
    {"WiFi_IP2",                    K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         459, 480, 168,    S::WiFi,               "E_WiFi2_IP1_IP2",                   385, 387},
    {"WiFi_IP3",                    K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         460, 481, 0,      S::WiFi,               "E_WiFi2_IP1_IP3",                   385, 388},
    {"WiFi_IP4",                    K::Octet,   R::AsListed,       "100",   {},              0, 255,       U::None,         461, 482, 100,    S::WiFi,               "E_WiFi2_IP1_IP4",                   385, 389},
    {"WiFi_SM1",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         462, 483, 255,    S::WiFi,               "E_WiFi2_IP1_SM1",                   390, 391},
    {"WiFi_SM2",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         463, 484, 255,    S::WiFi,               "E_WiFi2_IP1_SM2",                   390, 392},
    {"WiFi_SM3",                    K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         464, 485, 255,    S::WiFi,               "E_WiFi2_IP1_SM3",                   390, 393},
    {"WiFi_SM4",                    K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         465, 486, 0,      S::WiFi,               "E_WiFi2_IP1_SM4",                   390, 394},
    {"WiFi_EN_Gateway",             K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::WiFi,               "CB_WiFi2_IP1_En_GAT",               395, 396},
    {"WiFi_GAT1",                   K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         466, 487, 192,    S::WiFi,               "E_WiFi2_IP1_GAT1",                  395, 397},
    {"WiFi_GAT2",                   K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         467, 488, 168,    S::WiFi,               "E_WiFi2_IP1_GAT2",                  395, 398},
    {"WiFi_GAT3",                   K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         468, 489, 0,      S::WiFi,               "E_WiFi2_IP1_GAT3",                  395, 399},
    {"WiFi_GAT4",                   K::Octet,   R::AsListed,       "1",     {},              0, 255,       U::None,         469, 490, 1,      S::WiFi,               "E_WiFi2_IP1_GAT4",                  395, 400},
    {"WiFi_IP2_IP1",                K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         491, 0,   192,    S::WiFi,               "E_WiFi2_IP2_IP1",                   402, 403},
    {"WiFi_IP2_IP2",                K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         492, 0,   168,    S::WiFi,               "E_WiFi2_IP2_IP2",                   402, 404},
    {"WiFi_IP2_IP3",                K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         493, 0,   0,      S::WiFi,               "E_WiFi2_IP2_IP3",                   402, 405},
    {"WiFi_IP2_IP4",                K::Octet,   R::AsListed,       "110",   {},              0, 255,       U::None,         494, 0,   110,    S::WiFi,               "E_WiFi2_IP2_IP4",                   402, 406},
    {"WiFi_IP2_SM1",                K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         495, 0,   255,    S::WiFi,               "E_WiFi2_IP2_SM1",                   407, 408},
    {"WiFi_IP2_SM2",                K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         496, 0,   255,    S::WiFi,               "E_WiFi2_IP2_SM2",                   407, 409},
    {"WiFi_IP2_SM3",                K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         497, 0,   255,    S::WiFi,               "E_WiFi2_IP2_SM3",                   407, 410},
    {"WiFi_IP2_SM4",                K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         498, 0,   0,      S::WiFi,               "E_WiFi2_IP2_SM4",                   407, 411},
    {"WiFi_IP2_EN_Gateway",         K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::WiFi,               "CB_WiFi2_IP2_En_GAT",               412, 413},
    {"WiFi_IP2_GAT1",               K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         600, 0,   192,    S::WiFi,               "E_WiFi2_IP2_GAT1",                  412, 414},
    {"WiFi_IP2_GAT2",               K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         601, 0,   168,    S::WiFi,               "E_WiFi2_IP2_GAT2",                  412, 415},
    {"WiFi_IP2_GAT3",               K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         602, 0,   0,      S::WiFi,               "E_WiFi2_IP2_GAT3",                  412, 416},
    {"WiFi_IP2_GAT4",               K::Octet,   R::AsListed,       "1",     {},              0, 255,       U::None,         603, 0,   1,      S::WiFi,               "E_WiFi2_IP2_GAT4",                  412, 417},
    {"WiFi_SSID",                   K::Text,    R::AsListed,       "",      {},              0, 0,         U::None,         0,   0,   0,      S::WiFi,               "E_WiFi2_SSID",                      418, 419},
    {"WiFi_PWD",                    K::Text,    R::AsListed,       "",      {},              0, 0,         U::None,         0,   0,   0,      S::WiFi,               "E_WiFi2_Password",                  420, 421},
    {"WiFi_Secure_Type",            K::Index,   R::AsListed,       "0",     kSecureTypeList, 0, 0,         U::None,         0,   0,   0,      S::WiFi,               "CB_WiFi2_Secure_Type",              422, 423},
    {"WiFi_EN_DHCP",                K::Flag,    R::AsListed,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::WiFi,               "CB_WiFi2_En_DHCP",                  428, 429},
    {"WiFi_DHCP_First_IP1",         K::Octet,   R::AsListed,       "192",   {},              0, 255,       U::None,         470, 0,   192,    S::WiFi,               "E_WiFi2_DHCP_First_IP1",            430, 431},
    {"WiFi_DHCP_First_IP2",         K::Octet,   R::AsListed,       "168",   {},              0, 255,       U::None,         471, 0,   168,    S::WiFi,               "E_WiFi2_DHCP_First_IP2",            430, 432},
    {"WiFi_DHCP_First_IP3",         K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         472, 0,   0,      S::WiFi,               "E_WiFi2_DHCP_First_IP3",            430, 433},
    {"WiFi_DHCP_First_IP4",         K::Octet,   R::AsListed,       "200",   {},              0, 255,       U::None,         473, 0,   200,    S::WiFi,               "E_WiFi2_DHCP_First_IP4",            430, 434},
    {"WiFi_DHCP_SM1",               K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         474, 0,   255,    S::WiFi,               "E_WiFi2_DHCP_SM1",                  435, 436},
    {"WiFi_DHCP_SM2",               K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         475, 0,   255,    S::WiFi,               "E_WiFi2_DHCP_SM2",                  435, 437},
    {"WiFi_DHCP_SM3",               K::Octet,   R::AsListed,       "255",   {},              0, 255,       U::None,         476, 0,   255,    S::WiFi,               "E_WiFi2_DHCP_SM3",                  435, 438},
    {"WiFi_DHCP_SM4",               K::Octet,   R::AsListed,       "0",     {},              0, 255,       U::None,         477, 0,   0,      S::WiFi,               "E_WiFi2_DHCP_SM4",                  435, 439},
    {"WiFi_Lease_Time",             K::Number,  R::AsListed,       "86400", {},              1, 99999999,  U::Seconds,      478, 0,   86400,  S::WiFi,               "E_WiFi2_Lease_Time",                440, 441},
    {"WiFi_Max_Client",             K::Index,   R::AsListed,       "0",     kMaxClientList,  0, 0,         U::None,         0,   0,   9,      S::WiFi,               "CB_WiFi2_Max_Client",               442, 443},
    {"WiFi_Channel",                K::Index,   R::AsListed,       "1",     kChannelList,    0, 0,         U::None,         0,   0,   1,      S::WiFi,               "CB_WiFi2_Channel",                  444, 445},
    {"Eth_Conn_Device_Name",        K::Text,    R::AsListed,       "",      {},              0, 31,        U::Characters,   0,   0,   0,      S::EthernetConnection, "E_EthConn_Device_Name",             361, 362},
    {"Eth_Conn_DHCP_Cable",         K::Flag,    R::ExactOne,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::EthernetConnection, "CB_EthConn_En_DHCP_Cable",          363, 364},
    {"Eth_Conn_DHCP_WiFi",          K::Flag,    R::ExactOne,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::EthernetConnection, "CB_EthConn_En_DHCP_WiFi",           365, 366},
    {"Eth_Conn_Enable_DNS",         K::Flag,    R::ExactOne,       "0",     {},              0, 0,         U::None,         0,   0,   0,      S::EthernetConnection, "CB_EthConn_Enable_DNS",             367, 368},
    {"Eth_Conn_Primary_DNS1",       K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         604, 0,   8,      S::EthernetConnection, "E_EthConn_Pri_DNS_IP1",             369, 370},
    {"Eth_Conn_Primary_DNS2",       K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         605, 0,   8,      S::EthernetConnection, "E_EthConn_Pri_DNS_IP2",             369, 371},
    {"Eth_Conn_Primary_DNS3",       K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         606, 0,   8,      S::EthernetConnection, "E_EthConn_Pri_DNS_IP3",             369, 372},
    {"Eth_Conn_Primary_DNS4",       K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         607, 0,   8,      S::EthernetConnection, "E_EthConn_Pri_DNS_IP4",             369, 373},
    {"Eth_Conn_Secondary_DNS1",     K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         608, 0,   8,      S::EthernetConnection, "E_EthConn_Sec_DNS_IP1",             374, 375},
    {"Eth_Conn_Secondary_DNS2",     K::Octet,   R::AsListed,       "8",     {},              0, 255,       U::None,         609, 0,   8,      S::EthernetConnection, "E_EthConn_Sec_DNS_IP2",             374, 376},
    {"Eth_Conn_Secondary_DNS3",     K::Octet,   R::AsListed,       "4",     {},              0, 255,       U::None,         610, 0,   4,      S::EthernetConnection, "E_EthConn_Sec_DNS_IP3",             374, 377},
    {"Eth_Conn_Secondary_DNS4",     K::Octet,   R::AsListed,       "4",     {},              0, 255,       U::None,         611, 0,   4,      S::EthernetConnection, "E_EthConn_Sec_DNS_IP4",             374, 378},
    // Read by the image loaders only.
    {"STOP_BIT",                    K::Flag,    R::ExactOne,       "",      {},              0, 0,         U::None,         0,   0,   0,      S::None,               nullptr,                             0,   0},
    {"Fast_Boot",                   K::Flag,    R::AsListed,       "",      {},              0, 0,         U::None,         0,   0,   0,      S::None,               nullptr,                             0,   0},
    {"SNMP_PUBLIC",                 K::Text,    R::AsListed,       "",      {},              0, 13,        U::Characters,   0,   0,   0,      S::None,               nullptr,                             0,   0},
    {"SNMP_PRIVATE",                K::Text,    R::AsListed,       "",      {},              0, 13,        U::Characters,   0,   0,   0,      S::None,               nullptr,                             0,   0},
    {"OFFSET",                      K::Number,  R::AsListed,       "",      {},              0, 0,         U::None,         0,   0,   0xFFFF, S::None,               nullptr,                             0,   0},
};

} // namespace

// id must be a valid table index. The editor's code passes ids below kElementCount, and
// parameterValueShown tests that range before calling. A row's Octet boxes are consecutive, and
// each name ends in its box number, which both octets and parameterFailureText rely on.
const Element &element(Id id)
{
    // How the readings behave: an ExactOne flag is ticked only by the exact text "1". An AsListed
    // flag must parse as a whole number and is ticked only by 1, so a text like "yes" makes
    // readParameters keep its default. The Derived row is never read; it is written from
    // Delay_From_Last_Byte.
    return kElements[id];
}

bool allowedRange(Id id, ValueRange *range)
{
    const Element &e = element(id);
    // 0..0 means no range, so a true range of exactly 0..0 cannot be expressed. A row with low 1,
    // such as WiFi_Lease_Time (1..99999999 seconds), still counts.
    if (e.low == 0 && e.high == 0)
        return false;
    *range = {e.low, e.high, e.unit};
    // A Number row with 0..0, such as OFFSET, has no range here and passes withinRange with any
    // text.
    return true;
}

// Maps a document name to its table index, comparing exactly and with case. Any other name gives
// -1, which readParameters skips. For example, "TCP_PORT" gives 25, but "tcp_port" gives -1.
int idOf(const QString &name)
{
    // The hash is built once, on the first call, through static local initialisation, which C++
    // makes happen exactly once even across threads.
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> h;
        // This also covers the loader-only rows past kElementCount, so their names resolve. Code
        // holding editor values must still test id < kElementCount, as readParameters does. Names
        // in the table are distinct, so no insert replaces another row's index.
        for (int i = 0; i < kAllElementCount; ++i)
            h.insert(QString::fromLatin1(kElements[i].name), i);
        return h;
    }();
    return ids.value(name, -1);
}

} // namespace Par
