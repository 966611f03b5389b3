#pragma once
// The Modbus TCP traffic of a probe as a capture file others read (pcap, link type raw IPv4): every
// request and answer as a TCP segment between the probe and the gateway, after a handshake, with
// sequence and acknowledgement numbers that follow the bytes and the frames' own times. The TCP
// connection is drawn, not recorded: its client port and initial numbers are made up.

#include "GatewayProbe.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ModbusCapture
{
public:
    // Keeps a request or an answer (notes are not traffic).
    void add(const FrameLogEntry &entry);
    int frames() const { return int(m_entries.size()); }
    // The capture file's bytes; `gateway` a numeric IPv4 address, `port` its Modbus TCP port.
    QByteArray pcapBytes(const QString &gateway, int port) const;

private:
    QList<FrameLogEntry> m_entries;
};
