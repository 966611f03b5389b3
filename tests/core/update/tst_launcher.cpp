/*
 * Tests UpdaterRun, which starts an updater program from one command-line string or from a list of
 * arguments and reports a LaunchResult through its finished signal. A result is Finished with an
 * exit code, NotStarted with an error text, or StillRunning once the limit has passed, in which
 * case the program is left alive. Each test gets a fresh temporary folder from init(), writes a
 * small recording program into it, runs it through runAndWait, and compares the outcome with what
 * the program wrote next to itself (.cmdline, .args, .pid). How arguments are split is checked per
 * platform: a split line off Windows, the untouched line on Windows, and a detour through wine for
 * Windows images elsewhere. The last test goes through SendService and the command-line tool to
 * show that the bank lock lasts as long as the updater does.
 */
#include "LaunchReport.h"
#include "Launcher.h"
#include "TestSupport.h"
#include "UComon.h"
#include "UpdateTestSupport.h"
#include "ULanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <variant>

#include "SendService.h"
#include "SerialUpdate.h"

namespace {

#ifndef Q_OS_WIN
// A file that the system takes for a Windows program: an MZ header pointing to a PE signature.
QByteArray windowsProgramImage()
{
    // The header is 0x40 zero bytes; offset 0x3C is the PE field that gives the position of the PE
    // signature, set here to 0x40, right after the header.
    QByteArray image(0x40, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[0x3C] = char(0x40);
    // The signature "PE\0\0" lands exactly at 0x40, followed by 64 zero bytes, so the image is
    // 0x40 + 4 + 64 = 132 bytes long.
    image += QByteArray("PE\0\0", 4) + QByteArray(64, '\0');
    return image;
}
#endif

// The launcher, waited for in an event loop as its users do; `tick` hears its progress.
LaunchResult runAndWait(const QString &program, const std::variant<QString, QStringList> &parameters, int limitMs,
                        const std::function<void(qint64)> &tick = {}, const LaunchHooks &hooks = {})
{
    // run and result both live on this stack frame, so the lambda's reference to result stays
    // valid for the whole wait.
    UpdaterRun run;
    std::optional<LaunchResult> result;
    QObject::connect(&run, &UpdaterRun::finished, [&result](const LaunchResult &r) { result = r; });
    if (tick)
        QObject::connect(&run, &UpdaterRun::progress, tick);
    // The variant chooses the overload: a QString goes to the single-line start, and a QStringList
    // goes to the argument-list start.
    if (const QString *line = std::get_if<QString>(&parameters))
        run.start(program, *line, false, limitMs, hooks);
    else
        run.start(program, std::get<QStringList>(parameters), false, limitMs, hooks);
    // The 30000 ms on top of limitMs lets the launcher's own limit decide the outcome. If finished
    // never arrives, a default LaunchResult is returned rather than dereferencing an empty
    // optional.
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, limitMs + 30000))
        return LaunchResult();
    return *result;
}

// Puts `folder` in place of PATH while it lives.
class PathGuard
{
public:
    // m_old keeps the caller's PATH so the destructor can put it back.
    explicit PathGuard(const QString &folder)
        : m_old(qgetenv("PATH"))
    {
        // With PATH holding only this folder, a program named without a path can be found there
        // alone.
        qputenv("PATH", QFile::encodeName(folder));
    }
    ~PathGuard() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void endsAtOnce();
    void outlivesTheLimit();
    void missingProgram();
    void commandLineSplitting_data();
    void commandLineSplitting();
    void argumentsArriveUnchanged();
    void windowsProgramOffWindows_data();
    void windowsProgramOffWindows();
    void nativeCommandLine_data();
    void nativeCommandLine();
    void eventLoopRun_data();
    void eventLoopRun();
    void outputGoesToTheFile();
    void portSendKeepsItsBanksLocked();

private:
    // Replaced in every init(); the replaced QTemporaryDir removes its folder and everything in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLauncher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    Load_Default_Strings();
}

