#pragma once
// How the registers of a row read as values: 16-bit words, 32-bit integers and floats over two
// registers in any of the four byte orders devices use, ASCII text, bits. The same rules turn what
// the user types into the registers or coils of a write.

#include "Result.h"

#include <QList>
#include <QString>
#include <QVector>

enum class ValueKind : quint8 { Unsigned16, Signed16, Unsigned32, Signed32, Float32, Ascii, Bits };

// Where the bytes of a value stand on the wire, A being the most significant: ABCD is the
// protocol's own order (high word first, high byte first), CDAB swaps the words, BADC the bytes
// within each word, DCBA both. Texts know AB (ABCD) and BA (BADC).
enum class ByteOrder : quint8 { ABCD, CDAB, BADC, DCBA };

struct ValueFormat
{
    ValueKind kind = ValueKind::Unsigned16;
    ByteOrder order = ByteOrder::ABCD;
    bool operator==(const ValueFormat &) const = default;
};

// The choices for a row of registers, in the order the Format list shows them.
QList<ValueFormat> registerFormats();
// "Float 32-bit CDAB", "ASCII BA", "Signed 16-bit": in the user's language.
QString formatName(const ValueFormat &format);
// Registers one value takes: 1 or 2; 0 for text, which takes the whole row.
int registersPerValue(const ValueFormat &format);

struct ValueStyle
{
    bool hexadecimal = false;                // integers as 0x… (the words' raw bits)
    QChar decimalPoint = QLatin1Char('.');   // of floats
};

// One value of a row as shown.
struct DecodedValue
{
    int offset = 0;          // its first register (or bit) within the row
    int registers = 1;       // how many it takes
    QString text;
    bool partial = false;    // the row ends before the value does: its register alone, in brackets
};

// The values of one row: `values` as read (registers, or 0/1 for bits when `bits`). A bit row
// shows 0 and 1 whatever the format. Text keeps printable ASCII, drops the NUL padding at its
// end and writes every other byte as an escape (\0, \xHH; a backslash as \\).
QList<DecodedValue> decodeValues(const QVector<quint16> &values, bool bits, const ValueFormat &format,
                                 const ValueStyle &style = {});
// The texts of decodeValues() separated by blanks.
QString valuesText(const QVector<quint16> &values, bool bits, const ValueFormat &format, const ValueStyle &style = {});
// How many values a row of `count` registers (or bits) gives.
int valueCount(int count, bool bits, const ValueFormat &format);

// The registers (or bits, when `bits`) that the user's `text` stands for. Values are separated by
// blanks or semicolons; integers may be written in hexadecimal with 0x; a float takes a point or a
// comma as its decimal mark; bits of a register are up to 16 binary digits; text is taken whole,
// padded with NUL to whole registers. Each value must lie within the range of its format.
Result<QVector<quint16>> encodeValues(const QString &text, bool bits, const ValueFormat &format);
