/*
 * Turns a configuration's built images into the bank files of its device variant and hands them
 * over as one set for the configuration's "bin" folder. bankFileNames picks the names and order,
 * bankFileBytes maps each name to its bytes, and WriteBankFiles pairs the two under the
 * configuration's lock before passing the list to publishBankSet.
 */
#include "BankFiles.h"

#include "BankSet.h"
#include "Configuration.h"
#include "StringTable.h"
#include "UComon.h"
#include "WorkspaceLock.h"

#include <QFileInfo>

QStringList bankFileNames(int deviceVariant)
{
    return bankFileNamesOf(deviceVariant);
}

QString bankFolder(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("bin"));
}

QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName)
{
    // bank_A is copied out of its fixed buffer for exactly kBankAFileSize bytes; every other image
    // is returned as it is held.
    if (fileName == QLatin1String("bank_A.bin"))
        return QByteArray(images.BankAImage.data(), kBankAFileSize);
    if (fileName == QLatin1String("bank_k.bin"))
        return images.bank_k;
    if (fileName == QLatin1String("bank1.bin"))
        return images.bank1;
    if (fileName == QLatin1String("bank2.bin"))
        return images.bank2;
    if (fileName == QLatin1String("bank_ESP32_1.bin"))
        return images.bank_ESP32_1;
    if (fileName == QLatin1String("bank_ESP32_2.bin"))
        return images.bank_ESP32_2;
    // Only names from bankFileNames reach this from WriteBankFiles, so the empty result is not
    // written there.
    return QByteArray();
}

bool WriteBankFiles(const ConfigurationImages &images, const QString &configFolder, QString *error,
                    QStringList *written)
{
    // Cleared first, so that on any failure `written` lists nothing.
    if (written)
        written->clear();
    if (configFolder.isEmpty()) {
        if (error)
            *error = Str(StringId::NoConfigurationActive);
        return false;
    }
    // Only "bin" is created: a configuration folder that vanished is not made up again.
    if (!QFileInfo(configFolder).isDir())
        return publishBankSet(configFolder, {}, error);
    // Builds of one configuration never overlap (the caller normally holds the lock already).
    const std::unique_ptr<WorkspaceLock> lock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, kDefaultLockWaitMs, error);
    // When the lock is not had within kDefaultLockWaitMs, acquire has been given `error` to fill,
    // and nothing is written.
    if (!lock)
        return false;
    QList<BankFile> files;
    for (const QString &name : bankFileNames(images.DeviceVariant))
        files.append({name, bankFileBytes(images, name)});
    if (!publishBankSet(configFolder, files, error))
        return false;
    // Filled only after publishBankSet succeeded, so `written` names only a set that was
    // published, in bankFileNames order.
    if (written) {
        for (const BankFile &f : files)
            written->append(f.name);
    }
    return true;
}
