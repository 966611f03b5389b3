/*
 * Runs import: it resolves the workspace, makes the zip path absolute, and lets
 * importConfiguration create the configuration under PROJECTS. The new name comes from --name, or
 * is passed as empty when the option is absent. On success the name the configuration received is
 * printed alone on stdout.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ConfigurationArchive.h"
#include "UComon.h"

#include <QDir>
#include <QFileInfo>

// import FILE [--name NEW]: a new configuration from a zip file written by export.
namespace {

const QCommandLineOption kName(QStringLiteral("name"),
                               QStringLiteral("Name of the new configuration (default: the name it was exported under)."),
                               QStringLiteral("NEW"));

int cmdImport(const QCommandLineParser &parser, CliStreams io)
{
    Workspace workspace;
    if (!cliWorkspace(QStringLiteral("import"), parser, io, &workspace))
        return 1;
    // FILE is made absolute against the current folder and cleaned before importConfiguration sees
    // it.
    const QString zip = QDir::cleanPath(QFileInfo(parser.positionalArguments().at(0)).absoluteFilePath());
    QString imported;
    const ConfigurationResult r = importConfiguration(workspace.ProjectsFolder, zip,
                                                      parser.isSet(kName) ? parser.value(kName) : QString(), &imported);
    if (!r.ok)
        return cliFailure(QStringLiteral("import"), r.message, io);
    // Scripts learn the name the configuration got.
    io.out << imported << '\n';
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("import"),
    QStringLiteral("Make a new configuration from the zip file FILE written by export."),
    {{QStringLiteral("FILE"), QStringLiteral("the zip file to read")}},
    {kName, programFolderOption()},
    cmdImport});
