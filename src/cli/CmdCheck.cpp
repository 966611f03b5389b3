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
int cmdCheck(const QStringList &args, CliStreams io)
{
    QString config;
    QString languageFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--language")) {
            if (i + 1 >= args.size()) {
                io.err << "quiltor-cli check: --language needs a file\n" << cliUsage();
                return 2;
            }
            languageFile = args.at(++i);
        } else if (a.startsWith(QLatin1String("--")) || !config.isEmpty()) {
            io.err << "quiltor-cli check: unexpected argument \"" << a << "\"\n" << cliUsage();
            return 2;
        } else {
            config = a;
        }
    }
    if (config.isEmpty()) {
        io.err << "quiltor-cli check: no configuration folder given\n" << cliUsage();
        return 2;
    }
    if (!QFileInfo(config).isDir()) {
        io.err << "quiltor-cli check: \"" << QDir::toNativeSeparators(config) << "\" is not a folder\n";
        return 1;
    }

    QStringList table = defaultStringTable();
    if (!languageFile.isEmpty()) {
        QFile f(languageFile);
        if (!f.open(QIODevice::ReadOnly)) {
            io.err << "quiltor-cli check: cannot read \"" << languageFile << "\": " << f.errorString() << "\n";
            return 1;
        }
        applyLanguageText(table, decodeLanguageFile(f.readAll()));
    }
    // The messages below are taken from the program's table, as the windows take them.
    StringTable = table;

    // Communication parameters, loaded and laid out as the editor does.
    const QString parGenFile = joinPath(config, QStringLiteral("ParGen.xml"));
    const ParameterLoad load = loadParameterFile(parGenFile);
    if (load.status == LoadStatus::Malformed || load.status == LoadStatus::Unreadable) {
        io.err << "quiltor-cli check: \"" << QDir::toNativeSeparators(parGenFile) << "\" cannot be read: "
               << load.error << "\n";
        return 1;
    }
    const ParameterLayout layout = parameterLayout(load.values, Get_WiFi_IP_Roles().count);
    if (const std::optional<int> failure = firstParameterFailure(load.values, layout)) {
        io.out << Str(*failure) << "\n";
        return 1;
    }

    // Translate table, loaded as its editor loads it.
    const QString varFile = joinPath(config, QStringLiteral("var.xml"));
    const TranslateTableLoad rows = loadTranslateTable(varFile);
    if (rows.failed()) {
        const QString shown = QDir::toNativeSeparators(varFile);
        io.err << "quiltor-cli check: \"" << shown << "\" ";
        if (rows.status == LoadStatus::Malformed || rows.status == LoadStatus::Unreadable)
            io.err << "cannot be read: " << rows.error << "\n";
        else if (rows.rootNotElement)
            io.err << "does not begin with its table element, so no row can be read\n";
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
