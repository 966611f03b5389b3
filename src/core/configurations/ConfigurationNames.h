#pragma once
// The rule every new configuration name passes, whether it comes from New, Duplicate, Rename or Import:
// the name becomes one folder directly under PROJECTS, on every system the program runs on.

#include <QString>

// Whether `name` can be one folder name below PROJECTS: not "." or "..", no path separator, no control
// character, nothing a Windows folder name cannot hold, and not a name the program keeps for itself.
bool isAcceptableConfigName(const QString &name);

// 0 when a configuration named `name` may be created under `projectsFolder`; otherwise the string-table
// index of the message, tested in this order: 32 the name is empty, 30 no folder can have that name,
// 31 something of that name is already there.
int checkNewConfigurationName(const QString &projectsFolder, const QString &name);

// Folders the program makes under PROJECTS while it assembles a configuration (a copy, an import) start
// with this; they are never listed as configurations and no configuration may be named so.
inline constexpr const char *kStagingPrefix = ".quiltor-staging-";
