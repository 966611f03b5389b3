#pragma once
// A configuration diff as lines for a reader, in the user's language.

#include <QStringList>

struct ConfigDiff;

// A heading per part that changed and one line per change; one line saying so when
// nothing changed.
QStringList describeConfigDiff(const ConfigDiff &diff);
