#include "Commands.h"

#include "ULanguage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

int cmdStrings(const QStringList &args, CliStreams io)
{
    QString languageFile;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--language") && i + 1 < args.size()) {
            languageFile = args.at(++i);
        } else {
            io.err << "quiltor-cli strings: unexpected argument \"" << a << "\"\n" << cliUsage();
            return 2;
        }
    }

    QStringList table = defaultStringTable();
    if (!languageFile.isEmpty()) {
        QFile f(languageFile);
        if (!f.open(QIODevice::ReadOnly)) {
            io.err << "quiltor-cli strings: cannot read \"" << languageFile << "\": " << f.errorString() << "\n";
            return 1;
        }
        applyLanguageText(table, decodeLanguageFile(f.readAll()));
    }

    if (json) {
        io.out << QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(table)).toJson(QJsonDocument::Compact))
               << "\n";
    } else {
        io.out << languageFileText(table);
    }
    return 0;
}
