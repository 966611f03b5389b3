#pragma once
// The sub-commands of quiltor-cli. Each command lives in its own Cmd*.cpp and registers itself with
// QUILTOR_CLI_COMMAND; main() parses the command line with QCommandLineParser, answers --help and
// --version, and reports usage errors in one wording for every command.
// Exit codes: 0 success, 1 failure (message on stderr), 2 usage error.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include <functional>

struct CliStreams
{
    QTextStream &out;
    QTextStream &err;
};

struct CliPositional
{
    QString name;          // as shown in the usage line, e.g. "CONFIG"
    QString description;
    bool optional = false;
    bool repeated = false; // takes one or more (or, when optional, any number of) values
};

struct CliCommand
{
    QString name;
    QString summary;                      // one line, shown in the program's help
    QList<CliPositional> positionals;
    QList<QCommandLineOption> options;
    // Runs the command with the parsed line; positional arguments are already counted.
    std::function<int(const QCommandLineParser &parser, CliStreams io)> run;
};

// Registers a command at start-up (the CLI's own sources are linked into the program, so every
// registration runs).
struct CliRegistration
{
    explicit CliRegistration(CliCommand command);
};
#define QUILTOR_CLI_CONCAT2(a, b) a##b
#define QUILTOR_CLI_CONCAT(a, b) QUILTOR_CLI_CONCAT2(a, b)
#define QUILTOR_CLI_COMMAND(...) \
    static const CliRegistration QUILTOR_CLI_CONCAT(cliRegistration, __LINE__)(__VA_ARGS__)

// The registered commands, sorted by name.
QList<CliCommand> cliCommands();

// A usage error found by a command after parsing (a bad option value): the common wording, exit 2.
int cliUsageError(const QString &command, const QString &reason, CliStreams io);

// The value of a --timeout-like option in milliseconds: true and `ms` unchanged when the
// option is not given, false when its value is not a whole number of seconds from 1 to 86400.
bool cliSeconds(const QCommandLineParser &parser, const QCommandLineOption &option, int *ms);

// The value of a whole-number option: true and `value` unchanged when the option is not given, false
// when its value is not a whole number from `low` to `high`.
bool cliNumber(const QCommandLineParser &parser, const QCommandLineOption &option, int low, int high, int *value);

// A failure of a command: "quiltor-cli COMMAND: reason" on stderr, exit 1.
int cliFailure(const QString &command, const QString &reason, CliStreams io);

// Runs quiltor-cli with the arguments after the program name.
int runCli(const QStringList &arguments, CliStreams io);
