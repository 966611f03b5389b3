#include "Commands.h"

#include "BankInspect.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// inspect FILE.bin... [--json]: each bank file decoded into named fields and entries, which
// bank it is, and every checksummed block verified. Exit 1 when a file cannot be read, is
// no bank file, or holds a bad checksum.
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the files as JSON."));

int cmdInspect(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    bool allOk = true;
    QJsonArray files;
    QStringList text;
    for (const QString &path : parser.positionalArguments()) {
        QFile f(path);
        BankInspection inspection;
        if (!f.open(QIODevice::ReadOnly)) {
            inspection.file = path;
            inspection.error = Str(837).arg(QDir::toNativeSeparators(path), f.errorString());
        } else {
            inspection = inspectBankFile(path, f.readAll());
        }
        allOk = allOk && inspection.ok();
        if (parser.isSet(kJson))
            files.append(bankInspectionJson(inspection));
        else if (!inspection.error.isEmpty())
            io.err << "quiltor-cli inspect: " << inspection.error << "\n";
        else
            io.out << describeBankInspection(inspection).join(QLatin1Char('\n')) << "\n";
    }
    if (parser.isSet(kJson))
        io.out << QJsonDocument(files).toJson(QJsonDocument::Indented);
    return allOk ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("inspect"),
    QStringLiteral("Decode bank files into named fields and verify their checksums (exit 1 on a bad one)."),
    {{QStringLiteral("FILE.bin"), QStringLiteral("a bank file; its name or size tells which bank it is"), false, true}},
    {kJson},
    cmdInspect});
