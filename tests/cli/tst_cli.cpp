// quiltor-cli as a whole: --help for the program and every command, --version, and one wording for the
// same mistake in every command.
#include "TestSupport.h"

#include <QtTest>

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void programHelpAndVersion();
    void everyCommandHasHelp();
    void usageMistakes_data();
    void usageMistakes();
    void lineEnds_data();
    void lineEnds();
};

namespace {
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

    const CliRun none = runProgram(cliPath(), {});
    QCOMPARE(none.exitCode, 2);
    QVERIFY(none.err.contains(QLatin1String("Commands:")));

    const CliRun version = runProgram(cliPath(), {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out.trimmed(), QStringLiteral("quiltor-cli " QUILTOR_VERSION));

    const CliRun unknown = runProgram(cliPath(), {QStringLiteral("frobnicate")});
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(unknown.err.contains(QLatin1String("unknown command \"frobnicate\"")));
}

void TestCli::everyCommandHasHelp()
{
    const QStringList commands = commandsFromHelp(runProgram(cliPath(), {QStringLiteral("--help")}).out);
    QVERIFY(commands.size() >= 4);
    for (const QString &c : commands) {
        const CliRun r = runProgram(cliPath(), {c, QStringLiteral("--help")});
        QVERIFY2(r.exitCode == 0, qPrintable(c));
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: quiltor-cli ") + c), qPrintable(r.out));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        // "help COMMAND" says the same.
        QCOMPARE(runProgram(cliPath(), {QStringLiteral("help"), c}).out, r.out);
    }
}

void TestCli::usageMistakes_data()
{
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
    QVERIFY(r.out.isEmpty());
}

void TestCli::lineEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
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
    QVERIFY(r.exitCode == 0 || r.exitCode == 2);
    const QString text = r.out + r.err;
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QVERIFY2(!text.contains(QLatin1Char('\r')), qPrintable(arguments.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
