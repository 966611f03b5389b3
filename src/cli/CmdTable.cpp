/*
 * Implements the table command, which moves a configuration's translate table to and from CSV.
 * cmdTable checks the action, FILE and separator, resolves the configuration folder into a
 * Workspace, and passes its VarFile to exportTable or importTable. Export loads the table and
 * writes CSV to standard output or to a file. Import reads and validates the whole CSV first, then
 * replaces the table with its rows and reports what changed.
 */
#include "CliWorkspace.h"
#include "Configuration.h"
#include "Commands.h"

#include "ReadLimits.h"
#include "TableCsv.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

// table export CONFIG [FILE] / table import CONFIG FILE: the translate table of a
// configuration as CSV, for spreadsheets and scripts. Import runs the checks the
// editor runs on OK and writes nothing unless every line passes.
namespace {

// Used only on export. cmdTable turns "tab" or a literal tab into '\t', takes ";" or "," as given,
// and rejects anything else as a usage error.
const QCommandLineOption kSeparator(QStringLiteral("separator"),
                                    QStringLiteral("Export: the field separator, \",\" (default), \";\" or \"tab\"."),
                                    QStringLiteral("CHAR"));

// Without this flag, importTable refuses a CSV that yields no rows before anything is saved.
const QCommandLineOption kAllowEmpty(QStringLiteral("allow-empty"),
                                     QStringLiteral("Import: a file without rows empties the table (refused otherwise)."));

const QString kName = QStringLiteral("table");

// Paths in messages use the platform's separators; on Windows "a/b.csv" is shown as "a\b.csv".
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// translateTableError is used only when the load carries no message of its own. When the load
// reports dropped rows, the export still succeeds and only warns on standard error with the
// document's row count.
int exportTable(const QString &varFile, const QString &file, QChar separator, CliStreams io)
{
    const TranslateTableLoad load = loadTranslateTable(varFile);
    if (load.failed()) {
        const QString reason = load.error.isEmpty() ? translateTableError(load, varFile) : load.error;
        return cliFailure(kName, Str(StringId::FileCannotReadReason).arg(shown(varFile), reason), io);
    }
    // A file gets the byte-order mark spreadsheets need to show accents; a pipe does not.
    const QByteArray bytes = translateCsvBytes(load.table, translateCsvHeaders(), separator, !file.isEmpty());
    if (file.isEmpty()) {
        io.out << QString::fromUtf8(bytes);
    } else {
        QString error;
        if (!saveFileAtomically(file, bytes, &error))
            return cliFailure(kName, Str(StringId::TableCouldNotExported).arg(shown(file), error), io);
    }
    if (load.droppedRows() > 0)
        io.err << Str(StringId::HoldsRowsOnlyFirst).arg(shown(varFile)).arg(load.documentRows) << "\n";
    return 0;
}

// Every check comes before the save. An unreadable file, a CSV readTranslateCsv rejects, or an
// empty import without --allow-empty all return 1 with the table file left as it was. A CSV error
// is printed straight to standard error rather than through cliFailure.
int importTable(const QString &varFile, const QString &file, bool allowEmpty, CliStreams io)
{
    QByteArray bytes;
    QString reason;
    if (!readImportFile(file, &bytes, &reason))
        return cliFailure(kName, Str(StringId::FileCouldNotRead).arg(shown(file), reason), io);
    const TranslateCsvImport import = readTranslateCsv(bytes);
    if (!import.ok()) {
        io.err << csvImportErrorMessage(import, file, INT_MAX) << "\n";
        return 1;
    }
    // An empty file, a header alone or blank lines are far more often a mistake than a wish to
    // empty the table, which would then be gone without a trace.
    if (import.rows.empty() && !allowEmpty)
        return cliFailure(kName, Str(StringId::HoldsNoRowsTranslate).arg(shown(file), shown(QFileInfo(varFile).path())), io);
    // The old row count is taken before saving, only to report how many rows an empty import
    // removed.
    const int before = loadTranslateTable(varFile).table.usedRows();
    // A fresh table is filled instead of the loaded one being edited, so no old row survives. CSV
    // row i goes to table row i+1: the first CSV row becomes row 1.
    TranslateTable table;
    for (size_t i = 0; i < import.rows.size(); ++i)
        table.row(int(i) + 1) = import.rows[i];
    QString error;
    if (!saveTranslateTable(table, varFile, &error))
        return cliFailure(kName, translateTableSaveError(varFile, error), io);
    // An allowed empty import reports the emptied table with the old row count; otherwise the
    // number of rows written is reported.
    if (import.rows.empty())
        io.out << Str(StringId::TranslateTableNowEmpty).arg(shown(varFile)).arg(before) << "\n";
    else
        io.out << Str(StringId::RowsWritten).arg(import.rows.size()).arg(shown(varFile)) << "\n";
    return 0;
}

// Loads the default strings before any Str message in exportTable or importTable can be built.
int cmdTable(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    const QStringList args = parser.positionalArguments();
    const QString action = args.at(0);
    const QString config = args.at(1);
    // args.value(2) gives an empty string when FILE is left out. Export then writes to standard
    // output, and import is refused just below.
    const QString file = args.value(2);
    if (action != QLatin1String("export") && action != QLatin1String("import"))
        return cliUsageError(kName, QStringLiteral("ACTION must be \"export\" or \"import\", not \"%1\"").arg(action), io);
    if (action == QLatin1String("import") && file.isEmpty())
        return cliUsageError(kName, QStringLiteral("FILE is missing"), io);

    QChar separator = QLatin1Char(',');
    if (parser.isSet(kSeparator)) {
        const QString s = parser.value(kSeparator);
        if (s == QLatin1String("tab") || s == QLatin1String("\t"))
            separator = QLatin1Char('\t');
        else if (s == QLatin1String(";") || s == QLatin1String(","))
            separator = s.at(0);
        else
            return cliUsageError(kName, QStringLiteral("--separator takes \",\", \";\" or \"tab\", not \"%1\"").arg(s), io);
    }
    // The folder must exist; the Workspace built from it supplies the VarFile path both actions
    // use.
    if (!cliExistingFolder(kName, config, io))
        return 1;
    Workspace workspace;
    workspace.Set_Config_Folder(config);
    return action == QLatin1String("export") ? exportTable(workspace.VarFile, file, separator, io)
                                             : importTable(workspace.VarFile, file, parser.isSet(kAllowEmpty), io);
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    kName,
    QStringLiteral("Export a configuration's translate table as CSV, or replace it with the rows of a CSV file."),
    {{QStringLiteral("ACTION"), QStringLiteral("\"export\" or \"import\"")},
     {QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")},
     {QStringLiteral("FILE"),
      QStringLiteral("the CSV file; export writes to standard output without it. Import takes ';' or ',' "
                     "as separator, quoted fields, a header line and a byte-order mark, and writes nothing "
                     "unless every line passes the checks the editor runs on OK and holds a mnemonic of at "
                     "most 255 characters. Export puts an apostrophe before a cell a spreadsheet would take "
                     "for a formula (=, +, -, @, tab, carriage return); import takes it off again."),
      true}},
    {kSeparator, kAllowEmpty},
    cmdTable});
