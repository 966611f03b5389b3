/*
 * Provides the serial side of the twin in two forms. SimulatedSlaves reads per-slave settings from
 * a CSV or JSON file through applySetting and answers request PDUs from its register and bit maps;
 * write requests change these maps. Its exchange() sleeps to imitate a slave's delay or the
 * gateway's time-out. RtuLine passes PDUs to a real RTU line through libmodbus, and openSerialLine
 * opens it.
 */
#include "TwinSlaves.h"

#include "TwinModel.h"
#include "ULanguage.h"

#include <modbus.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>

namespace {

// Modbus serial slave ids run to 247, with 0 as broadcast. Delays are capped at ten minutes.
constexpr int kMaxSlaveId = 247;
constexpr int kMaxDelayMs = 600000;

// Big-endian 16-bit word at byte offset at, as Modbus sends it.
quint16 word(const QByteArray &pdu, int at)
{
    return quint16((quint8(pdu[at]) << 8) | quint8(pdu[at + 1]));
}

void appendWord(QByteArray &pdu, quint16 value)
{
    pdu.append(char(value >> 8));
    pdu.append(char(value & 0xFF));
}

// Decimal after trimming, with inclusive bounds; out is left untouched on failure.
bool number(const QString &text, qint64 low, qint64 high, qint64 *out)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < low || n > high)
        return false;
    *out = n;
    return true;
}

// The reason a setting does not read, worded for the user (the slaves file is theirs).
Failure badSetting(int line, const QString &what)
{
    return failText(Str(StringId::TwinSlavesLine).arg(line).arg(what));
}

// Values are checked before anything is stored. Any value but "0", or no value at all, makes a
// slave silent: "1" or "yes" does, "0" does not. corrupt 0 switches corruption off.
Result<bool> applySetting(SimulatedSlaves &s, int line, int slave, const QString &kind, const QString &addressText,
                          const QString &valueText)
{
    SimulatedSlave &t = s.slaves[slave];
    qint64 address = 0;
    qint64 value = 0;
    const QString k = kind.trimmed().toLower();
    if (k == QLatin1String("register") || k == QLatin1String("coil")) {
        if (!number(addressText, 0, 0xFFFF, &address))
            return badSetting(line, QStringLiteral("address \"%1\" (0 to 65535)").arg(addressText));
        if (!number(valueText, 0, k == QLatin1String("coil") ? 1 : 0xFFFF, &value))
            return badSetting(line, QStringLiteral("value \"%1\"").arg(valueText));
        if (k == QLatin1String("coil"))
            t.bits.insert(int(address), quint8(value));
        else
            t.registers.insert(int(address), quint16(value));
    } else if (k == QLatin1String("delay")) {
        if (!number(valueText, 0, kMaxDelayMs, &value))
            return badSetting(line, QStringLiteral("delay \"%1\" (0 to %2 ms)").arg(valueText).arg(kMaxDelayMs));
        t.delayMs = int(value);
    } else if (k == QLatin1String("silent")) {
        t.silent = valueText.trimmed().isEmpty() || valueText.trimmed() != QLatin1String("0");
    } else if (k == QLatin1String("exception")) {
        if (!number(valueText, 1, 255, &value))
            return badSetting(line, QStringLiteral("exception \"%1\" (1 to 255)").arg(valueText));
        t.exception = int(value);
    } else if (k == QLatin1String("corrupt")) {
        if (!number(valueText, 0, 1000000, &value))
            return badSetting(line, QStringLiteral("corrupt \"%1\" (every Nth answer)").arg(valueText));
        t.corruptEvery = int(value);
    } else {
        return badSetting(line, QStringLiteral("kind \"%1\" (register, coil, delay, silent, exception, corrupt)").arg(kind));
    }
    return true;
}

