/*
 * Reads a bank file's bytes and lays them out for a person or a script: it tells the file's kind
 * by its name or else by its size, decodes fixed fields at known offsets, lists the translation
 * entries up to the last one in use, and checks the checksummed record block. inspectBankFile does
 * the work on bytes in memory; inspectBankFileAt and inspectBankSet read from disk first, the
 * latter rereading a set that was swapped mid-read. describeBankInspection and bankInspectionJson
 * render one result as text lines or as JSON.
 */
#include "BankInspect.h"

#include "BankSet.h"
#include "ImageRecords.h"
#include "ReadLimits.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cerrno>
#include <iterator>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace Offsets;

namespace {

// How a field's bytes are shown: Number in decimal, Hex as "0x…", Address as four dotted octets,
// Text up to its first zero byte, and the three flag forms as hex with the names of the set bits.
enum class Form { Number, Hex, Address, Text, OptionFlags, SerialFlags, FunctionMask };

// One fixed field: offset is counted from the base readFields is given, width is in bytes. Only
// Text fields are wider than 4 bytes, and they return before numberAt is reached, so every number
// fits a quint32.
struct FieldSpec
{
    const char *name;
    int offset;
    int width;
    Form form;
};

// The device record of bank1.bin and bank_ESP32_1.bin (plain and Wi-Fi gateways alike).
constexpr FieldSpec kBank1Fields[] = {
    {"fixed_125000_a", B1::Fixed125000a, 4, Form::Number},
    {"fixed_125000_b", B1::Fixed125000b, 4, Form::Number},
    {"serial_speed", B1::Speed, 4, Form::Number},
    {"data_bits", B1::DataBits, 2, Form::Number},
    {"zero_1", B1::Zero1, 4, Form::Number},
    {"zero_2", B1::Zero2, 4, Form::Number},
    {"time_out_ms", B1::TimeOut, 4, Form::Number},
    {"idle_time_ms", B1::Delay, 4, Form::Number},
    {"ip_address", B1::Ip, 4, Form::Address},
    {"subnet_mask", B1::Mask, 4, Form::Address},
    {"gateway", B1::Gateway, 4, Form::Address},
    {"fixed_2007", B1::Fixed2007, 2, Form::Number},
    {"tcp_port", B1::Port1, 2, Form::Number},
    {"tcp_port_2", B1::Port2, 2, Form::Number},
    {"option_flags", B1::OptionFlags, 1, Form::OptionFlags},
    {"fixed_fadf", B1::FixedFADF, 2, Form::Hex},
    {"wifi_ssid", B1::SSID, 32, Form::Text},
    {"wifi_password", B1::PWD, 64, Form::Text},
    {"dhcp_flags", B1::DhcpFlags, 2, Form::Hex},
    {"wifi_dhcp", B1::EnDhcp, 1, Form::Number},
    {"wifi_secure_type", B1::SecureType, 1, Form::Number},
    {"dhcp_first_address", B1::DhcpFirst, 4, Form::Address},
    {"dhcp_subnet_mask", B1::DhcpMask, 4, Form::Address},
    {"dhcp_lease_time_s", B1::LeaseTime, 4, Form::Number},
    {"wifi_max_clients", B1::MaxClient, 1, Form::Number},
    {"wifi_type", B1::WiFiType, 1, Form::Number},
    {"wifi_channel", B1::Channel, 1, Form::Number},
    {"wifi_auto_channel", B1::AutoChannel, 1, Form::Number},
    {"wifi_ip_address", B1::WiFiIp, 4, Form::Address},
    {"wifi_subnet_mask", B1::WiFiMask, 4, Form::Address},
    {"wifi_gateway", B1::WiFiGateway, 4, Form::Address},
    {"device_name", B1::DeviceName, 32, Form::Text},
    {"secondary_dns", B1::SecondaryDns, 4, Form::Address},
    {"primary_dns", B1::PrimaryDns, 4, Form::Address},
    {"serial_flags", B1::SerialFlags, 4, Form::SerialFlags},
    {"table_rows", B1::Rows, 4, Form::Number},
    {"table_address", B1::TableAddress, 4, Form::Hex},
    {"disabled_functions", B1::DisabledFunctions, 4, Form::FunctionMask},
    {"time_between_bytes_ms", B1::TimeBetweenByte, 4, Form::Number},
    {"checksum", B1::Checksum, 4, Form::Number},
};
// The record's serial settings per slot: six speeds, parities and stop bits, eight data bits.
constexpr int kSlots = 6;
// Data bits have eight slots where speeds, parities and stop bits have six; readBank1 reads and
// names 26 slot fields in all.
constexpr int kDataBitSlots = 8;

// The head of bank_k.bin: the record's fields up to the tail stand at their record offsets.
constexpr FieldSpec kBankKFields[] = {
    {"fixed_250000", K::Fixed250000, 4, Form::Number},
    {"serial_speed", K::Speed, 4, Form::Number},
    {"data_bits", K::DataBits, 2, Form::Number},
    {"parity", K::Parity, 2, Form::Number},
    {"stop_bits", K::StopBits, 4, Form::Number},
    {"zero_1", K::Zero1, 4, Form::Number},
    {"zero_2", K::Zero2, 4, Form::Number},
    {"time_out_ms", K::TimeOut, 4, Form::Number},
    {"idle_time_ms", K::Delay, 4, Form::Number},
    {"ip_address", K::Ip, 4, Form::Address},
    {"subnet_mask", K::Mask, 4, Form::Address},
    {"gateway", K::Gateway, 4, Form::Address},
    {"fixed_2007", K::Fixed2007, 2, Form::Number},
    {"tcp_port", K::Port1, 2, Form::Number},
    {"tcp_port_2", K::Port2, 2, Form::Number},
    {"option_flags", K::OptionFlags, 2, Form::OptionFlags},
    {"serial_speed_2", K::Speed2, 4, Form::Number},
    {"data_bits_2", K::DataBits2, 2, Form::Number},
    {"parity_2", K::Parity2, 2, Form::Number},
    {"stop_bits_2", K::StopBits2, 4, Form::Number},
    {"serial_flags", K::SerialFlags, 1, Form::SerialFlags},
    {"fixed_fadf", K::FixedFADF, 2, Form::Hex},
    {"table_rows", K::Rows, 4, Form::Number},
    {"table_address", K::TableAddress, 4, Form::Hex},
    {"disabled_functions", K::DisabledFunctions, 4, Form::FunctionMask},
    {"time_between_bytes_ms", K::TimeBetweenByte, 4, Form::Number},
    {"checksum", kChecksummedBlockSize - 4, 4, Form::Number},
};

// The parameter block of bank_A.bin.
constexpr FieldSpec kBankAFields[] = {
    {"ip_address", A::Ip, 4, Form::Address},
    {"subnet_mask", A::Mask, 4, Form::Address},
    {"gateway", A::Gateway, 4, Form::Address},
    {"tcp_port", A::Port, 2, Form::Number},
    {"snmp_public", A::SnmpPublic, 14, Form::Text},
    {"snmp_private", A::SnmpPrivate, 14, Form::Text},
    {"baud_code", A::Baud, 1, Form::Number},
    {"parity_code", A::Parity, 1, Form::Number},
    {"time_out_ms", A::TimeOut, 2, Form::Number},
    {"offset", A::Offset, 2, Form::Number},
    {"mode", A::Mode, 1, Form::Number},
    {"table_rows", A::Rows, 2, Form::Number},
    {"sel_ser", A::SelSer, 1, Form::Number},
    {"stop_bit", A::StopBit, 1, Form::Number},
    {"udp_port", A::UdpPort, 1, Form::Number},
    {"enable_aa55", A::EnableAA55, 1, Form::Number},
    {"cancel_aa55", A::CancelAA55, 1, Form::Number},
    {"en_gateway", A::EnGateway, 1, Form::Number},
    {"fast_boot", A::FastBoot, 1, Form::Number},
    {"stop_bit_rs485", A::StopBitRS485, 1, Form::Number},
    {"noframe_rtu_timeout", A::NoFrameRtuTimeout, 1, Form::Number},
    {"enable_idle_time", A::EnableDelay, 1, Form::Number},
    {"idle_time_ms", A::Delay, 2, Form::Number},
};

// Translation entries of bank_k and bank2 are 8 bytes each; bank_A's are A::EntrySize bytes and
// are laid out differently.
constexpr int kEntrySize = 8;
constexpr int kEntries = 2048;
// The Wi-Fi gateway's bank2 holds 2000 entries, 2000 × 8 = 16000 bytes, against 2048 × 8 = 16384
// for the plain one.
constexpr int kWiFiEntries = 2000;
// bank_k is the checksummed record followed at once by 2048 entries, so its entries start at
// kChecksummedBlockSize.
constexpr int kBankKFileSize = kChecksummedBlockSize + kEntries * kEntrySize;
// Also the bound past which bank_A's stored row count is not believed.
constexpr int kBankAEntries = 2000;

// Little-endian: the byte at `at` is the lowest. Bytes 0x10 0x27 at width 2 give 0x2710 = 10000.
// The caller must keep at + width within `bytes`; inspectBankFile checks the file's size before
// any field is read.
quint32 numberAt(const QByteArray &bytes, int at, int width)
{
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v |= quint32(quint8(bytes[at + i])) << (8 * i);
    return v;
}

// Upper-case hex without padding: 255 gives "0xFF", 0 gives "0x0".
QString hex(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

// Names each listed bit that is set, in list order; bits without a name show only in the hex. With
// the option names, 0x12 gives "0x12 (MODE, Enable_AA55)", and 0x01 gives just "0x1".
QString namedBits(quint32 v, std::initializer_list<std::pair<quint32, const char *>> names)
{
    QStringList set;
    for (const auto &[bit, name] : names)
        if (v & bit)
            set << QLatin1String(name);
    return set.isEmpty() ? hex(v) : QStringLiteral("%1 (%2)").arg(hex(v), set.join(QStringLiteral(", ")));
}

// Text is cut at its first zero byte and read as Latin-1, with `number` left unset; every other
// form reads the little-endian number once and formats it.
InspectedField readField(const QByteArray &bytes, const char *name, int offset, int width, Form form)
{
    InspectedField f;
    f.name = QLatin1String(name);
    f.offset = offset;
    f.width = width;
    if (form == Form::Text) {
        QByteArray text = bytes.mid(offset, width);
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        f.value = QString::fromLatin1(text);
        return f;
    }
    f.number = numberAt(bytes, offset, width);
    switch (form) {
    case Form::Number:
        f.value = QString::number(f.number);
        break;
    case Form::Hex:
        f.value = hex(f.number);
        break;
    case Form::Address:
        // First octet first.
        f.value = QStringLiteral("%1.%2.%3.%4")
                      .arg(quint8(bytes[offset]))
                      .arg(quint8(bytes[offset + 1]))
                      .arg(quint8(bytes[offset + 2]))
                      .arg(quint8(bytes[offset + 3]));
        break;
    case Form::OptionFlags:
        f.value = namedBits(f.number, {{0x02, "MODE"}, {0x04, "frame on RTU time-out"}, {0x08, "UDP_Port"},
                                       {0x10, "Enable_AA55"}, {0x20, "Cancel_AA55"}});
        break;
    case Form::SerialFlags:
        f.value = namedBits(f.number, {{0x01, "RS232"}, {0x10, "Modbus_Filter"}});
        break;
    // Bit n set means function n is switched off; bits 1 to 31 are looked at and bit 0 is not.
    // 0x0A has bits 1 and 3 set, giving "0xA" followed by the translated phrase listing "1, 3".
    case Form::FunctionMask: {
        QStringList off;
        for (int n = 1; n < 32; ++n)
            if (f.number & (1u << n))
                off << QString::number(n);
        f.value = off.isEmpty() ? hex(f.number)
                                : QStringLiteral("%1 (%2)").arg(hex(f.number), Str(StringId::FunctionsSwitchedOff).arg(off.join(QStringLiteral(", "))));
        break;
    }
    // Text returned early above; the case keeps the switch over Form complete.
    case Form::Text:
        break;
    }
    return f;
}

// Appends one field per spec, in table order, each at base + offset; every caller here passes base
// 0.
template <size_t N>
void readFields(const QByteArray &bytes, int base, const FieldSpec (&specs)[N], BankInspection *out)
{
    for (const FieldSpec &s : specs)
        out->fields << readField(bytes, s.name, base + s.offset, s.width, s.form);
}

// The slot arrays are read apart from kBank1Fields and then spliced in before the first field
// whose offset lies past B1::SpeedSlots; when there is no such field they go at the end.
void readBank1(const QByteArray &bytes, BankInspection *out)
{
    readFields(bytes, 0, kBank1Fields, out);
    // The slots, after the fields before them and in their own order.
    const auto at = std::find_if(out->fields.begin(), out->fields.end(),
                                 [](const InspectedField &f) { return f.offset > B1::SpeedSlots; });
    QList<InspectedField> slotFields;
    for (int i = 0; i < kSlots; ++i)
        slotFields << readField(bytes, "", B1::SpeedSlots + 4 * i, 4, Form::Number);
    for (int i = 0; i < kSlots; ++i)
        slotFields << readField(bytes, "", B1::ParitySlots + i, 1, Form::Number);
    for (int i = 0; i < kSlots; ++i)
        slotFields << readField(bytes, "", B1::StopSlots + i, 1, Form::Number);
    for (int i = 0; i < kDataBitSlots; ++i)
        slotFields << readField(bytes, "", B1::DataBitSlots + i, 1, Form::Number);
    // Names are given in the order the groups were read, 6 + 6 + 6 + 8 fields, so `n` walks
    // slotFields once: "slot_speed[0]" … "slot_data_bits[7]".
    const char *names[] = {"slot_speed", "slot_parity", "slot_stop_bits", "slot_data_bits"};
    const int counts[] = {kSlots, kSlots, kSlots, kDataBitSlots};
    int n = 0;
    for (int group = 0; group < 4; ++group)
        for (int i = 0; i < counts[group]; ++i)
            slotFields[n++].name = QStringLiteral("%1[%2]").arg(QLatin1String(names[group])).arg(i);
    // The position is taken as an index before any insert, and inserting at where + i keeps the 26
    // slots in their order.
    const qsizetype where = std::distance(out->fields.begin(), at);
    for (qsizetype i = 0; i < slotFields.size(); ++i)
        out->fields.insert(where + i, slotFields.at(i));
}

// `computed` is blockChecksum over the block starting at `offset`; `stored` is the little-endian
// value in the block's last 4 bytes, the same bytes the "checksum" field shows.
void checkBlock(const QByteArray &bytes, int offset, BankInspection *out)
{
    InspectedBlock b;
    b.offset = offset;
    b.computed = blockChecksum(reinterpret_cast<const quint8 *>(bytes.constData() + offset));
    b.stored = numberAt(bytes, offset + kChecksummedBlockSize - 4, 4);
    out->blocks << b;
}

// The 8-byte entries from `offset`, up to the last one in use.
void readEntries(const QByteArray &bytes, int offset, int count, BankInspection *out)
{
    // `last` ends as one past the last entry with any non-zero byte: trailing all-zero entries are
    // dropped, zero entries before it are kept. With only entries 1 and 5 in use, five entries are
    // listed, 2 to 4 all zero.
    int last = 0;
    for (int i = 0; i < count; ++i) {
        const char *p = bytes.constData() + offset + i * kEntrySize;
        if (std::any_of(p, p + kEntrySize, [](char c) { return c != 0; }))
            last = i + 1;
    }
    for (int i = 0; i < last; ++i) {
        const int at = offset + i * kEntrySize;
        InspectedEntry e;
        // Entries are numbered from 1. Layout: type, TCP device, RTU device, point count (one byte
        // each), then TCP and RTU addresses (two bytes each).
        e.index = i + 1;
        e.dataType = int(numberAt(bytes, at, 1));
        e.tcpDevice = int(numberAt(bytes, at + 1, 1));
        e.rtuDevice = int(numberAt(bytes, at + 2, 1));
        e.points = int(numberAt(bytes, at + 3, 1));
        e.tcpAddress = int(numberAt(bytes, at + 4, 2));
        e.rtuAddress = int(numberAt(bytes, at + 6, 2));
        out->entries.push_back(e);
    }
}

// bank_A's 7-byte entries, as many as its row count says (or up to the last in use).
void readBankAEntries(const QByteArray &bytes, BankInspection *out)
{
    // A stored count above 2000 is not believed: the count falls back to the last entry in use, as
    // readEntries does. Entries start at byte 0 of the file.
    int rows = int(numberAt(bytes, A::Rows, 2));
    if (rows > kBankAEntries) {
        rows = 0;
        for (int i = 0; i < kBankAEntries; ++i) {
            const char *p = bytes.constData() + i * A::EntrySize;
            if (std::any_of(p, p + A::EntrySize, [](char c) { return c != 0; }))
                rows = i + 1;
        }
    }
    // bank_A entries carry no TCP device, so tcpDevice keeps its default; both renderers print it
    // only when it is not negative.
    for (int i = 0; i < rows; ++i) {
        const int at = i * A::EntrySize;
        InspectedEntry e;
        e.index = i + 1;
        e.dataType = int(numberAt(bytes, at, 1));
        e.tcpAddress = int(numberAt(bytes, at + 1, 2));
        e.rtuDevice = int(numberAt(bytes, at + 3, 1));
        e.rtuAddress = int(numberAt(bytes, at + 4, 2));
        e.points = int(numberAt(bytes, at + 6, 1));
        out->entries.push_back(e);
    }
}

// Unknown means the name told nothing and the size decides; WiFiTable is reached only through the
// name bank2.bin.
enum class Kind { Unknown, BankA, BankK, Record, Table, WiFiTable };

// Compares the name case-insensitively. bank2.bin is not matched here because its kind depends on
// its size as well.
Kind kindByName(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("bank_a.bin"))
        return Kind::BankA;
    if (n == QLatin1String("bank_k.bin"))
        return Kind::BankK;
    if (n == QLatin1String("bank1.bin") || n == QLatin1String("bank_esp32_1.bin"))
        return Kind::Record;
    if (n == QLatin1String("bank_esp32_2.bin"))
        return Kind::Table;
    return Kind::Unknown;
}

} // namespace

