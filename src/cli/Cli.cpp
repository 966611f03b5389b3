/*
 * Dispatches the first argument to the program help, the version or a registered command. A
 * command's other arguments are parsed by QCommandLineParser with its own options plus -h/--help,
 * its positional count is checked, and only then is its run called. The registry is filled by
 * CliRegistration objects and kept sorted by name. Help and error helpers share one synopsis and
 * the exit codes 0 success, 1 failure, 2 usage error.
 */
#include "Commands.h"
#include "WholeNumber.h"

#include "UComon.h"

#include <algorithm>

namespace {

QList<CliCommand> &registry()
{
    // Built on first use, so a registration made during static initialization still finds it
    // ready.
    static QList<CliCommand> commands;
    return commands;
}

const CliCommand *findCommand(const QString &name)
{
    // Linear, case-sensitive match on the whole name; nullptr when nothing matches.
    for (const CliCommand &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

// For a command "copy" with options, a required SRC and an optional repeated DEST this gives
// "quiltor-cli copy [options] SRC [DEST...]".
QString synopsis(const CliCommand &c)
{
    QString s = QStringLiteral("quiltor-cli ") + c.name;
    if (!c.options.isEmpty())
        s += QStringLiteral(" [options]");
    for (const CliPositional &p : c.positionals) {
        QString word = p.name + (p.repeated ? QStringLiteral("...") : QString());
        s += QLatin1Char(' ') + (p.optional ? QLatin1Char('[') + word + QLatin1Char(']') : word);
    }
    return s;
}

QString programHelp()
{
    QString s = QStringLiteral("Usage: quiltor-cli COMMAND [options] [ARGUMENTS]\n"
                               "       quiltor-cli COMMAND --help\n"
                               "       quiltor-cli --version\n\nCommands:\n");
    // Names are padded to the longest plus two: with "ab" and "list" the width is 4, so every
    // summary starts in the same column.
    int width = 0;
    for (const CliCommand &c : registry())
        width = std::max(width, int(c.name.size()));
    for (const CliCommand &c : registry())
        s += QStringLiteral("  ") + c.name.leftJustified(width + 2) + c.summary + QLatin1Char('\n');
    s += QStringLiteral("\nExit codes: 0 success, 1 failure, 2 usage error.\n");
    return s;
}

QString commandHelp(const CliCommand &c, const QCommandLineParser &parser)
{
    QString s = QStringLiteral("Usage: ") + synopsis(c) + QStringLiteral("\n\n") + c.summary + QLatin1Char('\n');
    if (!c.positionals.isEmpty()) {
        s += QStringLiteral("\nArguments:\n");
        int width = 0;
        for (const CliPositional &p : c.positionals)
            width = std::max(width, int(p.name.size()));
        for (const CliPositional &p : c.positionals)
            s += QStringLiteral("  ") + p.name.leftJustified(width + 2) + p.description + QLatin1Char('\n');
    }
    // Qt lays the options out; its own usage line and its argument list are ours to replace.
    const QString qtHelp = parser.helpText();
    // Without an "Options:" section nothing of Qt's text is used; otherwise its own argument list
    // is cut off, keeping the newline before it, because the arguments were written above.
    const qsizetype options = qtHelp.indexOf(QLatin1String("Options:"));
    if (options >= 0) {
        QString part = qtHelp.mid(options);
        const qsizetype args = part.indexOf(QLatin1String("\nArguments:"));
        if (args >= 0)
            part = part.left(args + 1);
        s += QLatin1Char('\n') + part;
    }
    s += QStringLiteral("\nExit codes: 0 success, 1 failure, 2 usage error.\n");
    return s;
}

int usageError(const CliCommand &c, const QString &reason, CliStreams io)
{
    io.err << "quiltor-cli " << c.name << ": " << reason << "\n"
           << "Usage: " << synopsis(c) << "\n"
           << "Run \"quiltor-cli " << c.name << " --help\" for more.\n";
    return 2;
}

} // namespace

CliRegistration::CliRegistration(CliCommand command)
{
    QList<CliCommand> &r = registry();
    // lower_bound keeps the list sorted for the help; a duplicate name goes before the existing
    // one, so findCommand then returns the newer registration.
    const auto at = std::lower_bound(r.begin(), r.end(), command.name,
                                     [](const CliCommand &c, const QString &n) { return c.name < n; });
    r.insert(at, std::move(command));
}

QList<CliCommand> cliCommands()
{
    // Returns a copy of the registry.
    return registry();
}

int cliUsageError(const QString &command, const QString &reason, CliStreams io)
{
    if (const CliCommand *c = findCommand(command))
        return usageError(*c, reason, io);
    // An unknown command gets the reason only, with no synopsis.
    io.err << "quiltor-cli " << command << ": " << reason << "\n";
    return 2;
}

bool cliSeconds(const QCommandLineParser &parser, const QCommandLineOption &option, int *ms)
{
    // An absent option succeeds and leaves *ms as it was; a value of 90 gives 90000, and anything
    // outside 1 to 86400 fails without writing.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const int seconds = parser.value(option).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 86400)
        return false;
    *ms = seconds * 1000;
    return true;
}

bool cliNumber(const QCommandLineParser &parser, const QCommandLineOption &option, int low, int high, int *value)
{
    if (!parser.isSet(option))
        return true;
    int v = 0;
    // Bounds are inclusive, and surrounding spaces are allowed.
    if (!parseWholeNumber(parser.value(option).trimmed(), &v) || v < low || v > high)
        return false;
    *value = v;
    return true;
}

int cliFailure(const QString &command, const QString &reason, CliStreams io)
{
    io.err << "quiltor-cli " << command << ": " << reason << "\n";
    return 1;
}

int runCli(const QStringList &arguments, CliStreams io)
{
    // With no arguments the program help goes to the error stream as a usage error.
    if (arguments.isEmpty()) {
        io.err << programHelp();
        return 2;
    }
    const QString first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        if (first == QLatin1String("help") && arguments.size() > 1) {
            // "help X" re-enters as "X --help", so both spellings give the same text.
            if (findCommand(arguments.at(1)))
                return runCli({arguments.at(1), QStringLiteral("--help")}, io);
            io.err << "quiltor-cli: unknown command \"" << arguments.at(1) << "\"\n"
                   << "Run \"quiltor-cli --help\" for the list of commands.\n";
            return 2;
        }
        io.out << programHelp();
        return 0;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        io.out << "quiltor-cli " << SoftwareVersion << "\n";
        return 0;
    }
    const CliCommand *command = findCommand(first);
    if (!command) {
        io.err << "quiltor-cli: unknown command \"" << first << "\"\n"
               << "Run \"quiltor-cli --help\" for the list of commands.\n";
        return 2;
    }

    QCommandLineParser parser;
    // Makes "-help" and other single-dash words read as long options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    for (const QCommandLineOption &o : command->options)
        parser.addOption(o);
    // QCommandLineParser takes the program name first.
    QStringList line = arguments;
    line[0] = QStringLiteral("quiltor-cli");
    if (!parser.parse(line)) {
        // Help still wins when another option failed to parse, so "--help" beside a bad option
        // prints help rather than an error.
        if (parser.isSet(help) || arguments.mid(1).contains(QStringLiteral("--help"))) {
            io.out << commandHelp(*command, parser);
            return 0;
        }
        return usageError(*command, parser.errorText(), io);
    }
    if (parser.isSet(help)) {
        io.out << commandHelp(*command, parser);
        return 0;
    }

    const QStringList given = parser.positionalArguments();
    qsizetype least = 0;
    bool unbounded = false;
    for (const CliPositional &p : command->positionals) {
        if (!p.optional)
            ++least;
        unbounded = unbounded || p.repeated;
    }
    if (given.size() < least) {
        // Names the first unfilled positional, e.g. with required A and B and one argument given,
        // "B is missing"; this relies on required positionals coming before optional ones.
        const CliPositional &missing = command->positionals.at(given.size());
        return usageError(*command, QStringLiteral("%1 is missing").arg(missing.name), io);
    }
    // Any repeated positional lifts the upper limit; otherwise the first surplus argument is
    // reported.
    if (!unbounded && given.size() > command->positionals.size())
        return usageError(*command, QStringLiteral("unexpected argument \"%1\"").arg(given.at(command->positionals.size())),
                          io);
    return command->run(parser, io);
}