void TestLauncher::endsAtOnce()
{
    const QString program = m_dir->filePath(QStringLiteral("quick.exe"));
    QVERIFY(writeFakeUpdater(program, 7));
    int ticks = 0;
    // The limit is 1500 + kStartMs, but the run must take less than 1000 + kStartMs, which shows
    // the wait ends when the program ends rather than at the limit.
    const LaunchResult r = runAndWait(program, QString(), 1500 + kStartMs, [&](qint64) { ++ticks; });
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(r.exitCode, 7);
    QVERIFY(!r.crashed);
    QVERIFY2(r.elapsedMs < 1000 + kStartMs, qPrintable(QString::number(r.elapsedMs)));

    // A program that runs a while is waited for, and the caller hears its progress meanwhile.
    QVERIFY(writeFakeUpdater(program, 0, 700));
    ticks = 0;
    // The program's 700 ms run must produce at least one progress tick.
    const LaunchResult slow = runAndWait(program, QString(), 5000 + kStartMs, [&](qint64) { ++ticks; });
    QCOMPARE(slow.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(slow.exitCode, 0);
    // The 650 ms bound leaves 50 ms of slack between the program's own sleep and the launcher's
    // clock.
    QVERIFY(slow.elapsedMs >= 650);
    QVERIFY2(ticks >= 1, qPrintable(QString::number(ticks)));
}

void TestLauncher::outlivesTheLimit()
{
    const QString program = m_dir->filePath(QStringLiteral("slow.exe"));
    // The program runs 30000 ms, far past the 1500 ms limit below.
    QVERIFY(writeFakeUpdater(program, 0, 30000));
    QElapsedTimer clock;
    clock.start();
    const LaunchResult r = runAndWait(program, QString(), 1500);
    const qint64 took = clock.elapsed();
    QCOMPARE(r.outcome, LaunchResult::Outcome::StillRunning);
    // The wait must last the full limit and end within 2500 ms after it, so the launcher neither
    // returns early nor waits for the program to end.
    QVERIFY2(took >= 1500 && took < 4000, qPrintable(QString::number(took)));
    QVERIFY(r.pid > 0);

    // The updater is left running, also once the event loop has run.
    QTest::qWait(300);
    // After the wait and 300 ms of event loop, the process must still be alive: the launcher does
    // not kill it.
    QVERIFY(processRunning(r.pid));
    // The test ends the process itself so it does not outlive the temporary folder.
    endProcess(r.pid);
    QTRY_VERIFY(!processRunning(r.pid));
}

void TestLauncher::missingProgram()
{
    QElapsedTimer clock;
    clock.start();
    // The non-empty parameters show that a missing program fails the same way with arguments.
    // Under 1000 ms means the failure is reported without sitting out the 1500 ms limit.
    const LaunchResult r = runAndWait(m_dir->filePath(QStringLiteral("absent.exe")), QStringLiteral("a b"), 1500);
    QCOMPARE(r.outcome, LaunchResult::Outcome::NotStarted);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(clock.elapsed() < 1000);

#ifndef Q_OS_WIN
    // A file that is not executable does not start either.
    const QString plain = m_dir->filePath(QStringLiteral("plain.exe"));
    // The file is a valid script but is not marked executable, so only the missing permission can
    // stop it.
    QVERIFY(writeFile(plain, "#!/bin/sh\nexit 0\n"));
    QCOMPARE(runAndWait(plain, QString(), 1500).outcome, LaunchResult::Outcome::NotStarted);
#endif
}

void TestLauncher::commandLineSplitting_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("expected");
    // An empty line yields no arguments, not one empty argument.
    QTest::newRow("empty") << QString() << QStringList();
    // Each quoted folder with blanks becomes one argument without its quotes, and the trailing
    // slash is kept.
    QTest::newRow("quoted folders with blanks")
        << QStringLiteral("/dev/ttyUSB0 FW NO PW PR \"/opt/Quiltor Program/MASTER\" \"/srv/My Plant/bin/\"")
        << QStringList {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                        QStringLiteral("PW"), QStringLiteral("PR"), QStringLiteral("/opt/Quiltor Program/MASTER"),
                        QStringLiteral("/srv/My Plant/bin/")};
    // The quotes around a;b are removed, and $(id), `id` and |x arrive literally, so no shell
    // takes part in the splitting.
    QTest::newRow("no shell") << QStringLiteral("\"a;b\" $(id) `id` |x")
                              << QStringList {QStringLiteral("a;b"), QStringLiteral("$(id)"), QStringLiteral("`id`"),
                                              QStringLiteral("|x")};
}

