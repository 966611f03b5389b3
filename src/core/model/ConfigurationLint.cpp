/*
 * Loads a configuration folder once and builds a single list of findings from it. The parameter
 * view, the translate table and the enabled functions are checked in that order, and the first one
 * that cannot be read fails the whole lint. Parameter findings come first, then table findings
 * checked against the enabled functions. findingLines turns findings or worded messages into
 * capped text.
 */
#include "ConfigurationLint.h"
#include "Configuration.h"

#include "EnabledFunctions.h"
#include "ParameterLint.h"
#include "TableLint.h"
#include "TranslateTable.h"

#include <QDir>

Result<QList<ConfigurationFinding>> lintConfiguration(const QString &configFolder)
{
    // One value of the configuration: each document read once, every view made from it.
    const Configuration configuration = Configuration::load(configFolder);
    const QString parGenFile = configuration.parGenFile();
    const ParameterLoad parameters = parametersOf(configuration);
    // Only Malformed and Unreadable stop the lint; other statuses, Missing included, go on to the
    // checks.
    if (parameters.status == LoadStatus::Malformed || parameters.status == LoadStatus::Unreadable)
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(parGenFile), parameters.error);
    const QString varFile = configuration.varFile();
    const TranslateTableLoad table = configuration.translateTable();
    // When the load carries no error text, translateTableError words one from the load and the
    // file name.
    if (table.failed())
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(varFile),
                    table.error.isEmpty() ? translateTableError(table, varFile) : table.error);
    const QString functionsFile = configuration.enableFunctionsFile();
    const EnabledFunctionsLoad functions = configuration.enabledFunctions();
    // The functions feed lintTranslateTable, so an unreadable EnableFunctions.xml stops the whole
    // lint.
    if (functions.failed())
        return fail(StringId::FileCannotReadReason, QDir::toNativeSeparators(functionsFile),
                    functions.error.isEmpty() ? enabledFunctionsError(functions, functionsFile) : functions.error);

    QList<ConfigurationFinding> findings;
    // Parameter findings carry the element name and rows 0 and 0; table findings carry their rows
    // and no element.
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
    QStringList messages;
    for (const ConfigurationFinding &f : findings)
        messages << f.document + QStringLiteral(": ") + f.message;
    return findingLines(messages, shown);
}

QString findingLines(const QStringList &messages, int shown)
{
    QStringList lines = messages.mid(0, shown);
    // With 25 messages and shown 20, the first 20 lines come out, followed by a More line carrying
    // 5.
    if (messages.size() > shown)
        lines << Str(StringId::More).arg(messages.size() - shown);
    return lines.join(QLatin1Char('\n'));
}
