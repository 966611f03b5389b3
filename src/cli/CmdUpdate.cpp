#include "CliWorkspace.h"
#include "Commands.h"

#include "IcmpEcho.h"
#include "LaunchReport.h"
#include "Launcher.h"
#include "ProgramFolder.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "UComon.h"
#include "UpdaterDocument.h"
#include "SendChecks.h"
#include "SendRecord.h"
#include "WorkspaceLock.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QCommandLineOption kIp(QStringLiteral("ip"), QStringLiteral("The device's IPv4 address."),
                             QStringLiteral("ADDRESS"));
const QCommandLineOption kNoFirmware(QStringLiteral("no-firmware"), QStringLiteral("Do not send the firmware."));
const QCommandLineOption kNoConfiguration(QStringLiteral("no-configuration"),
                                          QStringLiteral("Do not send the configuration."));
const QCommandLineOption kNoReadFirmware(QStringLiteral("no-read-firmware"),
                                         QStringLiteral("Do not read the firmware back when finished."));
const QCommandLineOption kNoReadConfiguration(QStringLiteral("no-read-configuration"),
                                              QStringLiteral("Do not read the configuration back when finished."));
const QCommandLineOption kSkipPing(QStringLiteral("skip-ping"),
                                   QStringLiteral("Skip the ICMP echo check (the address is checked all the same)."));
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
    // The address the updater gets is the one checked, in the form every reader takes alike.
    QString address;
    if (!canonicalIPv4(parser.value(kIp), &address)) {
        Load_Default_Strings();
        return cliUsageError(QStringLiteral("update"), deviceAddressError(parser.value(kIp)), io);
    }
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
    if (!cliExistingFolder(QStringLiteral("update"), config, io))
        return 1;
    // The same program folder as the GUI's: the updater reads its document there.
    ProgramFolderStatus folder;
    if (!cliProgramFolder(QStringLiteral("update"), parser, io, &folder))
        return 1;
    Workspace workspace;
    workspace.Set_Program_Folder(folder.choice.folder);
    workspace.Set_Config_Folder(QDir::toNativeSeparators(configInfo.absoluteFilePath()));
    const QString &configFolder = workspace.ConfigFolder;
    const QString programFolder = workspace.ProgramFolder;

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

    // 3. The updater's parameter document, in the form of the device the banks were just built
    // for; every file it names must be there before the updater starts.
    in.deviceAddress = address;
    in.masterFolder = workspace.MasterFolder;
    in.configFolder = configFolder;
    const UpdaterForm form = updaterFormForVariant(images->DeviceVariant);
    const QDomDocument updaterDocument = buildUpdaterDocument(form, in);
    const QStringList files = updaterDocumentFiles(updaterDocument);
    const QStringList missing = missingFiles(files);
    if (!missing.isEmpty()) {
        io.err << missingFilesMessage(missing, workspace.MasterFolder) << "\n";
        return 1;
    }
    const std::unique_ptr<WorkspaceLock> updaterLock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Updater, programFolder, limitMs, &error, waiting);
    if (!updaterLock)
        return cliFailure(QStringLiteral("update"), error, io);
    const QString document = updaterDocumentPath(programFolder);
    if (!saveXmlDocument(updaterDocument, document, &error)) {
        io.err << Str(878).arg(document, error) << "\n";
        return 1;
    }
    io.out << "Updater parameters written to " << document
           << (form == UpdaterForm::WiFi ? " (Wi-Fi gateway)\n" : " (plain gateway)\n");

    // 4. The updater, waited for; what it prints is shown as it comes and kept in the record.
    SendRecorder recorder(configFolder, QStringLiteral("network"), QStringLiteral("quiltor-cli"));
    recorder.record().target = address;
    recorder.record().updaterDocument = serializeXmlDocument(updaterDocument);
    const QString bin = QDir::fromNativeSeparators(bankFolder(configFolder)) + QLatin1Char('/');
    QStringList banks;
    for (const QString &f : files) {
        if (QDir::fromNativeSeparators(f).startsWith(bin))
            banks << f;
    }
    recorder.snapshot(banks);
    const QString updater = networkUpdaterPath(programFolder);
    io.out << "Starting " << updater << "\n";
    io.out.flush();
    auto echoOutput = [&] {
        const QByteArray more = recorder.readNewOutput();
        if (!more.isEmpty()) {
            io.out << QString::fromLocal8Bit(more);
            io.out.flush();
        }
    };
    qint64 lastReport = 0;
    LaunchHooks hooks = updaterHooks(updater, *updaterLock, *bankLock);
    hooks.outputFile = recorder.outputFile();
    const LaunchResult run = startProgramAndWait(
        updater, QString(), false, limitMs,
        [&](qint64 elapsedMs) {
            echoOutput();
            if (elapsedMs - lastReport >= 5000) {
                lastReport = elapsedMs - elapsedMs % 5000;
                io.out << "  the updater is running (" << lastReport / 1000 << " s)\n";
                io.out.flush();
            }
        },
        hooks);
    echoOutput();

    QString recordError;
    const bool recorded = recorder.finish(run, updater, limitMs, kDefaultSendRecordsKept, &recordError);
    const bool succeeded = recorder.record().outcome == SendOutcome::Succeeded;
    (succeeded ? io.out : io.err) << recorder.record().message << "\n";
    if (recorded)
        io.out << "Record of this send: " << recorder.recordFolder() << "\n";
    else
        io.err << Str(875).arg(recordError) << "\n";
    return succeeded ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("update"),
    QStringLiteral("Build the bank files, check the connection and start the network updater."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kIp, programFolderOption(), kNoFirmware, kNoConfiguration, kNoReadFirmware, kNoReadConfiguration, kSkipPing, kTimeout},
    cmdUpdate});
