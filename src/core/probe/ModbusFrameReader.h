#pragma once
// Cuts the byte stream of a Modbus TCP connection into frames: the seven bytes of the MBAP header
// (transaction, protocol, length, unit), then as many bytes as its length field says. It never
// holds more than one frame, and it asks for no more bytes than the frame under way still lacks,
// so a reader that fetches exactly wanted() bytes at a time never takes in the next frame's bytes.
// The bytes come from outside: a length no frame can have leaves the stream out of step for good.

#include <QByteArray>

class ModbusFrameReader
{
public:
    static constexpr int kHeaderLength = 7;
    // The longest frame the protocol allows: the header and a PDU of 253 bytes.
    static constexpr int kMaxFrameLength = 260;

    // Bytes the frame under way still needs: the rest of the header, then the rest of the frame.
    // 0 once a frame is complete (until takeFrame()) or the stream is garbled.
    int wanted() const;

    // Takes in bytes of `data` up to the end of the frame under way (never past it) and returns how
    // many it took: fewer than `size` only when a frame is complete or the stream is garbled.
    qsizetype feed(const char *data, qsizetype size);

    bool hasFrame() const { return m_complete; }
    // The complete frame; the reader then starts on the next one.
    QByteArray takeFrame();

    // A header whose length field no frame can have (below 2, or past the longest frame): from
    // here on the stream cannot be cut into frames.
    bool garbled() const { return m_garbled; }
    // Bytes of an unfinished frame are held.
    bool partial() const { return !m_complete && m_used > 0; }

    void reset();

private:
    char m_buffer[kMaxFrameLength] = {};
    int m_used = 0;
    int m_frameLength = 0;   // known once the header is in
    bool m_complete = false;
    bool m_garbled = false;
};