void TestLauncher::commandLineSplitting()
{
#ifdef Q_OS_WIN
    QSKIP("Windows hands the command line over unchanged (nativeCommandLine)");
#endif
    QFETCH(QString, parameters);
    QFETCH(QStringList, expected);
    const QString program = m_dir->filePath(QStringLiteral("Ser_42893_Update.exe"));
    QVERIFY(writeRecordingUpdater(program));
    const LaunchResult r = runAndWait(program, parameters, 5000);
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    bool ran = false;
    // ran is needed because for the "empty" row an empty list would also match a program that
    // never ran.
    QCOMPARE(recordedArguments(program, &ran), expected);
    QVERIFY(ran);
}

void TestLauncher::argumentsArriveUnchanged()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows updaters get one command line (nativeCommandLine)");
#endif
    const QString program = m_dir->filePath(QStringLiteral("USB_42895_Update.exe"));
    QVERIFY(writeRecordingUpdater(program));
    // Each argument holds something a split line or a shell would alter: quotes with blanks, a
    // substitution, a trailing backslash.
    const QStringList args {QStringLiteral("/dev/ttyACM0"), QStringLiteral("with \"quotes\" and blanks"),
                            QStringLiteral("$(touch hacked)"), QStringLiteral("back\\slash\\")};
    const LaunchResult r = runAndWait(program, args, 5000);
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(recordedArguments(program), args);
    // If a shell had expanded $(touch hacked), that file would exist in the test folder.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("hacked"))));
}

void TestLauncher::windowsProgramOffWindows_data()
{
    QTest::addColumn<bool>("windowsProgram");
    QTest::addColumn<bool>("wineInstalled");
    QTest::newRow("Windows program, Wine installed") << true << true;
    QTest::newRow("Windows program, no Wine") << true << false;
    QTest::newRow("script named .exe, Wine installed") << false << true;
}

