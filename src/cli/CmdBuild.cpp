#include "Commands.h"

#include "USaveBincc.h"

#include <QFileInfo>

// build CONFIG: the bank files of the configuration's device variant into CONFIG/bin,
// built exactly as the main window's update does.
namespace {

int cmdBuild(const QCommandLineParser &parser, CliStreams io)
{
    const QString folder = parser.positionalArguments().at(0);
    // A mistyped folder must not turn into a new configuration with default banks.
    if (!QFileInfo(folder).isDir()) {
        io.err << "quiltor-cli build: \"" << folder << "\" is not a configuration folder\n";
        return 1;
    }

    QString error;
    QStringList written;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(folder, &error);
    if (!images || !WriteBankFiles(*images, folder, &error, &written)) {
        io.err << "quiltor-cli build: " << error << "\n";
        return 1;
    }
    for (const QString &name : written)
        io.out << name << ' ' << bankFileBytes(*images, name).size() << '\n';
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("build"),
    QStringLiteral("Write the bank files of a configuration's device variant into CONFIG/bin."),
    {{QStringLiteral("CONFIG"), QStringLiteral("the configuration folder")}},
    {},
    cmdBuild});
