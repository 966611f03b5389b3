/*
 * Runs folders: cliProgramFolder chooses and prepares the program folder, and Workspace derives
 * MASTER, PROJECTS, LANGUAGE and the settings file from it. Each is printed with a fixed label,
 * and the program folder is followed by where the choice came from.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ProgramFolder.h"
#include "ULanguage.h"
#include "UComon.h"

// folders: where this copy keeps its work, decided and prepared as the GUI does at start.
namespace {

// Turns the source of the folder choice into the words shown after the program folder; the
// environment case shows the variable's own name.
QString sourceText(ProgramFolderSource source)
{
    switch (source) {
    case ProgramFolderSource::Option:
        return QStringLiteral("--program-folder");
    case ProgramFolderSource::Environment:
        return QLatin1String(kProgramFolderVariable);
    case ProgramFolderSource::Executable:
        return QStringLiteral("the folder of the program");
    case ProgramFolderSource::PerUser:
        return QStringLiteral("the per-user data folder");
    }
    // Reached only for a value outside the four cases, which then prints an empty source.
    return QString();
}

int cmdFolders(const QCommandLineParser &parser, CliStreams io)
{
    ProgramFolderStatus status;
    if (!cliProgramFolder(QStringLiteral("folders"), parser, io, &status))
        return 1;
    Workspace ws;
    ws.Set_Program_Folder(status.choice.folder);
    io.out << "program   " << ws.ProgramFolder << "  (" << sourceText(status.choice.source) << ")\n"
           << "MASTER    " << ws.MasterFolder << "\n"
           << "PROJECTS  " << ws.ProjectsFolder << "\n"
           << "LANGUAGE  " << ws.LanguageFolder << "\n"
           << "settings  " << ws.settingsFilePath() << "\n";
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("folders"),
    QStringLiteral("Show the program folder and the folders in it, making them ready as the program does at start."),
    {},
    {programFolderOption()},
    cmdFolders});
