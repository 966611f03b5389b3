/*
 * Resolves the program folder for commands by the same rule the GUI uses, sharing one
 * --program-folder option among them. A non-fatal note about the choice and any failure go to the
 * error stream; on success the folder is handed to the caller's Workspace.
 */
#include "CliWorkspace.h"

#include "ProgramFolder.h"
#include "UComon.h"
#include "ULanguage.h"

const QCommandLineOption &programFolderOption()
{
    // One static instance, so every command that adds the option and later queries it uses the
    // same object.
    static const QCommandLineOption option(
        QStringLiteral("program-folder"),
        QStringLiteral("The program folder: PROJECTS with the configurations, MASTER, the updaters (default: the "
                       "one the GUI uses, see the folders command; also the variable %1).")
            .arg(QLatin1String(kProgramFolderVariable)),
        QStringLiteral("DIR"));
    return option;
}

bool cliProgramFolder(const QString &command, const QCommandLineParser &parser, CliStreams io,
                      ProgramFolderStatus *status)
{
    Load_Default_Strings();
    // An absent option passes an empty folder, leaving the choice to setUpProgramFolder's default.
    const QString folder = parser.isSet(programFolderOption()) ? parser.value(programFolderOption()) : QString();
    // The same program folder as the GUI's, chosen by the same rule.
    *status = setUpProgramFolder(folder);
    const QString note = status->choice.relativeNote();
    if (!note.isEmpty())
        io.err << "quiltor-cli " << command << ": " << note << "\n";
    if (!status->ready()) {
        // The exit code from cliFailure is dropped; the caller sees false and picks its own.
        cliFailure(command, status->problemText(), io);
        return false;
    }
    return true;
}

bool cliWorkspace(const QString &command, const QCommandLineParser &parser, CliStreams io, Workspace *workspace)
{
    ProgramFolderStatus status;
    if (!cliProgramFolder(command, parser, io, &status))
        return false;
    // Reached only when the status is ready, so the workspace never gets an unusable folder.
    workspace->Set_Program_Folder(status.choice.folder);
    return true;
}

bool cliExistingFolder(const QString &command, const QString &path, CliStreams io)
{
    // Commands check their folder first, sometimes before any texts are loaded.
    if (StringTable::entries().isEmpty())
        Load_Default_Strings();
    const Status folder = checkExistingFolder(path);
    // A failing Status prints its message here; the caller only gets the ok result.
    if (!folder)
        cliFailure(command, folder.message(), io);
    return folder.ok();
}
