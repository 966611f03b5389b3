/*
 * Turns the parsed configuration documents into firmware images: bank_A's flat buffer, the two
 * device records and the translate tables. Every loader pulls its document through ImageDocuments,
 * which parses each file once per build, so loaders that share var.xml or ParGen.xml see the same
 * result. Loaders that return bool report an unparsable document through documentUsable and treat
 * a missing one as success, leaving the caller's defaults or cleared tables in place.
 * LoadBankAImage instead stops silently at its first failing read.
 */
#include "ImageLoaders.h"

#include "ImageXml.h"
#include "StringTable.h"

#include <QDir>
#include <algorithm>

using namespace Offsets;
using namespace Par;

namespace {

// The translate attributes' fallbacks, in Row::Attribute order.
constexpr int kEntryFallbacks[Row::AttributeCount] = {3, 0, 1, 1, 0, 0};

void fillEntry(TranslateEntry &e, const TableRow &row)
{
    // Each attribute is seeded with its fallback from kEntryFallbacks before the read, and the
    // read's result is not checked.
    int v[Row::AttributeCount];
    for (int a = 0; a < Row::AttributeCount; ++a) {
        v[a] = kEntryFallbacks[a];
        row.read(Row::Attribute(a), &v[a]);
    }
    // The values are narrowed to the entry's field widths, so an NPoint of 300 is stored as 44
    // (300 mod 256).
    e.DATA_TYPE = quint8(v[Row::DataType]);
    e.TCP_ADD_DEV = quint8(v[Row::TcpAddDev]);
    e.RTU_ADD_DEV = quint8(v[Row::RtuAddDev]);
    e.N_POINT = quint8(v[Row::NPoint]);
    e.TCP_ADDRESS = quint16(v[Row::TcpAddress]);
    e.RTU_ADDRESS = quint16(v[Row::RtuAddress]);
}

// Fills the entries of a translate table from var.xml. A child of the root that is
// not an element either stays zero (`strictRows` false) or fails the load.
template <size_t N>
bool loadTable(std::array<TranslateEntry, N> &table, ImageDocuments &docs, bool strictRows, int *rows,
               QString *error)
{
    *rows = 0;
    const TableRows &loaded = docs.table();
    // An unparsable var.xml fails here with the reason in `error`. A missing one returns true with
    // `rows` left at 0 and the table untouched.
    if (!documentUsable(loaded, docs.VarFile, error))
        return false;
    if (loaded.status == LoadStatus::Missing)
        return true;
    const int n = int(loaded.rows.size());
    for (int i = 0; i < n; ++i) {
        const TableRow &row = loaded.rows[i];
        // In lenient mode a skipped node leaves its entry as the caller cleared it, but it still
        // counts in `rows`, because `rows` is set to every node of the root.
        if (!row.element) {
            if (!strictRows)
                continue;
            // The reason names the file in native separators, the node's line and column, and its
            // 1-based position among the root's children.
            if (error)
                *error = Str(StringId::CannotRead).arg(QDir::toNativeSeparators(docs.VarFile),
                                      Str(StringId::LineColumn).arg(row.line).arg(row.column).arg(Str(StringId::EntryTableNotElement).arg(i + 1)));
            return false;
        }
        fillEntry(table[i], row);
    }
    *rows = n;
    return true;
}

} // namespace

// The code indexes a 16-entry table, so code 7 gives 115200 and code 15 gives 12000000. Negative
// or larger codes give 9600.
quint32 plainSerialSpeed(int code)
{
    static constexpr quint32 speeds[16] = {1200,   2400,   4800,   9600,    19200,   38400,   57600,   115200,
                                           230400, 460800, 921600, 1000000, 1500000, 3000000, 6000000, 12000000};
    return (code >= 0 && code < 16) ? speeds[code] : 9600;
}

quint32 wifiSerialSpeed(int code)
{
    // The Wi-Fi table is the first eleven entries of the plain one, so code 10 gives 921600 and
    // code 11 falls back to 9600.
    return (code >= 0 && code <= 10) ? plainSerialSpeed(code) : 9600;
}

