/*
 * Runs export: it resolves the workspace from --program-folder, then hands the configuration NAME
 * under PROJECTS and the zip path to exportConfiguration. Its message is reported on failure.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ConfigurationArchive.h"
#include "UComon.h"

#include <QDir>
#include <QFileInfo>

// export NAME FILE: the documents of a configuration as one zip file, to mail or archive.
namespace {

int cmdExport(const QCommandLineParser &parser, CliStreams io)
{
    Workspace workspace;
    if (!cliWorkspace(QStringLiteral("export"), parser, io, &workspace))
        return 1;
    const QStringList args = parser.positionalArguments();
    // FILE is made absolute against the current folder and cleaned, e.g. out/../a.zip run in /work
    // becomes /work/a.zip.
    const QString zip = QDir::cleanPath(QFileInfo(args.at(1)).absoluteFilePath());
    const ConfigurationResult r = exportConfiguration(workspace.ProjectsFolder, args.at(0), zip);
    if (!r.ok)
        return cliFailure(QStringLiteral("export"), r.message, io);
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("export"),
    QStringLiteral("Write the documents of configuration NAME into the zip file FILE."),
    {{QStringLiteral("NAME"), QStringLiteral("the configuration to export")},
     {QStringLiteral("FILE"), QStringLiteral("the zip file to write")}},
    {programFolderOption()},
    cmdExport});
