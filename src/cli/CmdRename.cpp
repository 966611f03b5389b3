/*
 * Implements the rename command. It resolves the workspace through cliWorkspace and passes the two
 * positional arguments to renameConfiguration. It then turns the ConfigurationResult into an exit
 * code.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "Configurations.h"
#include "UComon.h"

// rename NAME NEW: renames a configuration; the configuration the program remembers follows.
namespace {

int cmdRename(const QCommandLineParser &parser, CliStreams io)
{
    Workspace workspace;
    if (!cliWorkspace(QStringLiteral("rename"), parser, io, &workspace))
        return 1;
    const QStringList args = parser.positionalArguments();
    const ConfigurationResult r = renameConfiguration(workspace, args.at(0), args.at(1));
    if (!r.ok)
        return cliFailure(QStringLiteral("rename"), r.message, io);
    // A result that is ok but still carries a message is a note, not an error: it goes to standard
    // error while the exit code stays 0.
    if (!r.message.isEmpty())
        io.err << "quiltor-cli rename: " << r.message << "\n";
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("rename"),
    QStringLiteral("Rename configuration NAME to NEW; the remembered configuration follows."),
    {{QStringLiteral("NAME"), QStringLiteral("the configuration to rename")},
     {QStringLiteral("NEW"), QStringLiteral("its new name")}},
    {programFolderOption()},
    cmdRename});
