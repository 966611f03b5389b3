// The gateway twin on arbitrary bytes. An even first byte: the rest is a Modbus TCP stream cut into
// frames and answered as the twin answers them (the serial side simulated, without waiting); every
// answer must be one well-formed frame for the request's transaction and unit. An odd first byte:
// the rest is a slaves file, or (with bit 1 set) a saved link-health run compared with itself.
#include "LinkHealth.h"
#include "ModbusFrameReader.h"
#include "TwinServer.h"
#include "TwinSlaves.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

// The simulated slaves without their delays and time-outs.
class Immediate : public TwinSerialSide
{
public:
    SerialReply exchange(int slave, const QByteArray &pdu, int) override { return slaves.answer(slave, pdu); }
    SimulatedSlaves slaves;
};

TwinModel model(bool nat)
{
    TwinModel m;
    m.natMode = nat;
    m.rows = {{1, 3, 1, 0, 2, 100, 125}, {2, 1, 1, 0, 2, 0, 2000}, {3, 4, 2, 10, 3, 65500, 36}, {4, 2, 1, 0, 4, 0, 16}};
    m.disabledFunctions = 1u << 6;
    m.frameOnTimeout = !nat;
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        if (data[0] & 2) {
            const QJsonObject run = QJsonDocument::fromJson(bytes).object();
            if (!compareLinkHealth(run, run).isEmpty())
                abort();   // a run compared with itself changed
        } else {
            (void)SimulatedSlaves::fromFileBytes(bytes);
        }
        return 0;
    }
    Immediate serial;
    serial.slaves.slaves[3].exception = 2;
    serial.slaves.slaves[4].silent = true;
    const TwinModel m = model(data[0] & 2);
    ModbusFrameReader reader;
    qsizetype at = 0;
    while (at < bytes.size() && !reader.garbled()) {
        at += reader.feed(bytes.constData() + at, bytes.size() - at);
        if (!reader.hasFrame())
            continue;
        const QByteArray frame = reader.takeFrame();
        const QByteArray answer = twinAnswer(m, serial, frame, nullptr);
        if (answer.isEmpty())
            continue;
        const int length = (quint8(answer.at(4)) << 8) | quint8(answer.at(5));
        if (answer.size() > ModbusFrameReader::kMaxFrameLength || length != answer.size() - 6 || answer.left(2) != frame.left(2)
            || answer.at(2) != 0 || answer.at(3) != 0 || answer.at(6) != frame.at(6) || answer.size() < 9)
            abort();
    }
    return 0;
}
