#pragma once
// A configuration diff for a machine.

#include <QJsonObject>

struct ConfigDiff;

// {"equal", "parameters", "rows", "functions"}.
QJsonObject configDiffJson(const ConfigDiff &diff);
