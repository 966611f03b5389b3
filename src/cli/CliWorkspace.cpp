#include "CliWorkspace.h"

#include "ProgramFolder.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const QCommandLineOption &programFolderOption()
{
    static const QCommandLineOption option(
        QStringLiteral("program-folder"),
        QStringLiteral("The program folder whose PROJECTS holds the configurations (default: the one the GUI uses; see the folders command)."),
        QStringLiteral("DIR"));
    return option;
}

bool cliWorkspace(const QString &command, const QCommandLineParser &parser, CliStreams io, Workspace *workspace)
{
    const QString folder = parser.isSet(programFolderOption()) ? parser.value(programFolderOption()) : QString();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        cliFailure(command, QStringLiteral("the program folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder)),
                   io);
        return false;
    }
    Load_Default_Strings();
    // The same program folder as the GUI's, chosen by the same rule.
    const ProgramFolderStatus status = setUpProgramFolder(folder);
    if (!status.ready()) {
        cliFailure(command, status.problemText(), io);
        return false;
    }
    workspace->Set_Program_Folder(status.choice.folder);
    return true;
}
