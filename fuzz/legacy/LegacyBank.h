/*
 * Declares the legacy namespace's image build for side-by-side comparison.
 */
#pragma once
#include "ImageRecords.h"

#include <optional>

namespace legacy {
std::optional<ConfigurationImages> BuildConfigurationImages(const QString &configFolder, QString *error);
}
