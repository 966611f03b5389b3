#pragma once
// The workspace of the commands that take configurations by name: the program folder (by default the folder
// of quiltor-cli, as for the windows), its PROJECTS and its remembered settings; and the one way every
// command takes a folder from its command line.

#include "Commands.h"

struct ProgramFolderStatus;
struct Workspace;

// --program-folder DIR, the same option for every command that takes it.
const QCommandLineOption &programFolderOption();

// Chooses and prepares the program folder from the option as the GUI does at start (texts loaded in
// English). A relative folder is made absolute, and stderr says so. False after reporting a folder that
// cannot be used.
bool cliProgramFolder(const QString &command, const QCommandLineParser &parser, CliStreams io,
                      ProgramFolderStatus *status);

// Fills `workspace` from the option; false after reporting a folder that cannot be used.
bool cliWorkspace(const QString &command, const QCommandLineParser &parser, CliStreams io, Workspace *workspace);

// Whether `path` (a configuration folder, say) is an existing folder; false after reporting, in the one
// wording of every command, that it is not and why (nothing there, a file, something else).
bool cliExistingFolder(const QString &command, const QString &path, CliStreams io);
