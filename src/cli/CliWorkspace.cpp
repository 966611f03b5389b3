#include "CliWorkspace.h"

#include "UComon.h"
#include "ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

const QCommandLineOption &programFolderOption()
{
    static const QCommandLineOption option(
        QStringLiteral("program-folder"),
        QStringLiteral("The program folder whose PROJECTS holds the configurations (default: the folder of quiltor-cli)."),
        QStringLiteral("DIR"));
    return option;
}

bool cliWorkspace(const QString &command, const QCommandLineParser &parser, CliStreams io, Workspace *workspace)
{
    const QString folder = parser.isSet(programFolderOption()) ? parser.value(programFolderOption())
                                                               : QCoreApplication::applicationDirPath();
    const QFileInfo info(folder);
    if (!info.isDir()) {
        cliFailure(command, QStringLiteral("the program folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder)),
                   io);
        return false;
    }
    workspace->Set_Program_Folder(QDir::toNativeSeparators(QDir::cleanPath(info.absoluteFilePath())));
    Load_Default_Strings();
    return true;
}
