#pragma once
// Placeholder until the configuration images are built.
#include <QString>

// Builds the images from the documents of `configFolder`; false and a reason on failure.
inline bool BuildConfigurationImages(const QString &configFolder, QString *error)
{
    Q_UNUSED(configFolder);
    Q_UNUSED(error);
    return true;
}

// Writes the bank files of the configuration's device variant into configFolder/bin.
inline bool WriteBankFiles(const QString &configFolder, QString *error)
{
    Q_UNUSED(configFolder);
    Q_UNUSED(error);
    return true;
}