void TestLauncher::windowsProgramOffWindows()
{
#ifdef Q_OS_WIN
    QSKIP("Windows starts its own programs");
#else
    QFETCH(bool, windowsProgram);
    QFETCH(bool, wineInstalled);
    // A fake wine that records its arguments, in a folder that stands for PATH.
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString wine = bin + QStringLiteral("/wine");
    // Without Wine the PATH folder holds no wine at all. With it, wine is a recorder that exits
    // with 3.
    if (wineInstalled)
        QVERIFY(writeRecordingUpdater(wine, 3));
    const QString folder = m_dir->filePath(QStringLiteral("Quiltor Program"));
    QVERIFY(QDir().mkpath(folder));
    const QString updater = folder + QStringLiteral("/Ser_42893_Update.exe");
    // The updater is either a bare PE image or a recording script that exits with 4, which tells
    // apart who ran.
    if (windowsProgram)
        QVERIFY(writeFile(updater, windowsProgramImage()));
    else
        QVERIFY(writeRecordingUpdater(updater, 4));
    const QStringList args {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                            QStringLiteral("PW"), QStringLiteral("PR"), QStringLiteral("/opt/My Plant/MASTER")};

    // Both runs below see only bin on PATH; the guard restores PATH when the test returns.
    PathGuard path(bin);
    const LaunchResult byList = runAndWait(updater, args, 5000);
    bool wineRan = false;
    // Read between the two runs because the byLine run overwrites the recorder's files; that is
    // why recordedArguments(wine) further down gives the line's arguments.
    const QStringList wineArgs = recordedArguments(wine, &wineRan);
    const LaunchResult byLine = runAndWait(updater, QStringLiteral("COM3 \"/opt/My Plant/bin/\""), 5000);

    if (windowsProgram && wineInstalled) {
        QCOMPARE(byList.outcome, LaunchResult::Outcome::Finished);
        QCOMPARE(byList.exitCode, 3);   // wine's, which is the updater's
        QVERIFY(wineRan);
        // wine gets the updater's full path first, then the list exactly as given.
        QCOMPARE(wineArgs, QStringList {updater} + args);
        // The line form was split: COM3, then the quoted folder without its quotes.
        QCOMPARE(recordedArguments(wine), (QStringList {updater, QStringLiteral("COM3"), QStringLiteral("/opt/My Plant/bin/")}));
    } else if (windowsProgram) {
        // Both forms fail with the same message, naming only the file name.
        for (const LaunchResult &r : {byList, byLine}) {
            QCOMPARE(r.outcome, LaunchResult::Outcome::NotStarted);
            QCOMPARE(r.error, Str(StringId::WindowsProgramStartSystem).arg(QStringLiteral("Ser_42893_Update.exe")));
        }
        // The message itself is checked to mention the cause and the remedy.
        QVERIFY(Str(StringId::WindowsProgramStartSystem).contains(QLatin1String("Windows program")));
        QVERIFY(Str(StringId::WindowsProgramStartSystem).contains(QLatin1String("install Wine")));
        // The outcome the windows show and quiltor-cli prints carries it.
        QVERIFY(describeLaunch(byLine, updater, 5000).contains(Str(StringId::WindowsProgramStartSystem).arg(QStringLiteral("Ser_42893_Update.exe"))));
    } else {
        QCOMPARE(byList.outcome, LaunchResult::Outcome::Finished);
        QCOMPARE(byList.exitCode, 4);
        // The script ran directly, and the arguments it recorded are those of the later byLine
        // run.
        QVERIFY(!wineRan);
        QCOMPARE(recordedArguments(updater), (QStringList {QStringLiteral("COM3"), QStringLiteral("/opt/My Plant/bin/")}));
    }
#endif
}

void TestLauncher::nativeCommandLine_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("parameters");
    // With no parameters the raw line must be nothing but the possibly quoted program path.
    QTest::newRow("network updater, no parameters") << QStringLiteral("Quiltor") << QString();
    // The serial updaters' line: the "bin" folder ends in a backslash right before its closing quote.
    QTest::newRow("serial updater, folders with blanks")
        << QStringLiteral("Quiltor Program")
        << serialCommandLine(QStringLiteral("\\\\.\\COM15"), {}, QStringLiteral("C:\\Quiltor Program\\MASTER"),
                             QStringLiteral("C:\\Plants\\Plant A"));
    // The % signs in both the folder and the parameters show that no environment expansion
    // happens; ^&, | and < show that no shell quoting is applied.
    QTest::newRow("quotes and percent signs")
        << QStringLiteral("x%PATH%y") << QStringLiteral("\"a\\\" b\" %PATH% ^& | <x>");
}