// True when the file was read without error and each checked block passes; a file with no checked
// block (bank_A, bank2) passes on the first alone.
bool BankInspection::ok() const
{
    return error.isEmpty() && std::all_of(blocks.begin(), blocks.end(), [](const InspectedBlock &b) { return b.ok(); });
}

// The first field of that name, or null. The pointer is into `fields` and holds only while the
// inspection is not changed. Slot fields are found by names such as "slot_speed[0]".
const InspectedField *BankInspection::field(const QString &name) const
{
    for (const InspectedField &f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// `fileName` is used only for its last part, which picks the kind, and is kept as `file`; nothing
// is read from disk.
BankInspection inspectBankFile(const QString &fileName, const QByteArray &bytes)
{
    BankInspection out;
    out.file = fileName;
    const QString name = QFileInfo(fileName).fileName();
    const int size = int(bytes.size());

    Kind kind = kindByName(name);
    // A bank2.bin of 16000 bytes is the Wi-Fi table, any other size the plain one; a wrong size is
    // then refused by the size check below.
    if (name.toLower() == QLatin1String("bank2.bin"))
        kind = size == kWiFiEntries * kEntrySize ? Kind::WiFiTable : Kind::Table;
    // An unrecognised name falls back to the size. 16000 bytes is refused because bank_A and the
    // Wi-Fi bank2 cannot be told apart by size.
    if (kind == Kind::Unknown) {
        switch (size) {
        case kBankKFileSize: kind = Kind::BankK; break;
        case kChecksummedBlockSize: kind = Kind::Record; break;
        case kEntries * kEntrySize: kind = Kind::Table; break;
        case kBankAFileSize:
            // bank_A and the Wi-Fi gateway's bank2 are the same size.
            out.error = Str(StringId::Holds16000BytesBank).arg(name);
            return out;
        default:
            out.error = Str(StringId::NotBankFileHolds).arg(name).arg(size);
            return out;
        }
    }
    // Every kind has one exact size, and nothing is decoded until the size matches, so no field or
    // entry read can run past the end of `bytes`.
    const int expected = kind == Kind::BankA     ? kBankAFileSize
                       : kind == Kind::BankK     ? kBankKFileSize
                       : kind == Kind::Record    ? kChecksummedBlockSize
                       : kind == Kind::WiFiTable ? kWiFiEntries * kEntrySize
                                                 : kEntries * kEntrySize;
    if (size != expected) {
        out.error = Str(StringId::NotBankFileHolds).arg(name).arg(size);
        return out;
    }

    switch (kind) {
    case Kind::BankA:
        out.kind = QStringLiteral("bank_A");
        out.description = Str(StringId::BankTranslateEntriesCommunication);
        readFields(bytes, 0, kBankAFields, &out);
        readBankAEntries(bytes, &out);
        break;
    case Kind::BankK:
        out.kind = QStringLiteral("bank_k");
        out.description = Str(StringId::BankKDeviceRecord);
        readFields(bytes, 0, kBankKFields, &out);
        checkBlock(bytes, 0, &out);
        readEntries(bytes, kChecksummedBlockSize, kEntries, &out);
        break;
    case Kind::Record: {
        readBank1(bytes, &out);
        checkBlock(bytes, 0, &out);
        // The table address tells the device; the plain loader's 0xFADF marks the plain gateway.
        const quint32 table = numberAt(bytes, B1::TableAddress, 4);
        const bool plain = numberAt(bytes, B1::FixedFADF, 2) == 0xFADF;
        if (table == kBankESP32_2Address) {
            out.kind = QStringLiteral("bank_ESP32_1");
            out.description = Str(StringId::BankESP321Device);
        } else if (table == kBank2Address && plain) {
            out.kind = QStringLiteral("bank1");
            out.description = Str(StringId::Bank1DeviceRecordPlain);
        } else if (table == kBank2Address) {
            out.kind = QStringLiteral("bank1_wifi");
            out.description = Str(StringId::Bank1DeviceRecordWi);
        } else {
            out.kind = QStringLiteral("record");
            out.description = Str(StringId::DeviceRecordWhoseEntry).arg(hex(table));
        }
        break;
    }
    case Kind::Table:
        out.kind = QStringLiteral("bank2");
        out.description = Str(StringId::Bank2BankESP322);
        readEntries(bytes, 0, kEntries, &out);
        break;
    case Kind::WiFiTable:
        out.kind = QStringLiteral("bank2_wifi");
        out.description = Str(StringId::Bank2EntryTableWi);
        readEntries(bytes, 0, kWiFiEntries, &out);
        break;
    case Kind::Unknown:
        break;
    }
    return out;
}

// On an error the error alone is the answer. Otherwise: the heading, one line per field, the entry
// count and entries, then one line per checked block.
QStringList describeBankInspection(const BankInspection &in)
{
    QStringList lines;
    const QString name = QFileInfo(in.file).fileName();
    if (!in.error.isEmpty())
        return {in.error};
    lines << QStringLiteral("%1: %2").arg(name, in.description);
    int width = 0;
    for (const InspectedField &f : in.fields)
        width = std::max(width, int(f.name.size()));
    // Names are padded to the longest one and offsets shown in hex right-aligned to 7 characters,
    // so the columns line up.
    for (const InspectedField &f : in.fields)
        lines << QStringLiteral("  %1  @%2  %3").arg(f.name.leftJustified(width), hex(quint32(f.offset)).rightJustified(7), f.value);
    lines << QStringLiteral("  ") + Str(StringId::TranslateEntries).arg(in.entries.size());
    for (const InspectedEntry &e : in.entries) {
        // The index is right-aligned to 4 places; TCP_ADD_DEV appears only for entries that carry
        // it, which bank_A's do not.
        QString line = QStringLiteral("    %1: DATA_TYPE %2").arg(e.index, 4).arg(e.dataType);
        if (e.tcpDevice >= 0)
            line += QStringLiteral(", TCP_ADD_DEV %1").arg(e.tcpDevice);
        line += QStringLiteral(", TCP_ADDRESS %1, RTU_ADD_DEV %2, RTU_ADDRESS %3, N_POINT %4")
                    .arg(e.tcpAddress)
                    .arg(e.rtuDevice)
                    .arg(e.rtuAddress)
                    .arg(e.points);
        lines << line;
    }
    for (const InspectedBlock &b : in.blocks) {
        lines << QStringLiteral("  ")
                   + (b.ok() ? Str(StringId::ChecksumBlockOffsetCorrect).arg(b.offset)
                             : Str(StringId::BadChecksumBlockOffset).arg(b.offset).arg(b.stored).arg(b.computed));
    }
    return lines;
}

// "file" and "ok" are present in every object; on an error only "error" follows.
QJsonObject bankInspectionJson(const BankInspection &in)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), in.file);
    o.insert(QStringLiteral("ok"), in.ok());
    if (!in.error.isEmpty()) {
        o.insert(QStringLiteral("error"), in.error);
        return o;
    }
    o.insert(QStringLiteral("kind"), in.kind);
    o.insert(QStringLiteral("description"), in.description);
    QJsonArray fields;
    for (const InspectedField &f : in.fields) {
        QJsonObject j;
        j.insert(QStringLiteral("name"), f.name);
        j.insert(QStringLiteral("offset"), f.offset);
        j.insert(QStringLiteral("width"), f.width);
        j.insert(QStringLiteral("value"), f.value);
        // Numbers go in as doubles, which hold any quint32 exactly; fields wider than 4 bytes
        // carry only their text value.
        if (f.width <= 4)
            j.insert(QStringLiteral("number"), double(f.number));
        fields.append(j);
    }
    o.insert(QStringLiteral("fields"), fields);
    QJsonArray entries;
    for (const InspectedEntry &e : in.entries) {
        QJsonObject j;
        j.insert(QStringLiteral("entry"), e.index);
        j.insert(QStringLiteral("DATA_TYPE"), e.dataType);
        if (e.tcpDevice >= 0)
            j.insert(QStringLiteral("TCP_ADD_DEV"), e.tcpDevice);
        j.insert(QStringLiteral("TCP_ADDRESS"), e.tcpAddress);
        j.insert(QStringLiteral("RTU_ADD_DEV"), e.rtuDevice);
        j.insert(QStringLiteral("RTU_ADDRESS"), e.rtuAddress);
        j.insert(QStringLiteral("N_POINT"), e.points);
        entries.append(j);
    }
    o.insert(QStringLiteral("entries"), entries);
    QJsonArray blocks;
    for (const InspectedBlock &b : in.blocks) {
        QJsonObject j;
        j.insert(QStringLiteral("offset"), b.offset);
        j.insert(QStringLiteral("stored"), double(b.stored));
        j.insert(QStringLiteral("computed"), double(b.computed));
        j.insert(QStringLiteral("ok"), b.ok());
        blocks.append(j);
    }
    o.insert(QStringLiteral("blocks"), blocks);
    return o;
}

