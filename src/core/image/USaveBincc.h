#pragma once
// The configuration images that the gateway firmware loads as they are: the
// records, their defaults, their loaders from a configuration's documents, and
// the bank files written from them.
//
// Every loader takes the images it fills and the documents it reads as
// arguments, so tests, the benchmark and quiltor-cli can build without the
// program-wide images; BuildConfigurationImages / WriteBankFiles work on those.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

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

// The program-wide images, rebuilt from zero by every BuildConfigurationImages.
extern ConfigurationImages ProgramImages;
extern BankAImageBytes &BankAImage;
extern Bank1RecordBytes &Bank1Record;
extern BankKRecordBytes &BankKRecord;
extern EntryTableArray &EntryTable;
extern WiFiEntryTableArray &WiFiEntryTable;

struct ImageXmlDocument;

// The three documents a build reads. Each file is parsed at most once per build:
// every loader that reads it sees the same document.
class ImageDocuments
{
public:
    explicit ImageDocuments(const QString &configFolder);
    ImageDocuments(const QString &parGenFile, const QString &varFile, const QString &enableFunctionsFile);
    ~ImageDocuments();
    ImageDocuments(const ImageDocuments &) = delete;
    ImageDocuments &operator=(const ImageDocuments &) = delete;

    QString ParGenFile;
    QString VarFile;
    QString EnableFunctionsFile;

    // The parsed document at `path` (one of the three).
    const ImageXmlDocument &load(const QString &path);

private:
    std::unique_ptr<ImageXmlDocument> m_parGen;
    std::unique_ptr<ImageXmlDocument> m_var;
    std::unique_ptr<ImageXmlDocument> m_enableFunctions;
};

// Serial speed in bits/s for a "BAUD" code: the plain gateway's table (up to
// code 15) and the Wi-Fi gateway's (up to code 10); any other code gives 9600.
quint32 plainSerialSpeed(int code);
quint32 wifiSerialSpeed(int code);

// Defaults of the two device records (the record is cleared first).
void SetBankKDefaults(BankKRecordBytes &record);
void SetBank1Defaults(Bank1RecordBytes &record);

// Fills bank_A's buffer from var.xml and ParGen.xml; stops silently at the first
// strict read that fails, leaving the rest zero.
void LoadBankAImage(BankAImageBytes &image, ImageDocuments &docs);

// The loaders below return false with a reason (file, line, column) when a
// document they read cannot be parsed; a missing document gives the defaults.

// The plain gateway's loader: both device records from ParGen.xml.
bool FillRecordsFromParameters(BankKRecordBytes &bankK, Bank1RecordBytes &bank1, ImageDocuments &docs,
                               QString *error);
// Fills `table` (cleared by the caller) from var.xml; `rows` gets 0..2000.
bool LoadEntryTable(EntryTableArray &table, ImageDocuments &docs, int *rows, QString *error);
// Bit n set for each function n (1..7, 15, 16, 17, 23) switched off in EnableFunctions.xml.
bool ReadDisabledFunctionMask(ImageDocuments &docs, quint32 *mask, QString *error);
// 0 plain, 1 Wi-Fi ("Device_Select" above 1 counts as 1; negative values pass through).
bool ReadDeviceVariant(ImageDocuments &docs, int *variant, QString *error);
// The Wi-Fi gateway's loader: `record` (defaults set by the caller) from ParGen.xml.
bool FillWiFiRecord(Bank1RecordBytes &record, ImageDocuments &docs, QString *error);
// Fills `table` (cleared by the caller) from var.xml; a row that is not an element fails.
bool LoadWiFiEntryTable(WiFiEntryTableArray &table, ImageDocuments &docs, int *rows, QString *error);

// Sum of a checksummed block's bytes 0..2043.
quint32 blockChecksum(const quint8 *block);

// Append operations: each appends at `length` of `buffer` and returns the new length.
int AppendBank1Record(Bank1RecordBytes &record, QByteArray &buffer, int length);   // stores the checksum in the record
int AppendBankKRecord(const BankKRecordBytes &record, QByteArray &buffer, int length);
int AppendEntryTable(const EntryTableArray &table, QByteArray &buffer, int length);
int AppendWiFiEntryTable(const WiFiEntryTableArray &table, QByteArray &buffer, int length);

// The two build sequences (bank_A's buffer is filled separately, by LoadBankAImage).
bool BuildPlainImages(ConfigurationImages &images, ImageDocuments &docs, QString *error);
bool BuildWiFiImages(ConfigurationImages &images, ImageDocuments &docs, QString *error);

// Builds every image from the documents of `configFolder` into `images`.
bool buildConfigurationImages(const QString &configFolder, ConfigurationImages &images, QString *error);
// The same into the program-wide images.
bool BuildConfigurationImages(const QString &configFolder, QString *error);

// "Device_Select" of a parameter document as the bank files are chosen by it: 0 when
// the file is missing or the element cannot be read. A document that cannot be
// parsed gives 0 and sets `error` (cleared otherwise).
int ReadDeviceVariant(const QString &parGenFile, QString *error = nullptr);

// The bank files of a device variant, in the order they are written:
// plain (0 or less): bank_A, bank_k, bank1, bank2, bank_ESP32_1, bank_ESP32_2; Wi-Fi (1 or more): bank1, bank2.
QStringList bankFileNames(int deviceVariant);
// configFolder + "bin".
QString bankFolder(const QString &configFolder);
// The bytes that go into bank file `fileName` (empty for an unknown name).
QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName);

// Writes the files of the images' device variant into configFolder/bin ("bin" is created
// when missing, the configuration folder is not). All or none: the set in "bin" is
// replaced as a whole (BankSet.h), under the configuration's lock. `written` gets the
// file names.
bool writeBankFiles(const ConfigurationImages &images, const QString &configFolder, QStringList *written,
                    QString *error);
// Writes the files of the program-wide images, for the device variant they were built for.
bool WriteBankFiles(const QString &configFolder, QString *error);
bool WriteBankFiles(const QString &configFolder, QStringList *written, QString *error);
