#pragma once
// The serial side of the gateway twin: what answers the serial requests the gateway makes. Either
// simulated slaves (from a slaves file, or every slave answering with value = address) or a real
// serial line through libmodbus RTU.

#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

// What came back on the serial line for one request.
struct SerialReply
{
    enum class Kind { Answer, Timeout };
    Kind kind = Kind::Timeout;
    QByteArray pdu;          // Answer: the slave's PDU (values, an echo, or its own exception)
    bool corrupted = false;  // Timeout: an answer came but failed its check (what a gateway then sees)
};

class TwinSerialSide
{
public:
    virtual ~TwinSerialSide() = default;
    // One exchange with `slave`; waits at most `timeoutMs`. Called from one thread at a time.
    virtual SerialReply exchange(int slave, const QByteArray &pdu, int timeoutMs) = 0;
};

// One simulated serial slave.
struct SimulatedSlave
{
    int delayMs = 0;          // before it answers
    bool silent = false;      // never answers
    int exception = 0;        // answers every request with this exception
    int corruptEvery = 0;     // every Nth answer arrives corrupted (a time-out for the gateway)
    QHash<int, quint16> registers;   // holding and input registers; others hold their address
    QHash<int, quint8> bits;         // coils and discrete inputs; others hold their address's lowest bit
    int answered = 0;
};

// Slaves as a slaves file describes them. CSV, one setting per line, with the header
// "slave,kind,address,value" (kind: register, coil, delay, silent, exception, corrupt), or JSON:
// {"slaves": {"2": {"delay_ms": 50, "silent": false, "exception": 4, "corrupt_every": 3,
//                   "registers": {"400": 1234}, "coils": {"0": 1}}}}.
// A slave the file does not name answers with value = address, as without a file.
class SimulatedSlaves : public TwinSerialSide
{
public:
    SimulatedSlaves() = default;
    // Reads a slaves file's bytes; the failure names the line (CSV) or what is wrong (JSON).
    static Result<SimulatedSlaves> fromFileBytes(const QByteArray &bytes);

    SerialReply exchange(int slave, const QByteArray &pdu, int timeoutMs) override;
    // The answer without the waiting (delays and time-outs are the caller's): for tests and the fuzzer.
    SerialReply answer(int slave, const QByteArray &pdu);
    // Delay of a slave, for the caller that waits.
    int delayOf(int slave) const;
    // The settings as CSV lines (slave,kind,address,value), no header: what fromFileBytes reads back.
    QStringList settingLines() const;

    QHash<int, SimulatedSlave> slaves;
};

// The serial line of a real port through libmodbus RTU: what the gateway's serial master would
// send, to real slaves.
struct SerialLine
{
    QString port;
    int baud = 19200;
    char parity = 'N';    // N, E or O
    int dataBits = 8;
    int stopBits = 1;
};
std::unique_ptr<TwinSerialSide> openSerialLine(const SerialLine &line, QString *error);