void TestLauncher::nativeCommandLine()
{
#ifndef Q_OS_WIN
    QSKIP("the command line is handed over as one string on Windows only");
#else
    QFETCH(QString, folder);
    QFETCH(QString, parameters);
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString program = QDir(m_dir->filePath(folder)).filePath(QStringLiteral("Ser_42893_Update.exe"));
    QVERIFY(writeFakeUpdater(program, 0));
    const LaunchResult r = runAndWait(program, parameters, 10000);
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    // The recorder writes the raw line first, then one line per argument as the C runtime split
    // it. The final line end leaves an empty last element, which is why the split list below is
    // mid(1, size - 2).
    const QStringList recorded = QString::fromUtf8(readFile(program + QStringLiteral(".cmdline"))).split(QLatin1Char('\n'));
    QVERIFY(!recorded.isEmpty());
    const QString raw = recorded.first();

    // The program's path, quoted when it holds a blank, then the parameters exactly as given.
    const QString native = QDir::toNativeSeparators(program);
    // A folder named "Quiltor Program" gives "…\Quiltor Program\Ser_42893_Update.exe" in quotes; a
    // path without blanks is expected bare.
    const QString quoted = native.contains(QLatin1Char(' ')) ? QLatin1Char('"') + native + QLatin1Char('"') : native;
    QVERIFY2(raw.startsWith(quoted), qPrintable(raw));
    // Everything after the path, trimmed, must equal the parameters, so nothing is added or
    // re-quoted.
    QCOMPARE(raw.mid(quoted.size()).trimmed(), parameters);
    // Exactly one blank separates the path from the parameters, and nothing follows them.
    if (!parameters.isEmpty())
        QVERIFY2(raw.endsWith(QLatin1Char(' ') + parameters), qPrintable(raw));
    // What an updater that lets the C runtime split its line gets instead (the closing quote after
    // a trailing backslash is taken as an escaped quote).
    qInfo().noquote() << "C runtime split:" << recorded.mid(1, recorded.size() - 2).join(QStringLiteral(" | "));
#endif
}

// The windows' wait: the same outcomes as the blocking one, reported by a signal
// after start() has returned.
void TestLauncher::eventLoopRun_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("sleepMs");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitCode");
    // -1 is the exit code expected whenever no code was obtained.
    QTest::newRow("ends with a code") << true << 0 << int(LaunchResult::Outcome::Finished) << 7;
    QTest::newRow("missing program") << false << 0 << int(LaunchResult::Outcome::NotStarted) << -1;
    // The 30000 ms sleep far exceeds the 800 + kStartMs limit given to start().
    QTest::newRow("past the limit, left running")
        << true << 30000 << int(LaunchResult::Outcome::StillRunning) << -1;
}

void TestLauncher::eventLoopRun()
{
    QFETCH(bool, present);
    QFETCH(int, sleepMs);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    const QString program = m_dir->filePath(QStringLiteral("Ethernet_Update.exe"));
    if (present)
        QVERIFY(writeFakeUpdater(program, 7, sleepMs));
    UpdaterRun run;
    QList<LaunchResult> results;
    connect(&run, &UpdaterRun::finished, this, [&results](const LaunchResult &r) { results << r; });
    run.start(program, QString(), false, 800 + kStartMs);
    // Only a missing program may leave the run idle already after start() returns.
    QVERIFY(run.isRunning() || outcome == int(LaunchResult::Outcome::NotStarted));
    // Even NotStarted must not be delivered inside start(); it arrives later through the event
    // loop.
    QVERIFY(results.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000 + kStartMs);
    QVERIFY(!run.isRunning());
    QCOMPARE(int(results.at(0).outcome), outcome);
    QCOMPARE(results.at(0).exitCode, exitCode);
    if (outcome == int(LaunchResult::Outcome::NotStarted))
        QVERIFY(!results.at(0).error.isEmpty());
    if (outcome == int(LaunchResult::Outcome::StillRunning)) {
        // The program writes its process id to PROGRAM.pid; the test waits for that file, then
        // reads the id from it.
        QTRY_VERIFY(QFileInfo::exists(program + QStringLiteral(".pid")));
        const qint64 pid = readFile(program + QStringLiteral(".pid")).trimmed().toLongLong();
        QTest::qWait(300);
        QVERIFY(processRunning(pid));
        endProcess(pid);
        QTRY_VERIFY(!processRunning(pid));
    }
    // A further 100 ms of event loop checks that finished is emitted once only.
    QTest::qWait(100);
    QCOMPARE(results.size(), 1);
}

