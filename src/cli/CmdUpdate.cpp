/*
 * Implements the update command, which builds a configuration's bank files, checks that the device
 * answers, and runs the network updater through SendService. The steps run in a fixed order:
 * option and address checks, program and configuration folders, the bank build under a LockWait,
 * the optional ICMP check, and the send. The send is asynchronous. Its signals stream the
 * updater's output and progress to standard output, and finished stores the report and quits a
 * local event loop. The report then sets the exit code.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "IcmpEcho.h"
#include "ProgramFolder.h"
#include "SendChecks.h"
#include "SendService.h"
#include "ULanguage.h"
#include "UComon.h"

#include <QDir>
#include <QEventLoop>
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
const QCommandLineOption kIgnoreLint(QStringLiteral("ignore-lint"),
                                     QStringLiteral("Send even when lint finds likely mistakes in the configuration."));
const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("Wait at most SECONDS for the updater, and as long for another "
                                                 "build or update of CONFIG, or update from DIR, to finish first "
                                                 "(1 to 86400, default 150)."),
                                  QStringLiteral("SECONDS"));

// Each failure returns 1 before anything is sent. From step 1 on, the bank files have already been
// rewritten, even when the ping or the send fails afterwards.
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
    SendRequest request;
    // Each --no-… option turns its part off, so all four parts are on by default. findingsAccepted
    // lets the send go ahead despite lint findings.
    request.origin = QStringLiteral("quiltor-cli");
    request.firmware = !parser.isSet(kNoFirmware);
    request.configuration = !parser.isSet(kNoConfiguration);
    request.readFirmware = !parser.isSet(kNoReadFirmware);
    request.readConfiguration = !parser.isSet(kNoReadConfiguration);
    request.findingsAccepted = parser.isSet(kIgnoreLint);
    const bool skipPing = parser.isSet(kSkipPing);
    // limitMs starts at kUpdaterWaitLimitMs, and cliSeconds replaces it when --timeout is valid.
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
    // The configuration path is made absolute and native before Workspace takes it, so the folders
    // passed to the build and the updater do not depend on the working directory.
    workspace.Set_Config_Folder(QDir::toNativeSeparators(configInfo.absoluteFilePath()));
    const QString &configFolder = workspace.ConfigFolder;
    const QString programFolder = workspace.ProgramFolder;

    // Another build or update of this configuration, or another update from this program
    // folder, is waited for; the locks are held until the updater has ended.
    LockWait wait;
    // The same limit bounds each lock wait. The callback names the holder and the limit in
    // seconds: 150000 ms is shown as 150.
    wait.waitMs = limitMs;
    wait.waiting = [&](const QString &holder) {
        io.err << "quiltor-cli update: " << holder << ' ' << Str(StringId::WaitingUpSFinish).arg(limitMs / 1000) << "\n";
        io.err.flush();
    };

    // 1. The bank files, exactly as the build command writes them.
    Result<BuiltBanks> built = buildBanksUnderLock(configFolder, wait);
    if (!built)
        return cliFailure(QStringLiteral("update"), built.message(), io);
    io.out << "Bank files written to " << joinPath(configFolder, QStringLiteral("bin")) << "\n";
    io.out.flush();

    // 2. The connection check of the update dialog.
    if (!skipPing) {
        io.out << "Checking the connection to " << address << " ...\n";
        io.out.flush();
        // Found carries on. NotFound and Failed stop with exit 1, and Failed also prints the
        // check's error.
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

    // 3. The send: the updater's document in the form of the device the banks were just built
    // for (every file it names must be there), the updater waited for in an event loop, what it
    // prints shown as it comes and kept in the record.
    request.programFolder = programFolder;
    request.masterFolder = workspace.MasterFolder;
    request.configFolder = configFolder;
    request.deviceAddress = address;
    request.banks = std::move(*built);
    // The LockWait, with its limit and callback, goes with the request for the updater lock the
    // send takes.
    request.updaterLock = wait;
    request.limitMs = limitMs;

    SendService send;
    QEventLoop loop;
    // The last 5-second mark reported, in milliseconds; it keeps progress lines from repeating.
    qint64 lastReport = 0;
    QObject::connect(&send, &SendService::documentWritten, [&](const QString &path, UpdaterForm form) {
        io.out << "Updater parameters written to " << path
               << (form == UpdaterForm::WiFi ? " (Wi-Fi gateway)\n" : " (plain gateway)\n");
    });
    QObject::connect(&send, &SendService::starting, [&](const QString &program) {
        io.out << "Starting " << program << "\n";
        io.out.flush();
    });
    QObject::connect(&send, &SendService::output, [&](const QByteArray &more) {
        io.out << QString::fromLocal8Bit(more);
        io.out.flush();
    });
    // Progress is reported at most once per 5-second step, rounded down. For example, with
    // lastReport 5000, a signal at 12340 ms prints 10 s and sets lastReport to 10000.
    QObject::connect(&send, &SendService::progress, [&](qint64 elapsedMs) {
        if (elapsedMs - lastReport >= 5000) {
            lastReport = elapsedMs - elapsedMs % 5000;
            io.out << "  the updater is running (" << lastReport / 1000 << " s)\n";
            io.out.flush();
        }
    });
    SendReport report;
    // finished is the only connected signal that quits the loop, so loop.exec returns only after
    // it arrives.
    QObject::connect(&send, &SendService::finished, [&](const SendReport &r) {
        report = r;
        loop.quit();
    });
    // A refused start returns before the loop runs, and the step that refused picks the wording.
    // The updater lock goes through cliFailure, lint findings add the NothingSentIgnoreLint hint,
    // and any other refusal prints its message alone.
    const Status started = send.start(request);
    if (!started) {
        // The lock's refusal names the command, as the bank lock's does.
        if (send.refusedAt() == SendService::Step::UpdaterLock)
            return cliFailure(QStringLiteral("update"), started.message(), io);
        if (send.refusedAt() == SendService::Step::Findings) {
            io.err << started.message() << '\n' << Str(StringId::NothingSentIgnoreLint) << "\n";
            return 1;
        }
        io.err << started.message() << "\n";
        return 1;
    }
    loop.exec();

    // Only Succeeded counts as success; any other outcome prints its message on standard error and
    // exits 1. Whether the record was kept is reported in both cases.
    const bool succeeded = report.outcome == SendOutcome::Succeeded;
    (succeeded ? io.out : io.err) << report.message << "\n";
    if (report.recorded)
        io.out << "Record of this send: " << report.recordFolder << "\n";
    else
        io.err << Str(StringId::RecordSendCouldNot).arg(report.recordError) << "\n";
    return succeeded ? 0 : 1;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("update"),
    QStringLiteral("Build the bank files, check the connection and start the network updater."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kIp, programFolderOption(), kNoFirmware, kNoConfiguration, kNoReadFirmware, kNoReadConfiguration, kSkipPing, kIgnoreLint, kTimeout},
    cmdUpdate});
