#include "Commands.h"

// Not available in this build yet.
int cmdBuild(const QStringList &args, CliStreams io)
{
    Q_UNUSED(args);
    io.err << "quiltor-cli: the build command is not available yet\n";
    return 1;
}
