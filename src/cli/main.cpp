#include "Commands.h"

#include <QCoreApplication>
#include <cstdio>

QString cliUsage()
{
    return QStringLiteral(
        "Usage: quiltor-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Commands:\n"
        "  strings [--language FILE] [--json]   print the string table (as a language file, or a JSON array)\n"
        "  check CONFIG [--language FILE]       check a configuration's documents as the editors do\n"
        "  build CONFIG                         write the bank files of a configuration into CONFIG/bin\n"
        "  update CONFIG --ip ADDRESS [...]     build, check the connection and start the network updater\n"
        "      [--program-folder DIR] [--no-firmware] [--no-configuration] [--no-read-firmware]\n"
        "      [--no-read-configuration] [--skip-ping] [--timeout SECONDS (150)]\n"
        "\n"
        "Exit codes: 0 success, 1 failure, 2 usage error.\n");
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    CliStreams io {out, err};

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err << cliUsage();
        return 2;
    }
    const QString command = args.takeFirst();
    int rc = 2;
    if (command == QLatin1String("strings"))
        rc = cmdStrings(args, io);
    else if (command == QLatin1String("check"))
        rc = cmdCheck(args, io);
    else if (command == QLatin1String("build"))
        rc = cmdBuild(args, io);
    else if (command == QLatin1String("update"))
        rc = cmdUpdate(args, io);
    else if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << cliUsage();
        rc = 0;
    } else {
        err << "quiltor-cli: unknown command \"" << command << "\"\n" << cliUsage();
        rc = 2;
    }
    out.flush();
    err.flush();
    return rc;
}