// bank_k, the largest file, sets the read limit; bank_A and bank2 fit under it.
static_assert(kMaxBankFileBytes == kBankKFileSize && kBankAFileSize <= kMaxBankFileBytes
              && kEntries * kEntrySize <= kMaxBankFileBytes);

// Reads at most kMaxBankFileBytes from `path` and inspects the bytes. Every failure gives an
// inspection holding only `file` and `error`.
BankInspection inspectBankFileAt(const QString &path)
{
    QByteArray bytes;
    QString reason;
    switch (readRegularFile(path, kMaxBankFileBytes, &bytes, &reason)) {
    case FileRead::Ok:
        return inspectBankFile(path, bytes);
    case FileRead::Missing:
        // A folder, or nothing there (the system's words for that; ENOENT is the same code on Windows).
        reason = QFileInfo(path).isDir() ? Str(StringId::NotRegularFileNot) : qt_error_string(ENOENT);
        break;
    case FileRead::Refused:
        break;
    }
    BankInspection out;
    out.file = path;
    out.error = Str(StringId::DocumentCouldNotRead).arg(QDir::toNativeSeparators(path), reason);
    return out;
}

namespace {

// Which folder object `path` names: a swap of the set gives "bin" another. Empty where the
// system does not tell (then only the files themselves are checked).
QByteArray folderIdentity(const QString &path)
{
#ifdef Q_OS_WIN
    // No identity on Windows: both reads give empty, they compare equal, and only the folder check
    // and the file reads guard against a swap.
    Q_UNUSED(path);
    return {};
#else
    struct stat st;
    // lstat does not follow a link, so the identity is that of the path's own object; "gone"
    // stands for a failed lstat.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray("gone");
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
#endif
}

} // namespace