// Fields are slave, kind, address and value; a line containing ';' splits on ';', else on ','.
// Missing fields read as empty, so "5,silent" silences slave 5. Line numbers count blank and '#'
// lines, so errors name the file's own line. A header is skipped only on the first line.
Result<SimulatedSlaves> fromCsv(const QString &text)
{
    SimulatedSlaves s;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(line.contains(QLatin1Char(';')) ? ';' : ','));
        if (i == 0 && f.value(0).trimmed().compare(QLatin1String("slave"), Qt::CaseInsensitive) == 0)
            continue;   // the header
        qint64 slave = 0;
        if (f.size() < 2 || !number(f.at(0), 0, kMaxSlaveId, &slave))
            return badSetting(i + 1, QStringLiteral("slave \"%1\" (0 to %2)").arg(f.value(0)).arg(kMaxSlaveId));
        const Result<bool> applied = applySetting(s, i + 1, int(slave), f.at(1), f.value(2), f.value(3));
        if (!applied)
            return applied.failure();
    }
    return s;
}

// Expects {"slaves": {"<id>": {...}}}; without "slaves" no slaves are set. Errors number entries
// in QJsonObject's key order, which sorts keys as text, so "10" comes before "2".
Result<SimulatedSlaves> fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return failText(QStringLiteral("%1 (offset %2)").arg(error.errorString()).arg(error.offset));
    const QJsonObject slaves = doc.object().value(QLatin1String("slaves")).toObject();
    SimulatedSlaves s;
    int entry = 0;
    for (auto it = slaves.begin(); it != slaves.end(); ++it) {
        ++entry;
        qint64 slave = 0;
        if (!number(it.key(), 0, kMaxSlaveId, &slave))
            return badSetting(entry, QStringLiteral("slave \"%1\" (0 to %2)").arg(it.key()).arg(kMaxSlaveId));
        const QJsonObject o = it.value().toObject();
        auto apply = [&](const QString &kind, const QString &address, const QJsonValue &v) -> Result<bool> {
            // true gives "1", false gives "0", and numbers are rounded to whole text (2.6 gives
            // "3"). Strings pass as they are and anything else becomes empty.
            const QString text = v.isBool() ? QString::number(v.toBool() ? 1 : 0)
                                            : v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString();
            return applySetting(s, entry, int(slave), kind, address, text);
        };
        const QList<std::pair<const char *, const char *>> scalars {
            {"delay_ms", "delay"}, {"silent", "silent"}, {"exception", "exception"}, {"corrupt_every", "corrupt"}};
        for (const auto &[key, kind] : scalars) {
            if (!o.contains(QLatin1String(key)))
                continue;
            if (QLatin1String(key) == QLatin1String("silent") && !o.value(QLatin1String(key)).toBool())
                continue;
            if (const Result<bool> r = apply(QLatin1String(kind), QString(), o.value(QLatin1String(key))); !r)
                return r.failure();
        }
        // Keys are addresses, for example {"registers": {"100": 7}}.
        for (const auto &[key, kind] : QList<std::pair<const char *, const char *>> {{"registers", "register"}, {"coils", "coil"}}) {
            const QJsonObject values = o.value(QLatin1String(key)).toObject();
            for (auto v = values.begin(); v != values.end(); ++v)
                if (const Result<bool> r = apply(QLatin1String(kind), v.key(), v.value()); !r)
                    return r.failure();
        }
    }
    return s;
}

// An unset register reads as its own address: register 100 gives 100.
quint16 registerOf(const SimulatedSlave &t, int address)
{
    return t.registers.value(address, quint16(address & 0xFFFF));
}

// An unset bit reads as the lowest bit of its address: 7 gives 1, 8 gives 0. Coils and discrete
// inputs share this map.
quint8 bitOf(const SimulatedSlave &t, int address)
{
    return t.bits.value(address, quint8(address & 1));
}

} // namespace

// JSON when the trimmed bytes start with '{', else CSV: a leading byte-order mark is dropped and
// CRs are removed so CRLF files split cleanly.
Result<SimulatedSlaves> SimulatedSlaves::fromFileBytes(const QByteArray &bytes)
{
    const QByteArray trimmed = bytes.trimmed();
    if (trimmed.startsWith('{'))
        return fromJson(trimmed);
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QLatin1Char('\r'));
    return fromCsv(text);
}

