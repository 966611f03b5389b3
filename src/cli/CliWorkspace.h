#pragma once
// The workspace of the commands that take configurations by name: the program folder (by default the folder
// of quiltor-cli, as for the windows), its PROJECTS and its remembered settings.

#include "Commands.h"

struct Workspace;

// --program-folder DIR
const QCommandLineOption &programFolderOption();

// Fills `workspace` from the option (texts loaded in English); false after reporting a folder that does not
// exist.
bool cliWorkspace(const QString &command, const QCommandLineParser &parser, CliStreams io, Workspace *workspace);