bool inspectBankSet(const QString &configFolder, QList<BankInspection> *files, QString *error)
{
    // A set swapped meanwhile is read again: each file of one set, never a mix.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString folder = currentBankSetFolder(configFolder);
        // No current set: stop at once and report that the configuration holds none.
        if (folder.isEmpty())
            break;
        const QByteArray identity = folderIdentity(folder);
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.bin")}, QDir::Files | QDir::System | QDir::Hidden,
                                                         QDir::Name);
        files->clear();
        // A folder already gone gives an empty listing; starting `whole` from isDir keeps that
        // from passing as an empty set.
        bool whole = QFileInfo(folder).isDir();
        for (const QString &name : names) {
            const QString path = joinPath(folder, name);
            QByteArray bytes;
            QString reason;
            const FileRead read = readRegularFile(path, kMaxBankFileBytes, &bytes, &reason, Links::Refuse);
            // A file that vanished between the listing and its read means the set was swapped:
            // this attempt is dropped and the next one starts over.
            if (read == FileRead::Missing) {
                whole = false;
                break;
            }
            BankInspection inspection;
            if (read == FileRead::Ok) {
                // The inspection is named by configFolder/bin rather than the set's own folder, so
                // names stay the same from one set to the next; a read that was refused is kept as
                // an error entry and the attempt goes on.
                inspection = inspectBankFile(joinPath(joinPath(configFolder, QStringLiteral("bin")), name), bytes);
            } else {
                inspection.file = path;
                inspection.error = Str(StringId::DocumentCouldNotRead).arg(QDir::toNativeSeparators(path), reason);
            }
            files->append(inspection);
        }
        // The same folder from the first file to the last: no swap mixed two sets.
        if (whole && QFileInfo(folder).isDir() && folderIdentity(folder) == identity)
            return true;
    }
    // Reached with no current set or after five attempts that each saw a swap.
    if (error)
        *error = Str(StringId::ConfigurationHoldsNoBank).arg(QDir::toNativeSeparators(configFolder));
    return false;
}
