/*
 * Builds a configuration's bank-file images from its documents. BuildConfigurationImages loads
 * bank_A, reads the device variant and passes one ImageDocuments to either the Wi-Fi builder or
 * the plain builder. Each builder resets a record to its defaults and fills it from the
 * parameters. It then stores the entry-table address and row count, and appends the record and
 * translate table to the image buffers. The plain builder does this twice: once for bank_k, bank1
 * and bank2, and once for the ESP32 pair. A loader failure ends the build with its reason in
 * error.
 */
#include "BuildImages.h"

#include "ImageLoaders.h"
#include "StringTable.h"

using namespace Offsets;

bool BuildPlainImages(ConfigurationImages &img, ImageDocuments &docs, QString *error)
{
    SetBankKDefaults(img.BankKRecord);
    SetBank1Defaults(img.Bank1Record);
    img.EntryTable.fill(TranslateEntry());
    if (!FillRecordsFromParameters(img.BankKRecord, img.Bank1Record, docs, error))
        return false;
    quint32 mask = 0;
    if (!ReadDisabledFunctionMask(docs, &mask, error))
        return false;
    img.BankKRecord.put32(K::DisabledFunctions, mask);
    img.Bank1Record.put32(B1::DisabledFunctions, mask);
    img.BankKRecord.put32(K::TableAddress, kBankKEntryTableAddress);
    img.Bank1Record.put32(B1::TableAddress, kBank2Address);
    int rows = 0;
    if (!LoadEntryTable(img.EntryTable, docs, &rows, error))
        return false;
    img.BankKRecord.put32(K::Rows, rows);
    img.Bank1Record.put32(B1::Rows, rows);

    // AppendBankKRecord returns how many bytes it wrote, so the entry table follows the record
    // inside bank_k; bank1 and bank2 each start at offset 0.
    int length = AppendBankKRecord(img.BankKRecord, img.bank_k, 0);
    AppendEntryTable(img.EntryTable, img.bank_k, length);
    AppendBank1Record(img.Bank1Record, img.bank1, 0);
    AppendEntryTable(img.EntryTable, img.bank2, 0);

    // The ESP32 kind: the same record with its own entry-table address.
    SetBank1Defaults(img.Bank1Record);
    img.EntryTable.fill(TranslateEntry());
    // SetBank1Defaults wiped Bank1Record, so parameters, mask and row count go into it again;
    // BankKRecord is refilled as well, though bank_k was already appended.
    if (!FillRecordsFromParameters(img.BankKRecord, img.Bank1Record, docs, error))
        return false;
    if (!ReadDisabledFunctionMask(docs, &mask, error))
        return false;
    img.Bank1Record.put32(B1::DisabledFunctions, mask);
    img.Bank1Record.put32(B1::TableAddress, kBankESP32_2Address);
    if (!LoadEntryTable(img.EntryTable, docs, &rows, error))
        return false;
    img.Bank1Record.put32(B1::Rows, rows);
    AppendBank1Record(img.Bank1Record, img.bank_ESP32_1, 0);
    AppendEntryTable(img.EntryTable, img.bank_ESP32_2, 0);
    return true;
}

bool BuildWiFiImages(ConfigurationImages &img, ImageDocuments &docs, QString *error)
{
    SetBank1Defaults(img.Bank1Record);
    img.WiFiEntryTable.fill(TranslateEntry());
    if (!FillWiFiRecord(img.Bank1Record, docs, error))
        return false;
    img.Bank1Record.put32(B1::TableAddress, kBank2Address);
    int rows = 0;
    if (!LoadWiFiEntryTable(img.WiFiEntryTable, docs, &rows, error))
        return false;
    img.Bank1Record.put32(B1::Rows, rows);
    AppendBank1Record(img.Bank1Record, img.bank1, 0);
    AppendWiFiEntryTable(img.WiFiEntryTable, img.bank2, 0);
    return true;
}

std::optional<ConfigurationImages> BuildConfigurationImages(const QString &configFolder, QString *error)
{
    if (configFolder.isEmpty()) {
        if (error)
            *error = Str(StringId::NoConfigurationActive);
        return std::nullopt;
    }
    // Constructed in place so the loaders write straight into the object returned; bank_A is
    // loaded before the variant is known, for either kind.
    std::optional<ConfigurationImages> images(std::in_place);
    ImageDocuments docs(configFolder);
    LoadBankAImage(images->BankAImage, docs);
    int variant = 0;
    if (!ReadDeviceVariant(docs, &variant, error))
        return std::nullopt;
    images->DeviceVariant = variant;
    // kWiFiVariant selects the bank1/bank2 pair with the Wi-Fi table; any other value builds the
    // plain and ESP32 sets.
    const bool built = variant == kWiFiVariant ? BuildWiFiImages(*images, docs, error) : BuildPlainImages(*images, docs, error);
    if (!built)
        return std::nullopt;
    return images;
}
