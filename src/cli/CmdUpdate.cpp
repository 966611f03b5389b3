#include "Commands.h"

#include "IcmpEcho.h"
#include "Launcher.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "UComon.h"
#include "UpdaterDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const char *kUpdateUsage =
    "Usage: quiltor-cli update CONFIG --ip ADDRESS [--program-folder DIR] [--no-firmware]\n"
    "                          [--no-configuration] [--no-read-firmware] [--no-read-configuration]\n"
    "                          [--skip-ping] [--timeout SECONDS]\n";

} // namespace

int cmdUpdate(const QStringList &args, CliStreams io)
{
    QString config;
    QString address;
    bool haveAddress = false;
    QString programFolder = QCoreApplication::applicationDirPath();
    UpdaterInputs in;
    bool skipPing = false;
    int limitMs = kUpdaterWaitLimitMs;

    auto usage = [&io](const QString &why) {
        io.err << "quiltor-cli update: " << why << "\n" << kUpdateUsage;
        return 2;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--ip") || a == QLatin1String("--program-folder") || a == QLatin1String("--timeout")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            const QString value = args.at(++i);
            if (a == QLatin1String("--ip")) {
                address = value;
                haveAddress = true;
            } else if (a == QLatin1String("--program-folder")) {
                programFolder = value;
            } else {
                bool ok = false;
                const int seconds = value.toInt(&ok);
                if (!ok || seconds < 1 || seconds > 86400)
                    return usage(QStringLiteral("--timeout takes a number of seconds from 1 to 86400"));
                limitMs = seconds * 1000;
            }
        } else if (a == QLatin1String("--no-firmware")) {
            in.firmware = false;
        } else if (a == QLatin1String("--no-configuration")) {
            in.configuration = false;
        } else if (a == QLatin1String("--no-read-firmware")) {
            in.readFirmware = false;
        } else if (a == QLatin1String("--no-read-configuration")) {
            in.readConfiguration = false;
        } else if (a == QLatin1String("--skip-ping")) {
            skipPing = true;
        } else if (a.startsWith(QLatin1String("--")) || !config.isEmpty()) {
            return usage(QStringLiteral("unexpected argument \"%1\"").arg(a));
        } else {
            config = a;
        }
    }
    if (config.isEmpty())
        return usage(QStringLiteral("no configuration folder given"));
    if (!haveAddress)
        return usage(QStringLiteral("no device address given (--ip)"));

    const QFileInfo configInfo(config);
    if (!configInfo.isDir()) {
        io.err << "quiltor-cli update: \"" << QDir::toNativeSeparators(config) << "\" is not a configuration folder\n";
        return 1;
    }
    const QFileInfo programInfo(programFolder);
    if (!programInfo.isDir()) {
        io.err << "quiltor-cli update: the program folder \"" << QDir::toNativeSeparators(programFolder)
               << "\" does not exist\n";
        return 1;
    }
    const QString configFolder = QDir::toNativeSeparators(configInfo.absoluteFilePath());
    programFolder = QDir::toNativeSeparators(programInfo.absoluteFilePath());
    Load_Default_Strings();

    // 1. The bank files, exactly as the build command writes them.
    QString error;
    if (!BuildConfigurationImages(configFolder, &error) || !WriteBankFiles(configFolder, &error)) {
        io.err << "quiltor-cli update: " << error << "\n";
        return 1;
    }
    io.out << "Bank files written to " << joinPath(configFolder, QStringLiteral("bin")) << "\n";
    io.out.flush();

    // 2. The connection check of the update dialog.
    if (!skipPing) {
        io.out << "Checking the connection to " << address << " ...\n";
        io.out.flush();
        const ConnectionCheckResult check = runConnectionCheck(address);
        switch (check.outcome) {
        case ConnectionCheckResult::Outcome::Found:
            io.out << Str(69) << "\n";
            break;
        case ConnectionCheckResult::Outcome::NotFound:
            io.err << Str(70) << "\n";
            return 1;
        case ConnectionCheckResult::Outcome::Failed:
            io.err << Str(71) << "\n(" << check.error << ")\n";
            return 1;
        }
    }

    // 3. The updater's parameter document, in the form of the configuration's device.
    in.deviceAddress = address;
    in.masterFolder = joinPath(programFolder, QStringLiteral("MASTER"));
    in.configFolder = configFolder;
    const int variant = readVersion893Wifi(joinPath(configFolder, QStringLiteral("ParGen.xml")));
    const QString document = updaterDocumentPath(programFolder);
    if (!writeUpdaterDocument(document, updaterFormFor(variant), in, &error)) {
        io.err << "quiltor-cli update: the updater parameters could not be written to \"" << document
               << "\": " << error << "\n";
        return 1;
    }
    io.out << "Updater parameters written to " << document
           << (updaterFormFor(variant) == UpdaterForm::WiFi ? " (Wi-Fi gateway)\n" : " (plain gateway)\n");

    // 4. The updater, waited for.
    const QString updater = networkUpdaterPath(programFolder);
    io.out << "Starting " << updater << "\n";
    io.out.flush();
    qint64 lastReport = 0;
    const LaunchResult run = startProgramAndWait(updater, QString(), false, limitMs, [&](qint64 elapsedMs) {
        if (elapsedMs - lastReport >= 5000) {
            lastReport = elapsedMs - elapsedMs % 5000;
            io.out << "  the updater is running (" << lastReport / 1000 << " s)\n";
            io.out.flush();
        }
    });
    switch (run.outcome) {
    case LaunchResult::Outcome::NotStarted:
        io.err << "quiltor-cli update: the updater did not start: " << run.error << "\n";
        return 1;
    case LaunchResult::Outcome::StillRunning:
        io.err << "quiltor-cli update: the updater is still running after " << limitMs / 1000
               << " s; it was left running\n";
        return 1;
    case LaunchResult::Outcome::Finished:
        break;
    }
    if (run.crashed) {
        io.err << "quiltor-cli update: the updater ended abnormally\n";
        return 1;
    }
    if (run.exitCode != 0) {
        io.err << "quiltor-cli update: the updater ended with exit code " << run.exitCode << "\n";
        return 1;
    }
    io.out << "The updater ended successfully.\n";
    return 0;
}
