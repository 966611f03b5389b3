#pragma once
// Bank files read back: which bank a file is, its fields by name, each translate entry,
// and every checksummed block verified. What a gateway in the field was sent can then
// be read from the files alone (the record of a send keeps them).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct InspectedField
{
    QString name;      // e.g. "ip_address", "slot_speed[3]"
    int offset = 0;    // in the file
    int width = 0;     // bytes
    quint32 number = 0;   // the field's value read as a little-endian number (texts: 0)
    QString value;     // as a reader wants it: decimal, hexadecimal, dotted address, text, named flags
};

struct InspectedEntry
{
    int index = 0;          // 1-based
    int dataType = 0;
    int tcpDevice = -1;     // -1: the 7-byte entries of bank_A have none
    int tcpAddress = 0;
    int rtuDevice = 0;
    int rtuAddress = 0;
    int points = 0;
};

struct InspectedBlock
{
    int offset = 0;         // of the block in the file
    quint32 stored = 0;
    quint32 computed = 0;
    bool ok() const { return stored == computed; }
};

struct BankInspection
{
    QString file;                 // the name the file was given
    QString kind;                 // "bank_A", "bank_k", "bank1", "bank_ESP32_1", "bank1_wifi", "bank2", "bank2_wifi"
    QString description;          // which bank, in the user's language
    QList<InspectedField> fields;
    std::vector<InspectedEntry> entries;   // up to the last one in use
    QList<InspectedBlock> blocks;
    QString error;                // not a bank file: why

    // Read whole and every checksum right.
    bool ok() const;
    // The field of that name; null when there is none.
    const InspectedField *field(const QString &name) const;
};

// The largest bank file (bank_k: one checksummed record block and 2048 entries of 8 bytes).
// A file larger than this is no bank file and is not read.
constexpr qint64 kMaxBankFileBytes = 2048 + 2048 * 8;

// Reads the file at `path` through the file layer, a regular file of at most
// kMaxBankFileBytes (a device or FIFO is neither opened nor waited on, a larger file is
// refused before it is read), and decodes it; `error` says why when it could not be read.
BankInspection inspectBankFileAt(const QString &path);

// The bank files of a configuration's current set, each decoded (see currentBankSetFolder
// in BankSet.h); false with the reason when the configuration holds no bank set.
bool inspectBankSet(const QString &configFolder, QList<BankInspection> *files, QString *error);

// Decodes `bytes`, which came from a file named `fileName`. The name tells the bank where
// it is one of the bank files' names (in any case); otherwise the size does.
BankInspection inspectBankFile(const QString &fileName, const QByteArray &bytes);

// For a reader, in the user's language (field names stay as they are).
QStringList describeBankInspection(const BankInspection &inspection);
// For a machine: {"file", "kind", "description", "fields", "entries", "blocks", "ok", "error"}.
QJsonObject bankInspectionJson(const BankInspection &inspection);
