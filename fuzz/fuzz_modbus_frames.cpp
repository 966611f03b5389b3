// The Modbus TCP frame reader and the answer checks of reads and writes on arbitrary bytes, fed in
// chunks of the sizes the input's first byte picks (a gateway's bytes arrive in any split). Every
// frame must be whole and no longer than the protocol allows, and the reader must never hold or ask
// for more than one frame. The values an answer brings are read in every format, and the input as
// text is read as the values of a write in every format.
#include "GatewayProbe.h"
#include "ModbusFrameReader.h"
#include "ValueFormat.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int step = 1 + data[0] % 16;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype total = qsizetype(size - 1);
    const ProbeRequest requests[] = {{1, ReadHoldingRegisters, 0, 2}, {1, ReadCoils, 3, 19}};
    const WriteRequest writes[] = {{1, WriteSingleCoil, 3, {1}}, {1, WriteMultipleRegisters, 100, {1, 2, 3}}};
    ModbusFrameReader reader;
    qsizetype at = 0;
    while (at < total) {
        const int wanted = reader.wanted();
        if (wanted < 0 || wanted > ModbusFrameReader::kMaxFrameLength)
            abort();
        if (reader.garbled())
            break;
        const qsizetype chunk = std::min<qsizetype>(step, total - at);
        const qsizetype taken = reader.feed(bytes + at, chunk);
        if (taken < 0 || taken > chunk || (taken < chunk && !reader.hasFrame() && !reader.garbled()))
            abort();
        at += taken;
        if (reader.hasFrame()) {
            const QByteArray frame = reader.takeFrame();
            if (frame.size() < ModbusFrameReader::kHeaderLength + 1 || frame.size() > ModbusFrameReader::kMaxFrameLength)
                abort();
            const int length = (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
            if (length != frame.size() - 6)
                abort();
            const quint16 transaction = quint16((quint8(frame.at(0)) << 8) | quint8(frame.at(1)));
            for (const ProbeRequest &request : requests) {
                const AnswerCheck check = checkAnswer(frame, transaction, request);
                if (check.kind == AnswerCheck::Kind::Values && check.values.size() != request.count)
                    abort();
                for (const ValueFormat &format : registerFormats()) {
                    const bool bits = isBitFunction(request.function);
                    const QList<DecodedValue> values = decodeValues(check.values, bits, format);
                    if (values.size() != valueCount(int(check.values.size()), bits, format))
                        abort();
                }
            }
            for (const WriteRequest &request : writes) {
                const AnswerCheck check = checkWriteAnswer(frame, transaction, request);
                if (!check.values.isEmpty())
                    abort();
            }
        } else if (taken == 0 && !reader.garbled()) {
            abort();   // took nothing without a reason: the caller would spin
        }
    }
    const QString text = QString::fromLatin1(bytes, total);
    for (const ValueFormat &format : registerFormats()) {
        for (const bool bits : {false, true}) {
            const Result<QVector<quint16>> values = encodeValues(text, bits, format);
            if (values && values->isEmpty())
                abort();   // a write of nothing passed as values
        }
    }
    return 0;
}
