#include "CliWorkspace.h"
#include "Commands.h"

#include "EnabledFunctions.h"
#include "ParameterLint.h"
#include "TableLint.h"
#include "TranslateTable.h"
#include "UComon.h"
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
const QString kName = QStringLiteral("lint");

struct Finding
{
    QString document;
    QString kind;
    QString message;
    QString element;   // parameter findings
    int row = 0;       // table findings
    int otherRow = 0;
};

int cmdLint(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    const QString config = parser.positionalArguments().at(0);
    if (!cliExistingFolder(kName, config, io))
        return 1;

    Workspace workspace;
    workspace.Set_Config_Folder(config);
    const QString &parGenFile = workspace.ParGenFile;
    const ParameterLoad parameters = loadParameterFile(parGenFile);
    if (parameters.status == LoadStatus::Malformed || parameters.status == LoadStatus::Unreadable)
        return cliFailure(kName, Str(954).arg(QDir::toNativeSeparators(parGenFile), parameters.error), io);
    const QString &varFile = workspace.VarFile;
    const TranslateTableLoad table = loadTranslateTable(varFile);
    if (table.failed()) {
        const QString reason = table.error.isEmpty() ? translateTableError(table, varFile) : table.error;
        return cliFailure(kName, Str(954).arg(QDir::toNativeSeparators(varFile), reason), io);
    }
    const QString &functionsFile = workspace.EnableFunctionsFile;
    const EnabledFunctionsLoad functions = loadEnabledFunctions(functionsFile);
    if (functions.failed()) {
        const QString reason = functions.error.isEmpty() ? enabledFunctionsError(functions, functionsFile) : functions.error;
        return cliFailure(kName, Str(954).arg(QDir::toNativeSeparators(functionsFile), reason), io);
    }

    QList<Finding> findings;
    const ParameterLayout layout = parameterLayout(parameters.values);
    for (const ParameterFinding &f : lintParameters(parameters.values, layout))
        findings.append({QStringLiteral("ParGen.xml"), parameterFindingKey(f.kind), f.message,
                         QString::fromLatin1(Par::element(f.field).name), 0, 0});
    for (const TableFinding &f : lintTranslateTable(table.table, functions.functions))
        findings.append({QStringLiteral("var.xml"), tableFindingKey(f.kind), tableFindingMessage(f), QString(), f.row,
                         f.otherRow});

    if (parser.isSet(kJson)) {
        QJsonArray list;
        for (const Finding &f : findings) {
            QJsonObject o {{QStringLiteral("document"), f.document},
                           {QStringLiteral("kind"), f.kind},
                           {QStringLiteral("message"), f.message}};
            if (!f.element.isEmpty())
                o.insert(QStringLiteral("element"), f.element);
            if (f.row > 0)
                o.insert(QStringLiteral("row"), f.row);
            if (f.otherRow > 0)
                o.insert(QStringLiteral("otherRow"), f.otherRow);
            list.append(o);
        }
        io.out << QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("findings"), list}}).toJson());
    } else {
        for (const Finding &f : findings)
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
