/*
 * Builds, as raw bytes, a parameter document for the benchmarks. It has a General_Parameter root,
 * one child element for each fixed name and value pair in the table, then a TCP_PORT element and a
 * trailing version comment.
 */
#pragma once
// Documents the benchmarks write: a complete parameter document of a plain gateway.

#include <QByteArray>

// The port is the only thing a caller can vary, so two documents built with different ports differ
// in that one element alone.
inline QByteArray parameterDocument(int port = 502)
{
    static const char *const elements[][2] = {
        {"Device_Select", "0"}, {"MODE", "1"}, {"SEL_SER", "0"}, {"BAUD", "7"}, {"PARITY", "0"}, {"DATABITS", "0"},
        {"TIME_OUT", "1000"}, {"StopBit_RS485", "0"}, {"Delay_From_Last_Byte", "0"},
        {"Enable_Delay_From_Last_Byte", "0"}, {"Time_Between_Byte", "0"}, {"Modbus_Filter", "0"}, {"TCP_IP1", "192"},
        {"TCP_IP2", "168"}, {"TCP_IP3", "0"}, {"TCP_IP4", "10"}, {"TCP_SUB1", "255"}, {"TCP_SUB2", "255"},
        {"TCP_SUB3", "255"}, {"TCP_SUB4", "0"}, {"EN_Gateway", "1"}, {"TCP_GAT1", "192"}, {"TCP_GAT2", "168"},
        {"TCP_GAT3", "0"}, {"TCP_GAT4", "1"}, {"UDP_Port", "0"}, {"Enable_AA55", "0"},
        {"Cancel_AA55", "0"}, {"NoFrame_RTU_Timeout", "0"}, {"WiFi_Type", "0"}, {"WiFi_SSID", "net"},
        {"WiFi_PWD", "pw"}, {"WiFi_Lease_Time", "86400"}, {"WiFi_Max_Client", "0"}, {"WiFi_Channel", "1"},
        {"Eth_Conn_Device_Name", "gw"}, {"Eth_Conn_Enable_DNS", "0"},
    };
    QByteArray s = "<General_Parameter>\n";
    for (const auto &e : elements)
        s += QByteArray("  <") + e[0] + ">" + e[1] + "</" + e[0] + ">\n";
    // Written after all the fixed elements; for example, port 502 gives the line "
    // <TCP_PORT>502</TCP_PORT>".
    s += "  <TCP_PORT>" + QByteArray::number(port) + "</TCP_PORT>\n";
    return s + "</General_Parameter>\n<!--SW_VERSION = 2.711-->\n";
}
