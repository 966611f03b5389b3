#pragma once
// The build sequences: every image of a configuration, from its documents, in the
// order the firmware's records are filled.

#include "ImageDocuments.h"
#include "ImageRecords.h"

#include <optional>

// The two build sequences (bank_A's buffer is filled separately, by LoadBankAImage).
bool BuildPlainImages(ConfigurationImages &images, ImageDocuments &docs, QString *error);
bool BuildWiFiImages(ConfigurationImages &images, ImageDocuments &docs, QString *error);

// Every image of the configuration in `configFolder`, built from zero; nothing when a
// document cannot be read, with the reason (file, line, column) in `error`.
std::optional<ConfigurationImages> BuildConfigurationImages(const QString &configFolder, QString *error = nullptr);
