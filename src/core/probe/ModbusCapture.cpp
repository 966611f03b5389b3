/*
 * Turns the kept frames into a pcap file of raw IPv4 packets. pcapBytes writes the file header and
 * a made-up handshake at the first frame's time, then one segment per frame: requests go from the
 * loopback client to the gateway, and everything else goes back. Each side's sequence number grows
 * by the payload it sends, so every segment acknowledges all bytes the other side has sent.
 * packet() builds the headers and checksums, and record() adds each packet's pcap header.
 */
#include "ModbusCapture.h"

#include <QStringList>

namespace {

constexpr quint32 kLinkTypeRawIPv4 = 101;
constexpr quint16 kClientPort = 49152;
constexpr quint32 kClientAddress = 0x7F000001;   // the probe, as loopback
constexpr quint8 kSyn = 0x02;
constexpr quint8 kAck = 0x10;
constexpr quint8 kPush = 0x08;

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v & 0xFF));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xFFFF));
}

void putLe32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Ones'-complement sum of 16-bit big-endian words, with an odd last byte padded by a zero low
// byte; carries are folded back until the sum fits 16 bits, so 0x1FFFE becomes 0xFFFF and the
// result, its complement, is 0.
quint16 checksum(const QByteArray &bytes, quint32 start = 0)
{
    quint32 sum = start;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += (quint8(bytes[i]) << 8) | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint8(bytes.back()) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// One IPv4 packet holding a TCP segment.
QByteArray packet(quint32 from, quint32 to, quint16 fromPort, quint16 toPort, quint32 seq, quint32 ack, quint8 flags,
                  const QByteArray &payload, quint16 id)
{
    QByteArray tcp;
    put16(tcp, fromPort);
    put16(tcp, toPort);
    put32(tcp, seq);
    put32(tcp, ack);
    tcp.append(char(5 << 4)).append(char(flags));
    put16(tcp, 65535);
    put16(tcp, 0);   // checksum, below
    put16(tcp, 0);
    tcp.append(payload);
    // The TCP checksum covers a pseudo-header (both addresses, protocol 6 and the segment length)
    // plus the segment, whose own checksum field is still zero.
    QByteArray pseudo;
    put32(pseudo, from);
    put32(pseudo, to);
    put16(pseudo, 6);
    put16(pseudo, quint16(tcp.size()));
    const quint16 tcpSum = checksum(pseudo + tcp);
    tcp[16] = char(tcpSum >> 8);
    tcp[17] = char(tcpSum & 0xFF);

    QByteArray ip;
    ip.append(char(0x45)).append('\0');
    put16(ip, quint16(20 + tcp.size()));
    put16(ip, id);
    put16(ip, 0x4000);   // don't fragment
    ip.append(char(64)).append(char(6));
    put16(ip, 0);
    put32(ip, from);
    put32(ip, to);
    // This checksum covers only the 20-byte IP header, computed while its own field is zero.
    const quint16 ipSum = checksum(ip);
    ip[10] = char(ipSum >> 8);
    ip[11] = char(ipSum & 0xFF);
    return ip + tcp;
}

void record(QByteArray &file, qint64 msSinceEpoch, const QByteArray &packet)
{
    // Seconds and microseconds, then the captured and the original length, which are equal because
    // the whole packet is written: 1234 ms gives 1 s and 234000 µs.
    putLe32(file, quint32(msSinceEpoch / 1000));
    putLe32(file, quint32((msSinceEpoch % 1000) * 1000));
    putLe32(file, quint32(packet.size()));
    putLe32(file, quint32(packet.size()));
    file.append(packet);
}

} // namespace

void ModbusCapture::add(const FrameLogEntry &entry)
{
    // Notes and empty frames would only make segments with no payload.
    if (entry.kind != FrameLogEntry::Kind::Note && !entry.frame.isEmpty())
        m_entries.append(entry);
}

QByteArray ModbusCapture::pcapBytes(const QString &gateway, int port) const
{
    QByteArray file;
    putLe32(file, 0xA1B2C3D4);   // microsecond timestamps, little-endian
    file.append(char(2)).append('\0').append(char(4)).append('\0');   // version 2.4
    putLe32(file, 0);
    putLe32(file, 0);
    putLe32(file, 65535);
    putLe32(file, kLinkTypeRawIPv4);

    quint32 server = 0;
    for (const QString &octet : gateway.split(QLatin1Char('.')))
        server = (server << 8) | (octet.toUInt() & 0xFF);
    const quint16 serverPort = quint16(port);
    quint32 clientSeq = 1000;
    quint32 serverSeq = 5000;
    quint16 id = 1;
    // Without frames the handshake is still written, stamped at time 0.
    const qint64 start = m_entries.isEmpty() ? 0 : m_entries.first().when.toMSecsSinceEpoch();
    // The handshake, at the first frame's time.
    record(file, start, packet(kClientAddress, server, kClientPort, serverPort, clientSeq, 0, kSyn, {}, id++));
    record(file, start, packet(server, kClientAddress, serverPort, kClientPort, serverSeq, clientSeq + 1, kSyn | kAck, {}, id++));
    ++clientSeq;
    ++serverSeq;
    record(file, start, packet(kClientAddress, server, kClientPort, serverPort, clientSeq, serverSeq, kAck, {}, id++));
    // After the handshake both numbers are one past their start (1001 and 5001). A 12-byte request
    // goes out at 1001 and moves the client to 1013, which the next answer acknowledges.
    for (const FrameLogEntry &e : m_entries) {
        const qint64 when = e.when.toMSecsSinceEpoch();
        if (e.kind == FrameLogEntry::Kind::Request) {
            record(file, when, packet(kClientAddress, server, kClientPort, serverPort, clientSeq, serverSeq, kPush | kAck, e.frame, id++));
            clientSeq += quint32(e.frame.size());
        } else {
            record(file, when, packet(server, kClientAddress, serverPort, kClientPort, serverSeq, clientSeq, kPush | kAck, e.frame, id++));
            serverSeq += quint32(e.frame.size());
        }
    }
    return file;
}
