/*
 * Runs the build command: it checks the --timeout value and that CONFIG exists, then builds the
 * bank files through buildBanksUnderLock. While another holder keeps the configuration busy, it
 * tells stderr who that holder is. On success it prints each written file's name and size to
 * stdout, and any failure goes out through cliFailure.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "ULanguage.h"
#include "SendService.h"

#include <QFileInfo>

// build CONFIG: the bank files of the configuration's device variant into CONFIG/bin,
// built exactly as the main window's update does.
namespace {

const QCommandLineOption kTimeout(QStringLiteral("timeout"),
                                  QStringLiteral("Wait at most SECONDS for a build or update of CONFIG that is "
                                                 "running already (1 to 86400, default 150)."),
                                  QStringLiteral("SECONDS"));

int cmdBuild(const QCommandLineParser &parser, CliStreams io)
{
    const QString folder = parser.positionalArguments().at(0);
    // 150 seconds held in milliseconds, the default named in the --timeout help text.
    int waitMs = 150000;
    if (!cliSeconds(parser, kTimeout, &waitMs))
        return cliUsageError(QStringLiteral("build"), QStringLiteral("--timeout takes a number of seconds from 1 to 86400"),
                             io);
    // A mistyped folder must not turn into a new configuration with default banks.
    if (!cliExistingFolder(QStringLiteral("build"), folder, io))
        return 1;

    LockWait wait;
    wait.waitMs = waitMs;
    // Called with whoever holds the configuration; the wait is shown in whole seconds by integer
    // division, e.g. 150000 ms shows 150 and 90500 ms shows 90.
    wait.waiting = [&](const QString &holder) {
        io.err << "quiltor-cli build: " << holder << ' ' << Str(StringId::WaitingUpSFinish).arg(waitMs / 1000) << "\n";
        io.err.flush();
    };
    const Result<BuiltBanks> built = buildBanksUnderLock(folder, wait);
    if (!built)
        return cliFailure(QStringLiteral("build"), built.message(), io);
    // One line per written file, name then size, so scripts can read what was produced.
    for (const BuiltBanks::File &file : built->written)
        io.out << file.name << ' ' << file.size << '\n';
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("build"),
    QStringLiteral("Write the bank files of a configuration's device variant into CONFIG/bin."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {kTimeout},
    cmdBuild});
