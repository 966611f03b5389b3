#include "ConfigurationLint.h"
#include "Configuration.h"

#include "EnabledFunctions.h"
#include "FileSteps.h"
#include "ParameterLint.h"
#include "TableLint.h"
#include "TranslateTable.h"

#include <QDir>

Result<QList<ConfigurationFinding>> lintConfiguration(const QString &configFolder)
{
    const QString parGenFile = joinPath(configFolder, QStringLiteral("ParGen.xml"));
    const ParameterLoad parameters = loadParameterFile(parGenFile);
    if (parameters.status == LoadStatus::Malformed || parameters.status == LoadStatus::Unreadable)
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(parGenFile), parameters.error);
    const QString varFile = joinPath(configFolder, QStringLiteral("var.xml"));
    const TranslateTableLoad table = loadTranslateTable(varFile);
    if (table.failed())
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(varFile),
                    table.error.isEmpty() ? translateTableError(table, varFile) : table.error);
    const QString functionsFile = joinPath(configFolder, QStringLiteral("EnableFunctions.xml"));
    const EnabledFunctionsLoad functions = loadEnabledFunctions(functionsFile);
    if (functions.failed())
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(functionsFile),
                    functions.error.isEmpty() ? enabledFunctionsError(functions, functionsFile) : functions.error);

    QList<ConfigurationFinding> findings;
    for (const ParameterFinding &f : lintParameters(parameters.values, parameterLayout(parameters.values)))
        findings.append({QStringLiteral("ParGen.xml"), parameterFindingKey(f.kind), f.message,
                         QString::fromLatin1(Par::element(f.field).name), 0, 0});
    for (const TableFinding &f : lintTranslateTable(table.table, functions.functions))
        findings.append({QStringLiteral("var.xml"), tableFindingKey(f.kind), tableFindingMessage(f), QString(), f.row,
                         f.otherRow});
    return findings;
}

QString findingLines(const QList<ConfigurationFinding> &findings, int shown)
{
    QStringList lines;
    for (qsizetype i = 0; i < findings.size() && i < shown; ++i)
        lines << findings.at(i).document + QStringLiteral(": ") + findings.at(i).message;
    if (findings.size() > shown)
        lines << Str(StringId::More).arg(findings.size() - shown);
    return lines.join(QLatin1Char('\n'));
}
