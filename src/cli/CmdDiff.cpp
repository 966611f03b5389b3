#include "CliWorkspace.h"
#include "Commands.h"

#include "ConfigDiff.h"
#include "ConfigDiffJson.h"
#include "ConfigDiffText.h"
#include "TerminalText.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

// diff A B [--json]: what changed from A to B, each a configuration folder or a send
// record. Exit 0 when they are equal, 1 when they differ, 2 when one cannot be read
// (as diff does).
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the differences as JSON."));

int cmdDiff(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    const QStringList args = parser.positionalArguments();
    ConfigSnapshot snapshots[2];
    for (int i = 0; i < 2; ++i) {
        if (!cliExistingFolder(QStringLiteral("diff"), args.at(i), io))
            return 2;
        snapshots[i] = loadConfigSnapshot(args.at(i));
        if (!snapshots[i].error.isEmpty()) {
            io.err << "quiltor-cli diff: " << snapshots[i].error << "\n";
            return 2;
        }
    }
    const ConfigDiff diff = diffConfigurations(snapshots[0], snapshots[1]);
    if (parser.isSet(kJson))
        io.out << QJsonDocument(configDiffJson(diff)).toJson(QJsonDocument::Indented);
    else
        for (const QString &line : describeConfigDiff(diff))
            io.out << terminalSafe(line) << "\n";   // values come from the documents
    return diff.isEmpty() ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("diff"),
    QStringLiteral("Show what changed between two configurations or send records (exit 1 when they differ)."),
    {{QStringLiteral("A"), QStringLiteral("a configuration folder or a send record (CONFIG/history/TIME)")},
     {QStringLiteral("B"), QStringLiteral("the same, compared against A")}},
    {kJson},
    cmdDiff});
