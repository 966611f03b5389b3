#pragma once
// The configuration images as the gateway firmware loads them: the records and
// translate tables in memory, their field offsets and defaults, and their
// serialisation into checksummed blocks.

#include <QByteArray>
#include <QString>
#include <array>

// A fixed block of bytes holding unsigned little-endian fields at byte offsets.
template <int N>
struct ImageBytes
{
    static constexpr int size = N;
    std::array<quint8, N> bytes {};

    void clear() { bytes.fill(0); }
    void put8(int at, quint32 v) { bytes[at] = quint8(v); }
    void put16(int at, quint32 v)
    {
        bytes[at] = quint8(v);
        bytes[at + 1] = quint8(v >> 8);
    }
    void put32(int at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = quint8(v >> (8 * i));
    }
    // An IPv4 address, first octet first.
    void putAddress(int at, const quint8 a[4])
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = a[i];
    }
    quint32 get8(int at) const { return bytes[at]; }
    quint32 get16(int at) const { return quint32(bytes[at]) | quint32(bytes[at + 1]) << 8; }
    quint32 get32(int at) const
    {
        return quint32(bytes[at]) | quint32(bytes[at + 1]) << 8 | quint32(bytes[at + 2]) << 16
            | quint32(bytes[at + 3]) << 24;
    }
    // One byte per UTF-16 code unit (its low 8 bits), at most `maxChars` of them;
    // the rest of the `width` bytes is zero.
    void putText(int at, int width, const QString &text, int maxChars)
    {
        const int n = qMin(qMin(int(text.size()), maxChars), width);
        for (int i = 0; i < width; ++i)
            bytes[at + i] = i < n ? quint8(text.at(i).unicode() & 0xFF) : 0;
    }
    const char *data() const { return reinterpret_cast<const char *>(bytes.data()); }
};

using BankAImageBytes = ImageBytes<16384>;
using Bank1RecordBytes = ImageBytes<2048>;
using BankKRecordBytes = ImageBytes<800>;

// One entry of the 8-byte translate tables (bank_k.bin, bank2.bin, bank_ESP32_2.bin).
struct TranslateEntry
{
    quint8 DATA_TYPE = 0;
    quint8 TCP_ADD_DEV = 0;
    quint8 RTU_ADD_DEV = 0;
    quint8 N_POINT = 0;
    quint16 TCP_ADDRESS = 0;
    quint16 RTU_ADDRESS = 0;
};

constexpr int kMaxTranslateRows = 2000;
constexpr int kBankAFileSize = 16000;
constexpr int kChecksummedBlockSize = 2048;
using EntryTableArray = std::array<TranslateEntry, 2048>;
using WiFiEntryTableArray = std::array<TranslateEntry, 2000>;

// Device addresses the updater writes the entry tables to.
constexpr quint32 kBankKEntryTableAddress = 0x68800;
constexpr quint32 kBank2Address = 0x80000;
constexpr quint32 kBankESP32_2Address = 0x310000;

// Everything one build fills. The output buffers hold the bytes appended so far
// (their size is the length), one per bank file.
struct ConfigurationImages
{
    int DeviceVariant = 0;
    BankAImageBytes BankAImage;
    Bank1RecordBytes Bank1Record;
    BankKRecordBytes BankKRecord;
    EntryTableArray EntryTable {};
    WiFiEntryTableArray WiFiEntryTable {};
    QByteArray bank_k;
    QByteArray bank1;
    QByteArray bank2;
    QByteArray bank_ESP32_1;
    QByteArray bank_ESP32_2;
};

// Field offsets of the images.
namespace Offsets {
// BankKRecord.
namespace K {
constexpr int Fixed250000 = 0x000, Speed = 0x00C, DataBits = 0x010, Parity = 0x012, StopBits = 0x014,
              Zero1 = 0x018, Zero2 = 0x01C, TimeOut = 0x020, Delay = 0x024, Ip = 0x028, Mask = 0x02C,
              Gateway = 0x030, Fixed2007 = 0x034, Port1 = 0x036, Port2 = 0x038, OptionFlags = 0x03A,
              Speed2 = 0x03C, DataBits2 = 0x040, Parity2 = 0x042, StopBits2 = 0x044, SerialFlags = 0x061,
              FixedFADF = 0x068, Rows = 0x234, TableAddress = 0x238, DisabledFunctions = 0x294,
              TimeBetweenByte = 0x298, Tail = 0x29C;
}
// Bank1Record.
namespace B1 {
constexpr int Fixed125000a = 0x000, Fixed125000b = 0x004, Speed = 0x00C, DataBits = 0x010, Zero1 = 0x018,
              Zero2 = 0x01C, TimeOut = 0x020, Delay = 0x024, Ip = 0x028, Mask = 0x02C, Gateway = 0x030,
              Fixed2007 = 0x034, Port1 = 0x036, Port2 = 0x038, OptionFlags = 0x061, FixedFADF = 0x068,
              SpeedSlots = 0x190, ParitySlots = 0x1A8, StopSlots = 0x1AE, DataBitSlots = 0x1B4, SSID = 0x47C,
              PWD = 0x49C, DhcpFlags = 0x4E8, EnDhcp = 0x4EA, SecureType = 0x4EB, DhcpFirst = 0x4EC,
              DhcpMask = 0x4F0, LeaseTime = 0x4F4, MaxClient = 0x4F8, WiFiType = 0x4F9, Channel = 0x4FA,
              AutoChannel = 0x4FB, WiFiIp = 0x4FC, WiFiMask = 0x500, WiFiGateway = 0x504, DeviceName = 0x514,
              SecondaryDns = 0x53C, PrimaryDns = 0x58C, SerialFlags = 0x5F0, Rows = 0x704, TableAddress = 0x708,
              DisabledFunctions = 0x734, TimeBetweenByte = 0x738, Checksum = 0x7FC;
}
// BankAImage's parameter block (the translate entries fill 0..13999, 7 bytes each).
namespace A {
constexpr int EntrySize = 7, Ip = 15000, Mask = 15004, Gateway = 15008, Port = 15012, SnmpPublic = 15014,
              SnmpPrivate = 15028, Baud = 15042, Parity = 15043, TimeOut = 15044, Offset = 15046, Mode = 15048,
              Rows = 15049, SelSer = 15051, StopBit = 15055, UdpPort = 15056, EnableAA55 = 15057,
              CancelAA55 = 15058, EnGateway = 15059, FastBoot = 15060, StopBitRS485 = 15061,
              NoFrameRtuTimeout = 15062, EnableDelay = 15063, Delay = 15064;
}
} // namespace Offsets

// Defaults of the two device records (the record is cleared first).
void SetBankKDefaults(BankKRecordBytes &record);
void SetBank1Defaults(Bank1RecordBytes &record);

// Sum of a checksummed block's bytes 0..2043.
quint32 blockChecksum(const quint8 *block);

// Append operations: each appends at `length` of `buffer` and returns the new length.
int AppendBank1Record(Bank1RecordBytes &record, QByteArray &buffer, int length);   // stores the checksum in the record
int AppendBankKRecord(const BankKRecordBytes &record, QByteArray &buffer, int length);
int AppendEntryTable(const EntryTableArray &table, QByteArray &buffer, int length);
int AppendWiFiEntryTable(const WiFiEntryTableArray &table, QByteArray &buffer, int length);
