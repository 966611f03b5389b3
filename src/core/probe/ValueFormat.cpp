/*
 * Turns the 16-bit registers of a row into display texts, and text the user types back into
 * registers. Two-register values are built by joinWords and split by splitWords, both through
 * reorder, so decoding and encoding share one byte-order mapping. ASCII text and single words take
 * their own paths. decodeValues picks its path from registersPerValue, and valueCount predicts how
 * many values it yields for a register count. encodeValues splits the input into tokens, checks
 * each against its format's range and fails at the first token it cannot take.
 */
#include "ValueFormat.h"

#include "StringTable.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Bytes = std::array<quint8, 4>;

// The wire's four bytes in value order (A first), or the value's in wire order: each order is its
// own inverse.
Bytes reorder(const Bytes &b, ByteOrder order)
{
    // Index i of the result is the input byte at position i. Example: CDAB on {A, B, C, D} gives
    // {b[2], b[3], b[0], b[1]}, which is {C, D, A, B}, and applying CDAB again restores {A, B, C,
    // D}.
    switch (order) {
    case ByteOrder::ABCD: return b;
    case ByteOrder::CDAB: return {b[2], b[3], b[0], b[1]};
    case ByteOrder::BADC: return {b[1], b[0], b[3], b[2]};
    case ByteOrder::DCBA: return {b[3], b[2], b[1], b[0]};
    }
    // Reached only for a value outside the enumeration; the bytes pass through unchanged.
    return b;
}

quint32 joinWords(quint16 first, quint16 second, ByteOrder order)
{
    // The first register's high byte is wire byte 0. Example with CDAB: first 0x1234 and second
    // 0x5678 give wire bytes 12 34 56 78, reordered to 56 78 12 34, so the value is 0x56781234.
    const Bytes v = reorder({quint8(first >> 8), quint8(first), quint8(second >> 8), quint8(second)}, order);
    return quint32(v[0]) << 24 | quint32(v[1]) << 16 | quint32(v[2]) << 8 | v[3];
}

void splitWords(quint32 value, ByteOrder order, QVector<quint16> &out)
{
    // This is the inverse of joinWords: the value's bytes, most significant first, are put in wire
    // order and appended as two registers. 0x56781234 with CDAB gives 0x1234, then 0x5678.
    const Bytes w = reorder({quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value)}, order);
    out << quint16(w[0] << 8 | w[1]) << quint16(w[2] << 8 | w[3]);
}

// Text formats only use two byte orders, so their names leave off the word half: ABCD reads AB and
// BADC reads BA.
QString orderName(ByteOrder order, bool text)
{
    switch (order) {
    case ByteOrder::ABCD: return text ? QStringLiteral("AB") : QStringLiteral("ABCD");
    case ByteOrder::CDAB: return QStringLiteral("CDAB");
    case ByteOrder::BADC: return text ? QStringLiteral("BA") : QStringLiteral("BADC");
    case ByteOrder::DCBA: return QStringLiteral("DCBA");
    }
    return QString();
}

