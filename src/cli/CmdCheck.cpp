#include "CliWorkspace.h"
#include "Configuration.h"
#include "Commands.h"

#include "ParGenChecks.h"
#include "ParGenDocument.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// check CONFIG [--language FILE]: runs the checks the editors run on OK, in their
// order, on the documents of CONFIG. The first failure's message goes to stdout
// (exit 1); all passing gives exit 0.
namespace {

const QCommandLineOption kLanguage(QStringLiteral("language"),
                                   QStringLiteral("Show the message in the language of the language file FILE."),
                                   QStringLiteral("FILE"));

int cmdCheck(const QCommandLineParser &parser, CliStreams io)
{
    const QString config = parser.positionalArguments().at(0);
    const QString languageFile = parser.value(kLanguage);
    if (!cliExistingFolder(QStringLiteral("check"), config, io))
        return 1;

    QStringList table = defaultStringTable();
    if (!languageFile.isEmpty()) {
        QString text;
        QString reason;
        if (!readLanguageFile(languageFile, &text, &reason)) {
            io.err << "quiltor-cli check: cannot read \"" << languageFile << "\": " << reason << "\n";
            return 1;
        }
        applyLanguageText(table, text);
    }
    // The messages below are taken from the program's table, as the windows take them.
    StringTable::assign(table);

    Workspace workspace;
    workspace.Set_Config_Folder(config);

    // Communication parameters, loaded and laid out as the editor does.
    const QString &parGenFile = workspace.ParGenFile;
    const ParameterLoad load = loadParameterFile(parGenFile);
    if (load.status == LoadStatus::Malformed || load.status == LoadStatus::Unreadable) {
        io.err << "quiltor-cli check: \"" << QDir::toNativeSeparators(parGenFile) << "\" cannot be read: "
               << load.error << "\n";
        return 1;
    }
    const ParameterLayout layout = parameterLayout(load.values);
    if (const std::optional<ParameterFailure> failure = firstParameterFailure(load.values, layout)) {
        io.out << parameterFailureText(*failure, load.values) << "\n";
        return 1;
    }

    // Translate table, loaded as its editor loads it.
    const QString &varFile = workspace.VarFile;
    const TranslateTableLoad rows = loadTranslateTable(varFile);
    if (rows.failed()) {
        const QString shown = QDir::toNativeSeparators(varFile);
        io.err << "quiltor-cli check: \"" << shown << "\" ";
        if (rows.status == LoadStatus::Malformed || rows.status == LoadStatus::Unreadable)
            io.err << "cannot be read: " << rows.error << "\n";
        else
            io.err << "holds entries that are not rows\n";
        return 1;
    }
    const RowCheckFailure rowFailure = checkTranslateTable(rows.table);
    if (!rowFailure.ok()) {
        io.out << rowFailureMessage(rowFailure) << "\n";
        return 1;
    }

    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("check"),
    QStringLiteral("Check a configuration's documents as the editors check them before saving."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kLanguage},
    cmdCheck});
