// quiltor-cli as a whole: --help for the program and every command, --version, and one wording for the
// same mistake in every command.
#include "QuiltorVersion.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Each slot runs the program at cliPath() with given arguments and checks the exit code, stdout
// and stderr it reports.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void programHelpAndVersion();
    void everyCommandHasHelp();
    // QtTest runs usageMistakes once for each row this fills; the same holds for the other _data
    // slots.
    void usageMistakes_data();
    void usageMistakes();
    void lineEnds_data();
    void lineEnds();
    void folderArguments_data();
    void folderArguments();
    void relativeProgramFolder();
};

namespace {
// Collects the first word of each line indented by two spaces after a line that is exactly
// "Commands:", and stops at the first line not indented. For example, "  build  Builds…" yields
// "build". The result is empty when there is no such heading.
QStringList commandsFromHelp(const QString &help)
{
    QStringList names;
    bool inList = false;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("Commands:")) {
            inList = true;
            continue;
        }
        if (inList && line.startsWith(QLatin1String("  ")))
            names << line.trimmed().section(QLatin1Char(' '), 0, 0);
        else if (inList)
            break;
    }
    return names;
}
} // namespace

void TestCli::programHelpAndVersion()
{
    const CliRun help = runProgram(cliPath(), {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(commandsFromHelp(help.out).contains(QStringLiteral("build")));

    // Without arguments the program treats it as a usage mistake: exit 2, with the command list on
    // stderr.
    const CliRun none = runProgram(cliPath(), {});
    QCOMPARE(none.exitCode, 2);
    QVERIFY(none.err.contains(QLatin1String("Commands:")));

    const CliRun version = runProgram(cliPath(), {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // The expected version comes from QUILTOR_VERSION at compile time, so the check follows
    // whatever version the build carries.
    QCOMPARE(version.out.trimmed(), QStringLiteral("quiltor-cli " QUILTOR_VERSION));

    // An unknown command is a usage mistake too: exit 2, with its name quoted.
    const CliRun unknown = runProgram(cliPath(), {QStringLiteral("frobnicate")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.err.contains(QLatin1String("unknown command \"frobnicate\"")));
}

void TestCli::everyCommandHasHelp()
{
    // The command list comes from the program's own help, so each command listed there is covered.
    // Requiring at least four also catches a help text in which no command list is found at all.
    const QStringList commands = commandsFromHelp(runProgram(cliPath(), {QStringLiteral("--help")}).out);
    QVERIFY(commands.size() >= 4);
    for (const QString &c : commands) {
        const CliRun r = runProgram(cliPath(), {c, QStringLiteral("--help")});
        QVERIFY2(r.exitCode == 0, qPrintable(c));
        // Help goes to stdout and opens with the command's own usage line; stderr stays empty.
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: quiltor-cli ") + c), qPrintable(r.out));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // "help COMMAND" says the same.
        QCOMPARE(runProgram(cliPath(), {QStringLiteral("help"), c}).out, r.out);
    }
}

void TestCli::usageMistakes_data()
{
    // Each row gives the arguments and the exact first line of stderr, which always starts
    // "quiltor-cli", the command and a colon.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("build, no folder") << QStringList {"build"} << "quiltor-cli build: CONFIG is missing";
    QTest::newRow("check, no folder") << QStringList {"check"} << "quiltor-cli check: CONFIG is missing";
    QTest::newRow("build, two folders") << QStringList {"build", "a", "b"} << "quiltor-cli build: unexpected argument \"b\"";
    QTest::newRow("build, unknown option") << QStringList {"build", "a", "--fast"} << "quiltor-cli build: Unknown option 'fast'.";
    QTest::newRow("strings, unknown option") << QStringList {"strings", "--fast"} << "quiltor-cli strings: Unknown option 'fast'.";
    QTest::newRow("update, value missing") << QStringList {"update", "a", "--ip"} << "quiltor-cli update: Missing value after '--ip'.";
}

void TestCli::usageMistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const CliRun r = runProgram(cliPath(), arguments);
    QCOMPARE(r.exitCode, 2);
    const QStringList lines = r.err.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), reason);
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("Usage: quiltor-cli ") + arguments.first()), qPrintable(r.err));
    // A usage mistake prints nothing to stdout.
    QVERIFY(r.out.isEmpty());
}

void TestCli::lineEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The rows cover output on stdout (help, strings, JSON) and on stderr (a usage mistake).
    QTest::newRow("help") << QStringList {"--help"};
    QTest::newRow("strings") << QStringList {"strings"};
    QTest::newRow("strings --json") << QStringList {"strings", "--json"};
    QTest::newRow("usage error") << QStringList {"build"};
}

// LF on every platform: what a script captures on Windows (a language file, JSON) is byte for byte what it
// captures elsewhere.
void TestCli::lineEnds()
{
    QFETCH(QStringList, arguments);
    const CliRun r = runProgram(cliPath(), arguments);
    // Success and usage errors are both accepted here; only the line ends are under test.
    QVERIFY(r.exitCode == 0 || r.exitCode == 2);
    const QString text = r.out + r.err;
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QVERIFY2(!text.contains(QLatin1Char('\r')), qPrintable(arguments.join(QLatin1Char(' '))));
}

