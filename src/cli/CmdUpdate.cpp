#include "Commands.h"

// Not available in this build yet.
int cmdUpdate(const QStringList &args, CliStreams io)
{
    Q_UNUSED(args);
    io.err << "quiltor-cli: the update command is not available yet\n";
    return 1;
}