void LoadBankAImage(BankAImageBytes &image, ImageDocuments &docs)
{
    // Clearing first means every early return below leaves the fields it did not reach at zero.
    image.clear();

    // Translate entries, 7 bytes each; a read that fails ends the whole step.
    int rows = 0;
    const TableRows &var = docs.table();
    // A missing var.xml gives zero rows and moves on to the parameters. Any other status but Ok
    // ends the whole load.
    if (var.status != LoadStatus::Missing) {
        if (var.status != LoadStatus::Ok)
            return;
        rows = int(var.rows.size());
        for (int i = 0; i < rows; ++i) {
            const TableRow &row = var.rows[i];   // a node that is not an element has no attribute: every read fails
            // Entry i starts at byte i*7, so entry 2 starts at 14. It holds the data type at +0,
            // the TCP address at +1..2, the RTU device at +3, the RTU address at +4..5 and the
            // point count at +6. TcpAddDev has no slot.
            const int at = i * A::EntrySize;
            int v = 0;
            if (!row.read(Row::DataType, &v))
                return;
            image.put8(at, v);
            if (!row.read(Row::TcpAddress, &v))
                return;
            image.put16(at + 1, v);
            if (!row.read(Row::RtuAddDev, &v))
                return;
            image.put8(at + 3, v);
            if (!row.read(Row::RtuAddress, &v))
                return;
            image.put16(at + 4, v);
            if (!row.read(Row::NPoint, &v))
                return;
            image.put8(at + 6, v);
        }
    }

    // The parameter block.
    const ParameterValues &par = docs.parameters();
    if (par.status != LoadStatus::Ok)
        return;
    const ParameterReader p = ParameterReader::generalParameter(par);
    int v = 0;
    // Both lambdas write through the shared `v`. Any lambda that returns false makes the caller
    // return, so fields already written stay and later ones stay zero.
    auto strict8 = [&](Id id, int at) {
        if (!p.integer(id, &v))
            return false;
        image.put8(at, v);
        return true;
    };
    auto strict16 = [&](Id id, int at) {
        if (!p.integer(id, &v))
            return false;
        image.put16(at, v);
        return true;
    };
    // The address, mask and gateway, twelve octets in a row.
    for (int i = 0; i < 4; ++i) {
        if (!strict8(Id(TCP_IP1 + i), A::Ip + i))
            return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!strict8(Id(TCP_SUB1 + i), A::Mask + i))
            return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!strict8(Id(TCP_GAT1 + i), A::Gateway + i))
            return;
    }
    if (!strict16(TCP_PORT, A::Port))
        return;
    // Each community string fills a 14-byte slot, so 15014..15027 and 15028..15041. The element's
    // `high` limit caps the character count and the rest is zero-padded.
    image.putText(A::SnmpPublic, 14, p.textOr(SNMP_PUBLIC), int(element(SNMP_PUBLIC).high));
    image.putText(A::SnmpPrivate, 14, p.textOr(SNMP_PRIVATE), int(element(SNMP_PRIVATE).high));
    if (!strict8(BAUD, A::Baud) || !strict8(PARITY, A::Parity) || !strict16(TIME_OUT, A::TimeOut))
        return;
    image.put16(A::Offset, p.integerOr(OFFSET));
    if (!strict8(MODE, A::Mode))
        return;
    // The row count written here is the var.xml node count from above, 0 when the file is missing.
    image.put16(A::Rows, rows);
    if (!strict8(SEL_SER, A::SelSer))
        return;
    image.put8(A::StopBit, p.isOne(STOP_BIT) ? 1 : 0);
    image.put8(A::UdpPort, p.integerOr(UDP_Port));
    image.put8(A::EnableAA55, p.integerOr(Enable_AA55));
    image.put8(A::CancelAA55, p.integerOr(Cancel_AA55));
    image.put8(A::EnGateway, p.integerOr(EN_Gateway));
    image.put8(A::FastBoot, p.integerOr(Fast_Boot));
    image.put8(A::StopBitRS485, p.integerOr(StopBit_RS485));
    image.put8(A::NoFrameRtuTimeout, p.integerOr(NoFrame_RTU_Timeout));
    image.put8(A::EnableDelay, p.integerOr(Enable_Delay_From_Last_Byte));
    // bank_A alone reads a missing idle time as 100 ms, not as the device records' 0.
    constexpr int kBankAIdleTimeFallback = 100;
    image.put16(A::Delay, p.integer(Delay_From_Last_Byte, &v) ? v : kBankAIdleTimeFallback);
}

