#include "Commands.h"

#include "BankInspect.h"
#include "TerminalText.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// inspect FILE.bin|CONFIG... [--json]: each bank file decoded into named fields and entries,
// which bank it is, and every checksummed block verified; for a configuration folder, the
// files of its current bank set. Exit 1 when a file cannot be read, is no bank file, or
// holds a bad checksum.
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print the files as JSON."));

int cmdInspect(const QCommandLineParser &parser, CliStreams io)
{
    Load_Default_Strings();
    bool allOk = true;
    QJsonArray files;
    for (const QString &path : parser.positionalArguments()) {
        // Only a regular file within the largest bank's size is read (a device, a FIFO or a
        // huge file is refused before reading); a folder is a configuration.
        QList<BankInspection> inspections;
        if (QFileInfo(path).isDir()) {
            QString error;
            if (!inspectBankSet(path, &inspections, &error)) {
                BankInspection none;
                none.file = path;
                none.error = error;
                inspections << none;
            }
        } else {
            inspections << inspectBankFileAt(path);
        }
        for (const BankInspection &inspection : std::as_const(inspections)) {
            allOk = allOk && inspection.ok();
            if (parser.isSet(kJson))
                files.append(bankInspectionJson(inspection));
            else if (!inspection.error.isEmpty())
                io.err << "quiltor-cli inspect: " << terminalSafe(inspection.error) << "\n";
            else
                for (const QString &line : describeBankInspection(inspection))
                    io.out << terminalSafe(line) << "\n";   // texts of the Wi-Fi record come from the file
        }
    }
    if (parser.isSet(kJson))
        io.out << terminalSafeJson(QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Indented)));
    return allOk ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("inspect"),
    QStringLiteral("Decode bank files into named fields and verify their checksums (exit 1 on a bad one)."),
    {{QStringLiteral("FILE.bin"),
      QStringLiteral("a bank file (its name or size tells which bank it is), or a configuration folder: its bank set"),
      false, true}},
    {kJson},
    cmdInspect});