void TestLauncher::outputGoesToTheFile()
{
    // Both streams, in the order written, appended to what the file held; and still
    // written after the wait ended, since no pipe of ours ends with us.
    const QString program = m_dir->filePath(QStringLiteral("talks.exe"));
    // The wait (1000 + kStartMs) ends during the 2000 + kStartMs sleep, so "late" is written after
    // the launcher has returned.
    QVERIFY(writeStandInUpdater(program, "out out-1\nerr err-1\nout out-2\nsleep " + QByteArray::number(2000 + kStartMs)
                                             + "\nout late"));
    const QString output = m_dir->filePath(QStringLiteral("output.txt"));
    QVERIFY(writeFile(output, "before\n"));
    LaunchHooks hooks;
    // Both stdout and stderr go to this file, which already holds "before\n".
    hooks.outputFile = output;
    const LaunchResult r = runAndWait(program, QString(), 1000 + kStartMs, {}, hooks);
    QCOMPARE(r.outcome, LaunchResult::Outcome::StillRunning);
    // When the wait ends the file keeps its old text, and the three lines follow in the order
    // written, err-1 between the outs.
    QCOMPARE(readFile(output), QByteArray("before\nout-1\nerr-1\nout-2\n"));
    // "late" still reaches the file after the wait, because the program writes straight to the
    // file.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(output), QByteArray("before\nout-1\nerr-1\nout-2\nlate\n"), 5000 + kStartMs);
}

// A serial or USB updater left running after the wait still reads the bank files it was
// given: the configuration stays locked until it ends, as for the network updater.
void TestLauncher::portSendKeepsItsBanksLocked()
{
    const QString config = m_dir->filePath(QStringLiteral("Plant"));
    QVERIFY(QDir().mkpath(config));
    const QString program = m_dir->filePath(QStringLiteral("Ser_42893_Update.exe"));
    // The 30000 ms run outlives the 800 + kStartMs limit, so the send ends with StillRunning.
    QVERIFY(writeFakeUpdater(program, 0, 30000));
    SendRequest request;
    request.way = SendWay::Serial;
    request.origin = QStringLiteral("windows");
    request.programFolder = m_dir->path();
    request.masterFolder = m_dir->filePath(QStringLiteral("MASTER"));
    request.configFolder = config;
    request.port = QStringLiteral("/dev/ttyS0");
    request.updater = program;
    request.limitMs = 800 + kStartMs;
    {
        // The banks are built under the lock inside this scope, and only the built banks are kept
        // in the request.
        Result<BuiltBanks> built = buildBanksUnderLock(config, LockWait());
        QVERIFY2(built.ok(), qPrintable(built.message()));
        request.banks = std::move(*built);
    }
    SendService send;
    std::optional<SendReport> report;
    connect(&send, &SendService::finished, this, [&report](const SendReport &r) { report = r; });
    QVERIFY(send.start(request).ok());
    // Dropping the test's own banks after start means any lock seen below does not come from the
    // request the test still holds.
    request.banks.reset();
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000 + kStartMs);
    QCOMPARE(report->outcome, SendOutcome::StillRunning);
    QVERIFY(report->recorded);

    QTRY_VERIFY(QFileInfo::exists(program + QStringLiteral(".pid")));
    const qint64 pid = readFile(program + QStringLiteral(".pid")).trimmed().toLongLong();
    // With the updater alive, build must give up after its one-second timeout, exit with 1 and
    // name the updater's process as the holder.
    const CliRun blocked = runProgram(cliPath(), {QStringLiteral("build"), config, QStringLiteral("--timeout"),
                                                  QStringLiteral("1")});
    QCOMPARE(blocked.exitCode, 1);
    QVERIFY2(blocked.err.contains(QStringLiteral("(process %1 on").arg(pid)), qPrintable(blocked.err));
    endProcess(pid);
    QTRY_VERIFY(!processRunning(pid));
    // Once the updater has ended, build succeeds without a timeout, so the lock lasted exactly as
    // long as the updater.
    const CliRun free = runProgram(cliPath(), {QStringLiteral("build"), config});
    QVERIFY2(free.exitCode == 0, qPrintable(free.err));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
