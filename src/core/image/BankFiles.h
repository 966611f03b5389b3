#pragma once
// The bank files of a configuration: their names and contents per device variant,
// and the writer that puts them into the configuration's "bin" folder.

#include "ImageRecords.h"

#include <QStringList>

// The bank files of a device variant (Configuration::deviceVariant), in the order they are written:
// kPlainVariant: bank_A, bank_k, bank1, bank2, bank_ESP32_1, bank_ESP32_2; kWiFiVariant: bank1, bank2.
QStringList bankFileNames(int deviceVariant);
// configFolder + "bin".
QString bankFolder(const QString &configFolder);
// The bytes that go into bank file `fileName` (empty for an unknown name).
QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName);

// Writes the files of the images' device variant into configFolder/bin ("bin" is created
// when missing, the configuration folder is not). All or none: the set in "bin" is
// replaced as a whole (BankSet.h), under the configuration's lock. `written` gets the
// file names.
bool WriteBankFiles(const ConfigurationImages &images, const QString &configFolder, QString *error,
                    QStringList *written = nullptr);
