/*
 * Keeps at most one frame in a fixed buffer. feed() copies only as many bytes as wanted() allows,
 * reads the length once the seven header bytes are in, and marks the frame complete or the stream
 * garbled; takeFrame() hands the frame over and starts the next one. Only reset() clears garbled.
 */
#include "ModbusFrameReader.h"

#include <algorithm>
#include <cstring>

int ModbusFrameReader::wanted() const
{
    if (m_complete || m_garbled)
        return 0;
    return (m_frameLength > 0 ? m_frameLength : kHeaderLength) - m_used;
}

qsizetype ModbusFrameReader::feed(const char *data, qsizetype size)
{
    qsizetype taken = 0;
    while (taken < size && wanted() > 0) {
        const int n = int(std::min<qsizetype>(wanted(), size - taken));
        std::memcpy(m_buffer + m_used, data + taken, size_t(n));
        m_used += n;
        taken += n;
        if (m_frameLength == 0 && m_used == kHeaderLength) {
            // The length counts the unit and the PDU: at least a unit and a function code.
            const int length = (quint8(m_buffer[4]) << 8) | quint8(m_buffer[5]);
            // The length counts the unit, which is the header's last byte, hence the -1. A length
            // of 6 gives a 12-byte frame, and the bound of 254 keeps every frame within 260 bytes.
            if (length < 2 || length > kMaxFrameLength - kHeaderLength + 1) {
                m_garbled = true;
                break;
            }
            m_frameLength = kHeaderLength - 1 + length;
        }
        if (m_frameLength > 0 && m_used == m_frameLength)
            m_complete = true;
    }
    return taken;
}

QByteArray ModbusFrameReader::takeFrame()
{
    if (!m_complete)
        return QByteArray();
    const QByteArray frame(m_buffer, m_used);
    m_used = 0;
    m_frameLength = 0;
    m_complete = false;
    return frame;
}

void ModbusFrameReader::reset()
{
    m_used = 0;
    m_frameLength = 0;
    m_complete = false;
    m_garbled = false;
}