QString hexText(quint32 value, int digits)
{
    // Only the digits go through toUpper, so the prefix keeps a lowercase x: 255 with 4 digits
    // gives 0x00FF.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The shortest text that reads back as the same float.
QString floatText(float value, QChar point)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    char buffer[32];
    // std::to_chars with no format argument is what gives the shortest round-trip form, sometimes
    // in exponent notation such as 1e+38. 32 bytes hold any float written this way.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

float floatOf(quint32 bits)
{
    // memcpy copies the bit pattern between float and quint32 without an aliasing cast; bitsOf
    // below is its inverse.
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

quint32 bitsOf(float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

QString asciiText(const QVector<quint16> &values, ByteOrder order)
{
    QByteArray bytes;
    bytes.reserve(values.size() * 2);
    for (quint16 v : values) {
        const char high = char(v >> 8), low = char(v & 0xFF);
        // BADC keeps the first character in the low byte, so the low byte is taken first; every
        // other order takes the high byte first.
        if (order == ByteOrder::BADC)
            bytes.append(low).append(high);
        else
            bytes.append(high).append(low);
    }
    // Only trailing NULs go; a NUL inside the text stays and shows as \0 below. Example: 0x4142,
    // 0x4300 in AB give the bytes A B C NUL, shown as ABC.
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);   // the padding of a text shorter than its registers
    QString text;
    text.reserve(bytes.size());
    for (const char c : std::as_const(bytes)) {
        const quint8 b = quint8(c);
        // A literal backslash is doubled so it cannot be read as the start of a \0 or \xHH escape.
        // Bytes 0x7F and above become \x escapes such as \x80.
        if (b == '\\')
            text += QStringLiteral("\\\\");
        else if (b >= 0x20 && b < 0x7F)
            text += QLatin1Char(c);
        else if (b == 0)
            text += QStringLiteral("\\0");
        else
            text += QStringLiteral("\\x") + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

QString wordText(quint16 v, ValueKind kind, const ValueStyle &style)
{
    // Bits always show 16 binary digits, most significant first, whatever the hexadecimal style.
    if (kind == ValueKind::Bits)
        return QStringLiteral("%1").arg(v, 16, 2, QLatin1Char('0'));
    // Hexadecimal shows the raw word, so a Signed16 -1 appears as 0xFFFF.
    if (style.hexadecimal)
        return hexText(v, 4);
    return kind == ValueKind::Signed16 ? QString::number(qint16(v)) : QString::number(v);
}

QString doubleWordText(quint32 v, ValueKind kind, const ValueStyle &style)
{
    // Floats ignore the hexadecimal style and always show as decimal text with the style's decimal
    // mark.
    if (kind == ValueKind::Float32)
        return floatText(floatOf(v), style.decimalPoint);
    if (style.hexadecimal)
        return hexText(v, 8);
    return kind == ValueKind::Signed32 ? QString::number(qint32(v)) : QString::number(v);
}

// An integer as typed: decimal with an optional sign, or 0x and hexadecimal digits (the raw bits,
// never negative). False when it is neither; a number of too many digits is kept out of range.
bool parseInteger(const QString &token, qint64 *value, bool *hex)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^0[xX][0-9A-Fa-f]+$"));
    *hex = hexadecimal.match(token).hasMatch();
    if (!*hex && !decimal.match(token).hasMatch())
        return false;
    const QString digits = *hex ? token.mid(2) : token;
    const qsizetype significant = digits.size() - (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')));
    // More than 15 hex or 18 decimal digits (sign not counted) could overflow qint64 in the
    // conversion. Such a value is pinned to qint64's lowest or highest, so the caller's range
    // check rejects it. Fifteen hex or eighteen decimal digits always fit.
    if (significant > (*hex ? 15 : 18)) {
        *value = digits.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return true;
    }
    bool ok = false;
    *value = *hex ? qint64(digits.toULongLong(&ok, 16)) : digits.toLongLong(&ok, 10);
    return ok;
}

Failure notAValue(const QString &token, const ValueFormat &format)
{
    return fail(StringId::NotValueOfFormat, token, formatName(format));
}

} // namespace

QList<ValueFormat> registerFormats()
{
    // Seventeen formats in all: the two 16-bit kinds in ABCD only, each 32-bit kind in all four
    // orders, ASCII in ABCD and BADC, then Bits.
    QList<ValueFormat> formats {{ValueKind::Unsigned16, ByteOrder::ABCD}, {ValueKind::Signed16, ByteOrder::ABCD}};
    for (ValueKind kind : {ValueKind::Unsigned32, ValueKind::Signed32, ValueKind::Float32})
        for (ByteOrder order : {ByteOrder::ABCD, ByteOrder::CDAB, ByteOrder::BADC, ByteOrder::DCBA})
            formats.append({kind, order});
    formats.append({ValueKind::Ascii, ByteOrder::ABCD});
    formats.append({ValueKind::Ascii, ByteOrder::BADC});
    formats.append({ValueKind::Bits, ByteOrder::ABCD});
    return formats;
}

QString formatName(const ValueFormat &format)
{
    switch (format.kind) {
    case ValueKind::Unsigned16: return Str(StringId::Unsigned16Bit);
    case ValueKind::Signed16: return Str(StringId::Signed16Bit);
    case ValueKind::Unsigned32: return Str(StringId::Unsigned32Bit) + QLatin1Char(' ') + orderName(format.order, false);
    case ValueKind::Signed32: return Str(StringId::Signed32Bit) + QLatin1Char(' ') + orderName(format.order, false);
    case ValueKind::Float32: return Str(StringId::Float32Bit) + QLatin1Char(' ') + orderName(format.order, false);
    case ValueKind::Ascii: return Str(StringId::AsciiText) + QLatin1Char(' ') + orderName(format.order, true);
    case ValueKind::Bits: return Str(StringId::BitsFormat);
    }
    return QString();
}

int registersPerValue(const ValueFormat &format)
{
    switch (format.kind) {
    case ValueKind::Unsigned32:
    case ValueKind::Signed32:
    case ValueKind::Float32: return 2;
    case ValueKind::Ascii: return 0;
    // Unsigned16, Signed16 and Bits each take one register.
    default: return 1;
    }
}

int valueCount(int count, bool bits, const ValueFormat &format)
{
    // A zero or negative count gives no values. Example: 5 registers as Float32 give (5 + 1) / 2 =
    // 3 values, the last one partial; any count of ASCII gives 1.
    if (count <= 0)
        return 0;
    if (bits)
        return count;
    const int per = registersPerValue(format);
    return per == 0 ? 1 : (count + per - 1) / per;
}

QList<DecodedValue> decodeValues(const QVector<quint16> &values, bool bits, const ValueFormat &format,
                                 const ValueStyle &style)
{
    QList<DecodedValue> out;
    if (values.isEmpty())
        return out;
    if (bits) {
        out.reserve(values.size());
        for (int i = 0; i < values.size(); ++i)
            out.append({i, 1, QString::number(values.at(i) ? 1 : 0), false});
        return out;
    }
    const int per = registersPerValue(format);
    if (per == 0) {
        // The whole row becomes a single value at offset 0.
        out.append({0, int(values.size()), asciiText(values, format.order), false});
        return out;
    }
    out.reserve(values.size() / per + 1);
    for (int i = 0; i < values.size(); i += per) {
        if (per == 1) {
            out.append({i, 1, wordText(values.at(i), format.kind, style), false});
        } else if (i + 1 < values.size()) {
            out.append({i, 2, doubleWordText(joinWords(values.at(i), values.at(i + 1), format.order), format.kind, style), false});
        } else {
            // A register left over at the end of a 32-bit row is shown raw, in hex and brackets,
            // and marked partial. Example: 3 registers as Float32 give a float at offset 0 and the
            // bracketed register at offset 2.
            out.append({i, 1, QLatin1Char('[') + hexText(values.at(i), 4) + QLatin1Char(']'), true});
        }
    }
    return out;
}

QString valuesText(const QVector<quint16> &values, bool bits, const ValueFormat &format, const ValueStyle &style)
{
    QString text;
    for (const DecodedValue &v : decodeValues(values, bits, format, style)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += v.text;
    }
    return text;
}

Result<QVector<quint16>> encodeValues(const QString &text, bool bits, const ValueFormat &format)
{
    QVector<quint16> out;
    // Text is taken whole, without splitting on blanks or semicolons, so spaces inside it are
    // written too.
    if (!bits && format.kind == ValueKind::Ascii) {
        if (text.isEmpty())
            return fail(StringId::TypeValuesToWrite);
        QByteArray bytes;
        for (const QChar c : text) {
            // Only printable ASCII, 0x20 to 0x7E, is accepted; the first other character is
            // reported on its own.
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return notAValue(QString(c), format);
            bytes.append(char(c.unicode()));
        }
        // An odd length gets one NUL of padding: ABC becomes 0x4142, 0x4300 in AB and 0x4241,
        // 0x0043 in BA.
        if (bytes.size() % 2)
            bytes.append('\0');
        for (qsizetype i = 0; i < bytes.size(); i += 2) {
            const quint8 first = quint8(bytes.at(i)), second = quint8(bytes.at(i + 1));
            out << (format.order == ByteOrder::BADC ? quint16(second << 8 | first) : quint16(first << 8 | second));
        }
        return out;
    }

    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    // Runs of whitespace and semicolons separate values. SkipEmptyParts drops leading and trailing
    // separators, so input made only of blanks gives no tokens.
    const QStringList tokens = text.split(separators, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return fail(StringId::TypeValuesToWrite);
    static const QRegularExpression binary(QStringLiteral("^[01]{1,16}$"));
    for (const QString &token : tokens) {
        if (bits) {
            // For coils each token must be exactly 0 or 1; the error names the Bits format
            // whatever format the row has.
            if (token != QLatin1String("0") && token != QLatin1String("1"))
                return notAValue(token, {ValueKind::Bits, ByteOrder::ABCD});
            out << quint16(token == QLatin1String("1"));
            continue;
        }
        if (format.kind == ValueKind::Bits) {
            // One to sixteen binary digits, read as an unsigned word: 101 gives 5, and a shorter
            // input fills the low bits.
            if (!binary.match(token).hasMatch())
                return notAValue(token, format);
            out << quint16(token.toUInt(nullptr, 2));
            continue;
        }
        if (format.kind == ValueKind::Float32) {
            QString number = token;
            // A comma is accepted as the decimal mark, so 1,5 reads as 1.5. A comma never splits
            // values, because only blanks and semicolons separate them.
            number.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = number.toDouble(&ok);
            if (!ok || std::isnan(v))
                return notAValue(token, format);
            const double most = std::numeric_limits<float>::max();
            // The test is written as a negated <= and checks the magnitude, so a value such as
            // 1e39 is refused here instead of turning into an infinite float.
            if (!(std::abs(v) <= most))
                return fail(StringId::ValueOutOfRange, token, formatName(format), floatText(-float(most), QLatin1Char('.')),
                            floatText(float(most), QLatin1Char('.')));
            // The double is narrowed to a float before its bits are split in the row's byte order.
            splitWords(bitsOf(float(v)), format.order, out);
            continue;
        }
        qint64 value = 0;
        bool hex = false;
        if (!parseInteger(token, &value, &hex))
            return notAValue(token, format);
        const bool wide = registersPerValue(format) == 2;
        // The default bounds are unsigned: 0 to 65535 for one register, 0 to 4294967295 for two.
        qint64 low = 0, high = wide ? 0xFFFFFFFFLL : 0xFFFF;
        // Signed ranges apply only to decimal input. Hex gives the raw bits, so 0xFFFF is accepted
        // for Signed16 and writes the pattern of -1. A decimal -1 is refused for Unsigned16, whose
        // low bound is 0.
        if (!hex && format.kind == ValueKind::Signed16)
            low = -32768, high = 32767;
        else if (!hex && format.kind == ValueKind::Signed32)
            low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (value < low || value > high)
            return fail(StringId::ValueOutOfRange, token, formatName(format), low, high);
        // A negative Signed32 turns into its two's complement bits through quint32 before it is
        // split.
        if (wide)
            splitWords(quint32(value), format.order, out);
        else
            out << quint16(value);
    }
    return out;
}
