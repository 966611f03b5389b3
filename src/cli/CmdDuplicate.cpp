#include "CliWorkspace.h"
#include "Commands.h"

#include "Configurations.h"
#include "UComon.h"

// duplicate NAME NEW: a new configuration NEW with the documents of NAME (not its send history or bank files).
namespace {

int cmdDuplicate(const QCommandLineParser &parser, CliStreams io)
{
    Workspace workspace;
    if (!cliWorkspace(QStringLiteral("duplicate"), parser, io, &workspace))
        return 1;
    const QStringList args = parser.positionalArguments();
    const ConfigurationResult r = duplicateConfiguration(workspace.ProjectsFolder, args.at(0), args.at(1));
    if (!r.ok)
        return cliFailure(QStringLiteral("duplicate"), r.message, io);
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("duplicate"),
    QStringLiteral("Copy the documents of configuration NAME into a new configuration NEW."),
    {{QStringLiteral("NAME"), QStringLiteral("the configuration to copy")},
     {QStringLiteral("NEW"), QStringLiteral("the name of the copy")}},
    {programFolderOption()},
    cmdDuplicate});
