#pragma once
// The twin's model of a configuration, from its bank files: built in memory (what `build` would
// write, nothing written), or read back from the set `build` wrote.

#include "Result.h"
#include "TwinModel.h"

#include <QString>

// Builds the configuration's images as `build` does and decodes the bank files' bytes.
Result<TwinModel> twinModelOfConfiguration(const QString &configFolder);
// Decodes the configuration's current bank set (after a build).
Result<TwinModel> twinModelOfBankSet(const QString &configFolder);
