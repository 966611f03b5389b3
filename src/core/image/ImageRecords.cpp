/*
 * Sets the two device records to their defaults and serialises records and translate tables into
 * the bank buffers. Each Append function first truncates the buffer to `length`, writes its bytes
 * there and returns the new end, so appends chain. Device records end in a 2048-byte block whose
 * last four bytes hold the little-endian sum of the first 2044.
 */
#include "ImageRecords.h"

using namespace Offsets;

namespace {

// Every entry of the array is written, whatever the row count, so a plain table adds 2048*8 =
// 16384 bytes and a Wi-Fi table 2000*8 = 16000. Each entry packs four bytes, then TCP and RTU
// addresses low byte first.
template <size_t N>
int appendTable(const std::array<TranslateEntry, N> &table, QByteArray &buffer, int length)
{
    buffer.resize(length + int(N) * 8);
    char *p = buffer.data() + length;
    for (const TranslateEntry &e : table) {
        p[0] = char(e.DATA_TYPE);
        p[1] = char(e.TCP_ADD_DEV);
        p[2] = char(e.RTU_ADD_DEV);
        p[3] = char(e.N_POINT);
        p[4] = char(e.TCP_ADDRESS & 0xFF);
        p[5] = char(e.TCP_ADDRESS >> 8);
        p[6] = char(e.RTU_ADDRESS & 0xFF);
        p[7] = char(e.RTU_ADDRESS >> 8);
        p += 8;
    }
    return length + int(N) * 8;
}

} // namespace

void SetBankKDefaults(BankKRecordBytes &r)
{
    r.clear();
    r.put32(K::Fixed250000, 250000);
    r.put32(K::Speed, 9600);
    r.put32(K::Speed2, 9600);
    r.put16(K::DataBits, 8);
    r.put16(K::DataBits2, 8);
    const quint8 ip[4] = {192, 168, 2, 205}, mask[4] = {255, 255, 255, 0}, gw[4] = {255, 255, 255, 255};
    r.putAddress(K::Ip, ip);
    r.putAddress(K::Mask, mask);
    r.putAddress(K::Gateway, gw);
    // This slot defaults to 10000 and FillRecordsFromParameters overwrites it with 2007.
    r.put16(K::Fixed2007, 10000);
    r.put16(K::Port1, 10001);
    r.put16(K::Port2, 10001);
}

void SetBank1Defaults(Bank1RecordBytes &r)
{
    r.clear();
    r.put32(B1::Fixed125000a, 125000);
    r.put32(B1::Fixed125000b, 125000);
    r.put32(B1::Speed, 9600);
    r.put16(B1::DataBits, 8);
    const quint8 ip[4] = {192, 168, 2, 205}, mask[4] = {255, 255, 255, 0}, gw[4] = {255, 255, 255, 255};
    r.putAddress(B1::Ip, ip);
    r.putAddress(B1::Mask, mask);
    r.putAddress(B1::Gateway, gw);
    r.put16(B1::Fixed2007, 10000);
    r.put16(B1::Port1, 10001);
    r.put16(B1::Port2, 10001);
    // All eight data-bit slots default to 8 bits, and the parameter loader overwrites only slots 3
    // and 4.
    for (int i = 0; i < 8; ++i)
        r.put8(B1::DataBitSlots + i, 8);
}

quint32 blockChecksum(const quint8 *block)
{
    quint32 sum = 0;
    // The sum skips the four checksum bytes; at most 2044*255 = 521220, so it cannot overflow.
    for (int i = 0; i < kChecksummedBlockSize - 4; ++i)
        sum += block[i];
    return sum;
}

int AppendBank1Record(Bank1RecordBytes &record, QByteArray &buffer, int length)
{
    // The whole 2048-byte record is the block, so its checksum lands at 0x7FC inside the record
    // before the copy.
    record.put32(B1::Checksum, blockChecksum(record.bytes.data()));
    buffer.resize(length);
    buffer.append(record.data(), Bank1RecordBytes::size);
    return length + Bank1RecordBytes::size;
}

int AppendBankKRecord(const BankKRecordBytes &record, QByteArray &buffer, int length)
{
    // The fields up to Time_Between_Byte, a gap of 1244 zero bytes, then the rest
    // of the record, closed by the block's checksum.
    buffer.resize(length);
    // Block layout: 668 bytes up to Tail (0x29C), 1244 zero bytes, then the last 132 of the
    // 800-byte record, making 2044 bytes before the checksum.
    buffer.append(record.data(), K::Tail);
    buffer.append(1244, '\0');
    buffer.append(record.data() + K::Tail, BankKRecordBytes::size - K::Tail);
    // The checksum covers the bytes as laid out in the buffer, gap included, and is appended low
    // byte first to complete the 2048 bytes.
    const quint32 sum = blockChecksum(reinterpret_cast<const quint8 *>(buffer.constData() + length));
    for (int i = 0; i < 4; ++i)
        buffer.append(char(sum >> (8 * i)));
    return length + kChecksummedBlockSize;
}

int AppendEntryTable(const EntryTableArray &table, QByteArray &buffer, int length)
{
    return appendTable(table, buffer, length);
}

int AppendWiFiEntryTable(const WiFiEntryTableArray &table, QByteArray &buffer, int length)
{
    return appendTable(table, buffer, length);
}
