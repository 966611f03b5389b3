#include "Commands.h"

#include "IcmpEcho.h"
#include "Launcher.h"
#include "ProgramFolder.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "UComon.h"
#include "UpdaterDocument.h"
#include "WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QCommandLineOption kIp(QStringLiteral("ip"), QStringLiteral("The device's IPv4 address."),
                             QStringLiteral("ADDRESS"));
const QCommandLineOption kProgramFolder(QStringLiteral("program-folder"),
                                        QStringLiteral("The folder of the updater and MASTER (default: as the GUI "
                                                       "decides; see the folders command)."),
                                        QStringLiteral("DIR"));
const QCommandLineOption kNoFirmware(QStringLiteral("no-firmware"), QStringLiteral("Do not send the firmware."));
const QCommandLineOption kNoConfiguration(QStringLiteral("no-configuration"),
                                          QStringLiteral("Do not send the configuration."));
const QCommandLineOption kNoReadFirmware(QStringLiteral("no-read-firmware"),
                                         QStringLiteral("Do not read the firmware back when finished."));
const QCommandLineOption kNoReadConfiguration(QStringLiteral("no-read-configuration"),
                                              QStringLiteral("Do not read the configuration back when finished."));
const QCommandLineOption kSkipPing(QStringLiteral("skip-ping"), QStringLiteral("Skip the ICMP echo check."));
const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("Wait at most SECONDS for the updater, and as long for another "
                                                 "build or update of CONFIG, or update from DIR, to finish first "
                                                 "(1 to 86400, default 150)."),
                                  QStringLiteral("SECONDS"));

// The updater's document and the bank files stay locked while it runs, whatever becomes of this run.
LaunchHooks updaterHooks(const QString &updater, WorkspaceLock &updaterLock, WorkspaceLock &bankLock)
{
    LaunchHooks hooks;
    hooks.inChild = WorkspaceLock::namingInChild({&updaterLock, &bankLock}, updater);
    hooks.started = [&updaterLock, &bankLock](qint64 pid) {
        updaterLock.holdWhileRunning(pid);
        bankLock.holdWhileRunning(pid);
    };
    return hooks;
}

int cmdUpdate(const QCommandLineParser &parser, CliStreams io)
{
    const QString config = parser.positionalArguments().at(0);
    if (!parser.isSet(kIp))
        return cliUsageError(QStringLiteral("update"), QStringLiteral("no device address given (--ip)"), io);
    const QString address = parser.value(kIp);
    QString programFolder = parser.value(kProgramFolder);
    UpdaterInputs in;
    in.firmware = !parser.isSet(kNoFirmware);
    in.configuration = !parser.isSet(kNoConfiguration);
    in.readFirmware = !parser.isSet(kNoReadFirmware);
    in.readConfiguration = !parser.isSet(kNoReadConfiguration);
    const bool skipPing = parser.isSet(kSkipPing);
    int limitMs = kUpdaterWaitLimitMs;
    if (!cliSeconds(parser, kTimeout, &limitMs))
        return cliUsageError(QStringLiteral("update"),
                             QStringLiteral("--timeout takes a number of seconds from 1 to 86400"), io);

    const QFileInfo configInfo(config);
    if (!configInfo.isDir()) {
        io.err << "quiltor-cli update: \"" << QDir::toNativeSeparators(config) << "\" is not a configuration folder\n";
        return 1;
    }
    if (!programFolder.isEmpty() && !QFileInfo(programFolder).isDir()) {
        io.err << "quiltor-cli update: the program folder \"" << QDir::toNativeSeparators(programFolder)
               << "\" does not exist\n";
        return 1;
    }
    Load_Default_Strings();
    // The same program folder as the GUI's: the updater reads its document there.
    const ProgramFolderStatus folder = setUpProgramFolder(programFolder);
    if (!folder.ready())
        return cliFailure(QStringLiteral("update"), folder.problemText(), io);
    Workspace workspace;
    workspace.Set_Program_Folder(folder.choice.folder);
    workspace.Set_Config_Folder(QDir::toNativeSeparators(configInfo.absoluteFilePath()));
    const QString &configFolder = workspace.ConfigFolder;
    programFolder = workspace.ProgramFolder;

    // Another build or update of this configuration, or another update from this program
    // folder, is waited for; the locks are held until the updater has ended.
    auto waiting = [&](const QString &holder) {
        io.err << "quiltor-cli update: " << holder << ' ' << Str(768).arg(limitMs / 1000) << "\n";
        io.err.flush();
    };
    QString error;
    const std::unique_ptr<WorkspaceLock> bankLock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, limitMs, &error, waiting);
    if (!bankLock)
        return cliFailure(QStringLiteral("update"), error, io);

    // 1. The bank files, exactly as the build command writes them.
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(configFolder, &error);
    if (!images || !WriteBankFiles(*images, configFolder, &error)) {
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

    // 3. The updater's parameter document, in the form of the device the banks were just built for.
    const std::unique_ptr<WorkspaceLock> updaterLock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Updater, programFolder, limitMs, &error, waiting);
    if (!updaterLock)
        return cliFailure(QStringLiteral("update"), error, io);
    in.deviceAddress = address;
    in.masterFolder = workspace.MasterFolder;
    in.configFolder = configFolder;
    const UpdaterForm form = updaterFormForVariant(images->DeviceVariant);
    const QString document = updaterDocumentPath(programFolder);
    if (!writeUpdaterDocument(document, form, in, &error)) {
        io.err << "quiltor-cli update: the updater parameters could not be written to \"" << document
               << "\": " << error << "\n";
        return 1;
    }
    io.out << "Updater parameters written to " << document
           << (form == UpdaterForm::WiFi ? " (Wi-Fi gateway)\n" : " (plain gateway)\n");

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
    }, updaterHooks(updater, *updaterLock, *bankLock));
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

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("update"),
    QStringLiteral("Build the bank files, check the connection and start the network updater."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kIp, kProgramFolder, kNoFirmware, kNoConfiguration, kNoReadFirmware, kNoReadConfiguration, kSkipPing, kTimeout},
    cmdUpdate});
