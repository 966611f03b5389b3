#include "Commands.h"

#include "ULanguage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QCommandLineOption kLanguage(QStringLiteral("language"), QStringLiteral("Apply the language file FILE."),
                                   QStringLiteral("FILE"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print one JSON array of the texts."));

int cmdStrings(const QCommandLineParser &parser, CliStreams io)
{
    const QString languageFile = parser.value(kLanguage);
    const bool json = parser.isSet(kJson);

    QStringList table = defaultStringTable();
    if (!languageFile.isEmpty()) {
        QString text;
        QString reason;
        if (!readLanguageFile(languageFile, &text, &reason)) {
            return cliFailure(QStringLiteral("strings"),
                              QStringLiteral("cannot read \"%1\": %2").arg(languageFile, reason), io);
        }
        applyLanguageText(table, text);
    }

    if (json) {
        io.out << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(table)).toJson(QJsonDocument::Compact))
               << "\n";
    } else {
        // A language file without a byte-order mark is read in the 8-bit code page, so the
        // mark goes first: the output saved as a .lng file reads back as it was printed.
        io.out << QChar(0xFEFF) << languageFileText(table);
    }
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("strings"),
    QStringLiteral("Print the string table: a complete language file, or a JSON array with --json."),
    {},
    {kLanguage, kJson},
    cmdStrings});