bool FillRecordsFromParameters(BankKRecordBytes &k, Bank1RecordBytes &b1, ImageDocuments &docs, QString *error)
{
    const ParameterValues &par = docs.parameters();
    if (!documentUsable(par, docs.ParGenFile, error))
        return false;
    if (par.status == LoadStatus::Missing)
        return true;
    const ParameterReader p = ParameterReader::generalParameter(par);

    // Fields written through these lambdas use K offsets for both records, which is sound because
    // K and B1 give Zero1, Zero2, TimeOut, Delay, Fixed2007, Port1 and FixedFADF the same offsets.
    auto both32 = [&](int at, quint32 value) {
        k.put32(at, value);
        b1.put32(at, value);
    };
    auto both16 = [&](int at, quint32 value) {
        k.put16(at, value);
        b1.put16(at, value);
    };

    quint8 ip[4], mask[4], gw[4];
    p.address(TCP_IP1, ip);
    p.address(TCP_SUB1, mask);
    p.address(TCP_GAT1, gw);
    if (p.integerOr(EN_Gateway) != 1)
        std::fill(gw, gw + 4, quint8(255));
    k.putAddress(K::Ip, ip);
    b1.putAddress(B1::Ip, ip);
    k.putAddress(K::Mask, mask);
    b1.putAddress(B1::Mask, mask);
    k.putAddress(K::Gateway, gw);
    b1.putAddress(B1::Gateway, gw);

    const int port = p.integerOr(TCP_PORT);
    both16(K::Port1, port);
    both16(K::Port2, port);
    // The defaults hold 10000 in this slot, and a readable ParGen.xml replaces it with 2007.
    both16(K::Fixed2007, 2007);
    both16(K::FixedFADF, 0xFADF);

    // Only the low byte of BAUD selects the speed: code 3 gives 9600, and code 0x103 also gives
    // 9600.
    const quint32 speed = plainSerialSpeed(p.integerOr(BAUD) & 0xFF);
    k.put32(K::Speed, speed);
    k.put32(K::Speed2, speed);
    // Bank1 holds per-port slots: speeds are 4 bytes each, while parity, stop and data bits are 1
    // byte each. Only slots 3 and 4 are written here.
    b1.put32(B1::SpeedSlots + 3 * 4, speed);
    b1.put32(B1::SpeedSlots + 4 * 4, speed);

    int parity = 0;
    // PARITY code 2 stays 2 and code 3 becomes 1. Every other code, including 1, gives 0.
    switch (p.integerOr(PARITY) & 0xFF) {
    case 2:
        parity = 2;
        break;
    case 3:
        parity = 1;
        break;
    default:
        parity = 0;
        break;
    }
    k.put16(K::Parity, parity);
    k.put16(K::Parity2, parity);
    b1.put8(B1::ParitySlots + 3, parity);
    b1.put8(B1::ParitySlots + 4, parity);

    const int dataBits = (p.integerOr(DATABITS) & 0xFF) == 1 ? 7 : 8;
    k.put16(K::DataBits, dataBits);
    k.put16(K::DataBits2, dataBits);
    b1.put8(B1::DataBitSlots + 3, dataBits);
    b1.put8(B1::DataBitSlots + 4, dataBits);

    // Two stop bits only with no parity or with 7 data bits.
    int stopBits = p.integerOr(StopBit_RS485);
    // With the RS-485 stop bit at 1, parity code 2 (stored 2) and 8 data bits, the stop value goes
    // 1 → 2 → 0. With DATABITS code 1 (7 bits) it stays 2. Other stop values pass through unless
    // parity is set with 8 bits.
    if (stopBits == 1)
        stopBits = 2;
    if (parity != 0 && dataBits == 8 && stopBits != 0)
        stopBits = 0;
    k.put32(K::StopBits, stopBits);
    k.put32(K::StopBits2, stopBits);
    b1.put8(B1::StopSlots + 3, stopBits);
    b1.put8(B1::StopSlots + 4, stopBits);

    both32(K::Zero1, 0);
    both32(K::Zero2, 0);
    both32(K::TimeOut, p.integerOr(TIME_OUT));

    const int timeBetweenByte = p.integerOr(Time_Between_Byte);
    k.put32(K::TimeBetweenByte, timeBetweenByte);
    b1.put32(B1::TimeBetweenByte, timeBetweenByte);

    // The idle time counts unless its switch says otherwise; a document without the switch keeps it.
    int delay = 0;
    QString enableDelay;
    if (!p.text(Enable_Delay_From_Last_Byte, &enableDelay) || enableDelay == QLatin1String("1"))
        delay = p.integerOr(Delay_From_Last_Byte);
    both32(K::Delay, delay);

    quint32 serialFlags = 0;
    quint32 optionFlags = 0;
    // For example, MODE 1, Enable_AA55 1 and NoFrame_RTU_Timeout 0 give optionFlags 0x02|0x10|0x04
    // = 0x16.
    if (p.isOne(Modbus_Filter))
        serialFlags |= 0x10;
    if (p.isOne(SEL_SER))
        serialFlags |= 0x01;
    if (p.isOne(MODE))
        optionFlags |= 0x02;
    if (p.isOne(UDP_Port))
        optionFlags |= 0x08;
    if (p.isOne(Enable_AA55))
        optionFlags |= 0x10;
    if (p.isOne(Cancel_AA55))
        optionFlags |= 0x20;
    // Bit 0x04 is on by default and is cleared only when NoFrame_RTU_Timeout reads as one.
    optionFlags |= 0x04;
    if (p.isOne(NoFrame_RTU_Timeout))
        optionFlags &= ~0x04u;
    // The field widths differ between records: option flags are 16-bit in bank K but 8-bit in
    // Bank1, and serial flags are 8-bit in bank K but 32-bit in Bank1.
    k.put16(K::OptionFlags, optionFlags);
    b1.put8(B1::OptionFlags, optionFlags);
    k.put8(K::SerialFlags, serialFlags);
    b1.put32(B1::SerialFlags, serialFlags);
    return true;
}

bool LoadEntryTable(EntryTableArray &table, ImageDocuments &docs, int *rows, QString *error)
{
    // The plain table skips non-element nodes, while the Wi-Fi table below fails on them.
    return loadTable(table, docs, false, rows, error);
}

bool LoadWiFiEntryTable(WiFiEntryTableArray &table, ImageDocuments &docs, int *rows, QString *error)
{
    return loadTable(table, docs, true, rows, error);
}

bool ReadDisabledFunctionMask(ImageDocuments &docs, quint32 *mask, QString *error)
{
    *mask = 0;
    // When EnableFunctions.xml is unusable, `mask` stays 0, so no function is reported off.
    const FunctionSwitches &loaded = docs.functions();
    if (!documentUsable(loaded, docs.EnableFunctionsFile, error))
        return false;
    *mask = loaded.disabledMask;
    return true;
}

bool ReadDeviceVariant(ImageDocuments &docs, int *variant, QString *error)
{
    *variant = kPlainVariant;
    // When ParGen.xml is unusable, `variant` stays kPlainVariant.
    if (!documentUsable(docs.parameters(), docs.ParGenFile, error))
        return false;
    *variant = docs.configuration().deviceVariant();
    return true;
}

