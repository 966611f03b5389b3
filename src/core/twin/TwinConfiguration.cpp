/*
 * Produces a TwinModel for a configuration folder in one of two ways: by building its images in
 * memory and inspecting the bytes each bank file would hold, or by inspecting the bank files
 * already on disk. Both paths end in twinModelFromBankFiles, and any build or inspection failure
 * returns its error text instead.
 */
#include "TwinConfiguration.h"

#include "BankFiles.h"
#include "BankInspect.h"
#include "BuildImages.h"

#include <QFileInfo>

namespace {

QString nameOf(const QString &configFolder)
{
    return QFileInfo(configFolder).fileName();
}

} // namespace

Result<TwinModel> twinModelOfConfiguration(const QString &configFolder)
{
    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(configFolder, &error);
    if (!images)
        return failText(error);
    QList<BankInspection> files;
    for (const QString &name : bankFileNames(images->DeviceVariant))
        files << inspectBankFile(name, bankFileBytes(*images, name));
    return twinModelFromBankFiles(files, nameOf(configFolder));
}

Result<TwinModel> twinModelOfBankSet(const QString &configFolder)
{
    QList<BankInspection> files;
    QString error;
    if (!inspectBankSet(configFolder, &files, &error))
        return failText(error);
    return twinModelFromBankFiles(files, nameOf(configFolder));
}