// Writes the CSV lines fromCsv reads, sorted by slave and then by address. Settings that are zero
// or off are left out, as are the answer count and any header.
QStringList SimulatedSlaves::settingLines() const
{
    QList<int> ids = slaves.keys();
    std::sort(ids.begin(), ids.end());
    QStringList lines;
    for (int id : ids) {
        const SimulatedSlave &t = slaves.value(id);
        const QString slave = QString::number(id);
        if (t.delayMs)
            lines << QStringLiteral("%1,delay,,%2").arg(slave).arg(t.delayMs);
        if (t.silent)
            lines << QStringLiteral("%1,silent,,1").arg(slave);
        if (t.exception)
            lines << QStringLiteral("%1,exception,,%2").arg(slave).arg(t.exception);
        if (t.corruptEvery)
            lines << QStringLiteral("%1,corrupt,,%2").arg(slave).arg(t.corruptEvery);
        QList<int> addresses = t.registers.keys();
        std::sort(addresses.begin(), addresses.end());
        for (int a : addresses)
            lines << QStringLiteral("%1,register,%2,%3").arg(slave).arg(a).arg(t.registers.value(a));
        addresses = t.bits.keys();
        std::sort(addresses.begin(), addresses.end());
        for (int a : addresses)
            lines << QStringLiteral("%1,coil,%2,%3").arg(slave).arg(a).arg(t.bits.value(a));
    }
    return lines;
}

int SimulatedSlaves::delayOf(int slave) const
{
    return slaves.value(slave).delayMs;
}

// Order matters. A broadcast or empty PDU gets no answer, and a silent slave answers nothing and
// is not counted. The count then picks corrupted answers: corruptEvery 3 corrupts answers 3, 6, 9
// and so on. A set exception answers every function, and readTwinRequest's 01 or 03 goes back as
// the slave's own.
SerialReply SimulatedSlaves::answer(int slave, const QByteArray &pdu)
{
    SerialReply reply;
    if (slave == 0 || pdu.isEmpty())
        return reply;   // a broadcast is never answered
    SimulatedSlave &t = slaves[slave];
    if (t.silent)
        return reply;
    ++t.answered;
    if (t.corruptEvery > 0 && t.answered % t.corruptEvery == 0) {
        reply.corrupted = true;
        return reply;
    }
    reply.kind = SerialReply::Kind::Answer;
    const int function = quint8(pdu[0]);
    if (t.exception) {
        reply.pdu = exceptionPdu(function, t.exception);
        return reply;
    }
    TwinRequest r;
    if (const int code = readTwinRequest(quint8(slave), pdu, &r)) {
        reply.pdu = exceptionPdu(function, code);
        return reply;
    }
    QByteArray out;
    out.append(char(function));
    switch (function) {
    case 1: case 2: {
        // Bits pack from the lowest bit of the first byte: at address 7 with count 3 and coils 1,
        // 0, 1, the one byte is 0x05.
        QByteArray bytes((r.count + 7) / 8, '\0');
        for (int i = 0; i < r.count; ++i)
            if (bitOf(t, r.address + i))
                bytes[i / 8] = char(quint8(bytes[i / 8]) | (1 << (i % 8)));
        out.append(char(bytes.size()));
        out.append(bytes);
        break;
    }
    case 3: case 4:
        out.append(char(r.count * 2));
        for (int i = 0; i < r.count; ++i)
            appendWord(out, registerOf(t, r.address + i));
        break;
    case 5:
        // Only FF00 turns a coil on; any other value stores 0.
        t.bits.insert(r.address, word(pdu, 3) == 0xFF00 ? 1 : 0);
        out = pdu;
        break;
    case 6:
        t.registers.insert(r.address, word(pdu, 3));
        out = pdu;
        break;
    // Coil bits start at offset 6, after the function, address, count and byte count.
    case 15:
        for (int i = 0; i < r.count; ++i)
            t.bits.insert(r.address + i, (quint8(pdu[6 + i / 8]) >> (i % 8)) & 1);
        appendWord(out, r.address);
        appendWord(out, r.count);
        break;
    case 16:
        for (int i = 0; i < r.count; ++i)
            t.registers.insert(r.address + i, word(pdu, 6 + 2 * i));
        appendWord(out, r.address);
        appendWord(out, r.count);
        break;
    // Values start at offset 10, after both ranges and the byte count. Writing comes before
    // reading, so a read that overlaps the written range sees the new values.
    case 23:
        for (int i = 0; i < r.writeCount; ++i)
            t.registers.insert(r.writeAddress + i, word(pdu, 10 + 2 * i));
        out.append(char(r.count * 2));
        for (int i = 0; i < r.count; ++i)
            appendWord(out, registerOf(t, r.address + i));
        break;
    // Functions readTwinRequest accepts but this switch does not serve get exception 01.
    default:
        out = exceptionPdu(function, 1);
        break;
    }
    reply.pdu = out;
    return reply;
}