void TestCli::folderArguments_data()
{
    // "FILE" is a file, "NONE" names nothing, "DIR" an empty folder.
    QTest::addColumn<QStringList>("arguments");
    // Exit code expected: 1 for a bad folder argument, but 2 for diff with a missing second
    // folder.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");   // the first line of stderr
    // FILE and NONE are tokens that folderArguments replaces with real paths in both the arguments
    // and the expected message.
    const QString file = QStringLiteral("\"FILE\" is not a folder: it is a file.");
    const QString none = QStringLiteral("\"NONE\" is not a folder: nothing of that name exists.");
    QTest::newRow("check, a file") << QStringList {"check", "FILE"} << 1 << "quiltor-cli check: " + file;
    QTest::newRow("build, nothing") << QStringList {"build", "NONE"} << 1 << "quiltor-cli build: " + none;
    QTest::newRow("table, a file") << QStringList {"table", "export", "FILE"} << 1 << "quiltor-cli table: " + file;
    QTest::newRow("lint, nothing") << QStringList {"lint", "NONE"} << 1 << "quiltor-cli lint: " + none;
    QTest::newRow("probe, a file") << QStringList {"probe", "FILE", "--ip", "127.0.0.1"} << 1
                                   << "quiltor-cli probe: " + file;
    QTest::newRow("history, a file") << QStringList {"history", "FILE"} << 1 << "quiltor-cli history: " + file;
    QTest::newRow("diff, nothing") << QStringList {"diff", "DIR", "NONE"} << 2 << "quiltor-cli diff: " + none;
    QTest::newRow("update, a file") << QStringList {"update", "FILE", "--ip", "127.0.0.1", "--skip-ping"} << 1
                                    << "quiltor-cli update: " + file;
    // A file given as the program folder was reported as missing.
    const QString programFile = QStringLiteral("Quiltor cannot keep its work in the folder \"FILE\": it is a file.");
    QTest::newRow("folders, program folder a file") << QStringList {"folders", "--program-folder", "FILE"} << 1
                                                    << "quiltor-cli folders: " + programFile;
    QTest::newRow("list, program folder a file") << QStringList {"list", "--program-folder", "FILE"} << 1
                                                 << "quiltor-cli list: " + programFile;
    QTest::newRow("update, program folder a file")
        << QStringList {"update", "DIR", "--ip", "127.0.0.1", "--skip-ping", "--program-folder", "FILE"} << 1
        << "quiltor-cli update: " + programFile;
}

void TestCli::folderArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    // Each row gets fresh paths under a temporary folder that is deleted at scope end: a file
    // holding "x", a path never created, and an empty folder.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file"));
    QVERIFY(writeFile(file, "x"));
    const QString none = dir.filePath(QStringLiteral("nothing"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    // Arguments get paths as Qt gives them, with '/', while the expected message gets native
    // separators, so on Windows the program must print backslashes.
    const auto put = [&](QString &text, bool native) {
        const auto path = [native](const QString &p) { return native ? QDir::toNativeSeparators(p) : p; };
        text.replace(QLatin1String("FILE"), path(file));
        text.replace(QLatin1String("NONE"), path(none));
        text.replace(QLatin1String("DIR"), path(folder));
    };
    for (QString &a : arguments)
        put(a, false);
    put(err, true);
    const CliRun r = runProgram(cliPath(), arguments);
    QCOMPARE(r.exitCode, code);
    // Only the first line of stderr is compared; any usage text after it may vary.
    QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0), err);
}

void TestCli::relativeProgramFolder()
{
    // Taken from the working folder at start, and said so. The folder lies below the working folder: the
    // temporary folder may be on another drive, to which no relative path leads.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("relative-XXXXXX")));
    // A path relative to the working folder, e.g. "relative-" followed by the six characters
    // QTemporaryDir filled in.
    const QString relative = QDir::current().relativeFilePath(dir.path());
    QVERIFY(QDir::isRelativePath(relative));
    // The run must succeed; the note about the relative folder goes to stderr.
    const CliRun r = runProgram(cliPath(), {QStringLiteral("folders"), QStringLiteral("--program-folder"), relative});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The expected absolute form is cleaned and uses native separators.
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(dir.path()));
    // stderr must quote the relative path as given and the absolute path it was resolved to.
    QVERIFY2(r.err.contains(QStringLiteral("\"%1\" is relative").arg(QDir::toNativeSeparators(relative))), qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1Char('"') + absolute + QLatin1Char('"')), qPrintable(r.err));
    // The "program" row on stdout is padded to ten columns, then the absolute path.
    QVERIFY2(r.out.startsWith(QStringLiteral("program   ") + absolute), qPrintable(r.out));
}

// Runs the tests with a QCoreApplication, so no GUI or display is needed.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
