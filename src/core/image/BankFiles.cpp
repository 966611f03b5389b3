#include "BankFiles.h"

#include "BankSet.h"
#include "Configuration.h"
#include "StringTable.h"
#include "UComon.h"
#include "WorkspaceLock.h"

#include <QFileInfo>

QStringList bankFileNames(int deviceVariant)
{
    if (deviceVariant == kWiFiVariant)
        return {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    return {QStringLiteral("bank_A.bin"),       QStringLiteral("bank_k.bin"),
            QStringLiteral("bank1.bin"),        QStringLiteral("bank2.bin"),
            QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin")};
}

QString bankFolder(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("bin"));
}

QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName)
{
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
    return QByteArray();
}

bool WriteBankFiles(const ConfigurationImages &images, const QString &configFolder, QString *error,
                    QStringList *written)
{
    if (written)
        written->clear();
    if (configFolder.isEmpty()) {
        if (error)
            *error = Str(754);
        return false;
    }
    // Only "bin" is created: a configuration folder that vanished is not made up again.
    if (!QFileInfo(configFolder).isDir())
        return publishBankSet(configFolder, {}, error);
    // Builds of one configuration never overlap (the caller normally holds the lock already).
    const std::unique_ptr<WorkspaceLock> lock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, kDefaultLockWaitMs, error);
    if (!lock)
        return false;
    QList<BankFile> files;
    for (const QString &name : bankFileNames(images.DeviceVariant))
        files.append({name, bankFileBytes(images, name)});
    if (!publishBankSet(configFolder, files, error))
        return false;
    if (written) {
        for (const BankFile &f : files)
            written->append(f.name);
    }
    return true;
}