// answer() runs even when a time-out is reported, so a late slave's writes still take effect. With
// a 1000 ms time-out, a delay of 300 sleeps 300 ms and answers, while a delay of 1500 sleeps 1000
// ms and reports a time-out.
SerialReply SimulatedSlaves::exchange(int slave, const QByteArray &pdu, int timeoutMs)
{
    const int delay = delayOf(slave);
    SerialReply reply = answer(slave, pdu);
    // The gateway waits its time-out for an answer that is late, never comes or fails its check.
    if (reply.kind == SerialReply::Kind::Timeout || delay >= timeoutMs) {
        QThread::msleep(ulong(std::max(0, timeoutMs)));
        return SerialReply {SerialReply::Kind::Timeout, {}, reply.corrupted};
    }
    if (delay > 0)
        QThread::msleep(ulong(delay));
    return reply;
}

namespace {

// Owns the libmodbus context, which is closed and freed with the line.
class RtuLine : public TwinSerialSide
{
public:
    explicit RtuLine(modbus_t *ctx) : m_ctx(ctx) {}
    ~RtuLine() override
    {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }

    SerialReply exchange(int slave, const QByteArray &pdu, int timeoutMs) override
    {
        SerialReply reply;
        modbus_set_slave(m_ctx, slave);
        // The time-out is split into seconds and microseconds: 1500 ms gives 1 s and 500000 µs.
        modbus_set_response_timeout(m_ctx, uint32_t(timeoutMs / 1000), uint32_t((timeoutMs % 1000) * 1000));
        QByteArray raw;
        raw.append(char(slave));
        raw.append(pdu);
        if (modbus_send_raw_request(m_ctx, reinterpret_cast<const uint8_t *>(raw.constData()), int(raw.size())) < 0)
            return reply;
        if (slave == 0)
            return reply;   // a broadcast has no answer
        uint8_t answer[MODBUS_RTU_MAX_ADU_LENGTH];
        const int n = modbus_receive_confirmation(m_ctx, answer);
        // A failed receive, or one shorter than slave, function and two CRC bytes, gives no
        // answer; a CRC error is marked corrupted.
        if (n < 4) {
            reply.corrupted = n < 0 && errno == EMBBADCRC;
            return reply;
        }
        reply.kind = SerialReply::Kind::Answer;
        // n - 3 drops the slave byte and the two CRC bytes: a 7-byte frame holding one register
        // gives the PDU 03 02 hi lo.
        reply.pdu = QByteArray(reinterpret_cast<const char *>(answer) + 1, n - 3);   // without slave and CRC
        return reply;
    }

private:
    modbus_t *m_ctx;
};

} // namespace

// On failure error gets libmodbus's text for errno, and the context is freed if connecting fails.
// On success RtuLine takes over the context.
std::unique_ptr<TwinSerialSide> openSerialLine(const SerialLine &line, QString *error)
{
    modbus_t *ctx = modbus_new_rtu(line.port.toLocal8Bit().constData(), line.baud, line.parity, line.dataBits, line.stopBits);
    if (!ctx) {
        *error = QString::fromLocal8Bit(modbus_strerror(errno));
        return nullptr;
    }
    if (modbus_connect(ctx) < 0) {
        *error = QString::fromLocal8Bit(modbus_strerror(errno));
        modbus_free(ctx);
        return nullptr;
    }
    return std::make_unique<RtuLine>(ctx);
}
