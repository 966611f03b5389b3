/*
 * Runs lint: it checks that CONFIG exists, gets the findings from lintConfiguration, and prints
 * them as one JSON object holding a findings array or as one "document: message" line each. The
 * exit code is 0 with no findings and 1 with any. A failure of lintConfiguration itself also ends
 * in cliFailure.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ConfigurationLint.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// lint CONFIG [--json]: what the checks on OK let through but is almost always a
// mistake, in the parameter document and the translate table. Exit 0 without a
// finding, 1 with findings (or when a document cannot be read).
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the findings as a JSON document."));
// The command's name, used both to register it and as the prefix of its error messages.
const QString kName = QStringLiteral("lint");

int cmdLint(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    const QString config = parser.positionalArguments().at(0);
    if (!cliExistingFolder(kName, config, io))
        return 1;

    const Result<QList<ConfigurationFinding>> lint = lintConfiguration(config);
    if (!lint)
        return cliFailure(kName, lint.message(), io);
    const QList<ConfigurationFinding> &findings = *lint;

    if (parser.isSet(kJson)) {
        QJsonArray list;
        for (const ConfigurationFinding &f : findings) {
            QJsonObject o {{QStringLiteral("document"), f.document},
                           {QStringLiteral("kind"), f.kind},
                           {QStringLiteral("message"), f.message}};
            // element, row and otherRow are optional keys: an empty element, or a row of 0 or
            // less, is left out. For example, a finding with row 3 and otherRow 0 gets only row.
            if (!f.element.isEmpty())
                o.insert(QStringLiteral("element"), f.element);
            if (f.row > 0)
                o.insert(QStringLiteral("row"), f.row);
            if (f.otherRow > 0)
                o.insert(QStringLiteral("otherRow"), f.otherRow);
            list.append(o);
        }
        // Printed in compact form, unlike list and history, which indent their JSON.
        io.out << QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("findings"), list}}).toJson());
    } else {
        for (const ConfigurationFinding &f : findings)
            io.out << f.document << ": " << f.message << "\n";
    }
    return findings.isEmpty() ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    kName,
    QStringLiteral("List what a configuration's checks let through but is almost always a mistake."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kJson},
    cmdLint});
