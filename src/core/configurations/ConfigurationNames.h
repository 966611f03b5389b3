#pragma once
// The rule every new configuration name passes, whether it comes from New, Duplicate, Rename or Import:
// the name becomes one folder directly under PROJECTS, on every system the program runs on.

#include <QString>

// Whether `name` can be one folder name below PROJECTS: not "." or "..", no path separator, no control
// character, nothing a Windows folder name cannot hold, and not a name the program keeps for itself.
// Folders that exist already are looked up by this rule, so that one made by an older version (or by
// hand) can still be opened and renamed.
bool isAcceptableConfigName(const QString &name);

// Longest name of a new configuration, in characters: the folder's path must stay short enough for
// Windows and its updaters once the history's records lie below it.
inline constexpr int kMaxConfigNameLength = 64;

// What is wrong with `name` as the name of a new configuration, whatever exists: 0 when nothing, else
// the string-table index of the message. Besides isAcceptableConfigName: no Windows device name (CON,
// NUL, COM1.txt, in any case and with any extension), no blank at either end nor a dot at the end
// (Windows drops them), no dot at the start (a hidden folder, never listed), no control or invisible
// formatting character (DEL, a right-to-left override), at most kMaxConfigNameLength characters.
int newConfigurationNameProblem(const QString &name);

// 0 when a configuration named `name` may be created under `projectsFolder`; otherwise the string-table
// index of the message, tested in this order: 32 the name is empty, 30 or the entry of
// newConfigurationNameProblem() no folder should have that name, 31 something of that name is already
// there, 1092 a configuration whose name differs only in letter case is there (on Windows the same
// folder). `renaming` is the configuration being renamed: its own name in another case is no clash.
int checkNewConfigurationName(const QString &projectsFolder, const QString &name, const QString &renaming = QString());

// Folders the program makes under PROJECTS while it assembles a configuration (a copy, an import) start
// with this; they are never listed as configurations and no configuration may be named so.
inline constexpr const char *kStagingPrefix = ".quiltor-staging-";
