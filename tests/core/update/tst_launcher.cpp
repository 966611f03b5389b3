#include "Launcher.h"
#include "TestSupport.h"
#include "UComon.h"
#include "UQuiltoreFirmWare.h"
#include "UpdateTestSupport.h"
#include "UpdaterRunning.h"
#include "ULanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// True while `pid` exists and has not ended (a zombie has ended).
bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

} // namespace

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
    void eventLoopRun_data();
    void eventLoopRun();
    void mainWindowShowsModalIndicator();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLauncher::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestLauncher::endsAtOnce()
{
    const QString program = m_dir->filePath(QStringLiteral("quick.exe"));
    QVERIFY(writeScript(program, "exit 7"));
    int ticks = 0;
    const LaunchResult r = startProgramAndWait(program, QString(), false, 1500, [&](qint64) { ++ticks; });
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(r.exitCode, 7);
    QVERIFY(!r.crashed);
    QVERIFY2(r.elapsedMs < 1000, qPrintable(QString::number(r.elapsedMs)));

    // A program that runs a while is polled, and the caller gets its ticks meanwhile.
    QVERIFY(writeScript(program, "sleep 0.3"));
    ticks = 0;
    const LaunchResult slow = startProgramAndWait(program, QString(), false, 5000, [&](qint64) { ++ticks; });
    QCOMPARE(slow.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(slow.exitCode, 0);
    QVERIFY(slow.elapsedMs >= 250);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

void TestLauncher::outlivesTheLimit()
{
    const QString program = m_dir->filePath(QStringLiteral("slow.exe"));
    QVERIFY(writeScript(program, "exec sleep 30"));
    QElapsedTimer clock;
    clock.start();
    const LaunchResult r = startProgramAndWait(program, QString(), false, 1500);
    const qint64 took = clock.elapsed();
    QCOMPARE(r.outcome, LaunchResult::Outcome::StillRunning);
    QVERIFY2(took >= 1500 && took < 4000, qPrintable(QString::number(took)));
    QVERIFY(r.pid > 0);

    // The updater is left running, also once the event loop has run.
    QTest::qWait(300);
    QVERIFY(processAlive(r.pid));
    ::kill(pid_t(r.pid), SIGTERM);
    QTRY_VERIFY(!processAlive(r.pid));
}

void TestLauncher::missingProgram()
{
    QElapsedTimer clock;
    clock.start();
    const LaunchResult r = startProgramAndWait(m_dir->filePath(QStringLiteral("absent.exe")), QStringLiteral("a b"),
                                               false, 1500);
    QCOMPARE(r.outcome, LaunchResult::Outcome::NotStarted);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(clock.elapsed() < 1000);

    // A file that is not executable does not start either.
    const QString plain = m_dir->filePath(QStringLiteral("plain.exe"));
    QVERIFY(writeFile(plain, "#!/bin/sh\nexit 0\n"));
    QCOMPARE(startProgramAndWait(plain, QString(), false, 1500).outcome, LaunchResult::Outcome::NotStarted);
}

void TestLauncher::commandLineSplitting_data()
{
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("quoted folders with blanks")
        << QStringLiteral("/dev/ttyUSB0 FW NO PW PR \"/opt/Quiltor Program/MASTER\" \"/srv/My Plant/bin/\"")
        << QStringList {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FW"), QStringLiteral("NO"),
                        QStringLiteral("PW"), QStringLiteral("PR"), QStringLiteral("/opt/Quiltor Program/MASTER"),
                        QStringLiteral("/srv/My Plant/bin/")};
    QTest::newRow("no shell") << QStringLiteral("\"a;b\" $(id) `id` |x")
                              << QStringList {QStringLiteral("a;b"), QStringLiteral("$(id)"), QStringLiteral("`id`"),
                                              QStringLiteral("|x")};
}

void TestLauncher::commandLineSplitting()
{
    QFETCH(QString, parameters);
    QFETCH(QStringList, expected);
    const QString program = m_dir->filePath(QStringLiteral("Ser_42893_Update.exe"));
    QVERIFY(writeRecordingUpdater(program));
    const LaunchResult r = startProgramAndWait(program, parameters, false, 5000);
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    bool ran = false;
    QCOMPARE(recordedArguments(program, &ran), expected);
    QVERIFY(ran);
}

void TestLauncher::argumentsArriveUnchanged()
{
    const QString program = m_dir->filePath(QStringLiteral("USB_42895_Update.exe"));
    QVERIFY(writeRecordingUpdater(program));
    const QStringList args {QStringLiteral("/dev/ttyACM0"), QStringLiteral("with \"quotes\" and blanks"),
                            QStringLiteral("$(touch hacked)"), QStringLiteral("back\\slash\\")};
    const LaunchResult r = startProgramWithArguments(program, args, false, 5000);
    QCOMPARE(r.outcome, LaunchResult::Outcome::Finished);
    QCOMPARE(recordedArguments(program), args);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("hacked"))));
}

// The windows' wait: the same outcomes as the blocking one, reported by a signal
// after start() has returned.
void TestLauncher::eventLoopRun_data()
{
    QTest::addColumn<QByteArray>("script");   // empty: no such program
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("ends with a code") << QByteArray("exit 7") << int(LaunchResult::Outcome::Finished) << 7;
    QTest::newRow("missing program") << QByteArray() << int(LaunchResult::Outcome::NotStarted) << -1;
    QTest::newRow("past the limit, left running")
        << QByteArray("echo $$ > \"$0.pid\"\nexec sleep 30") << int(LaunchResult::Outcome::StillRunning) << -1;
}

void TestLauncher::eventLoopRun()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(int, exitCode);
    const QString program = m_dir->filePath(QStringLiteral("Ethernet_Update.exe"));
    if (!script.isEmpty())
        QVERIFY(writeScript(program, script));
    UpdaterRun run;
    QList<LaunchResult> results;
    connect(&run, &UpdaterRun::finished, this, [&results](const LaunchResult &r) { results << r; });
    run.start(program, QString(), false, 800);
    QVERIFY(run.isRunning() || outcome == int(LaunchResult::Outcome::NotStarted));
    QVERIFY(results.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    QVERIFY(!run.isRunning());
    QCOMPARE(int(results.at(0).outcome), outcome);
    QCOMPARE(results.at(0).exitCode, exitCode);
    if (outcome == int(LaunchResult::Outcome::NotStarted))
        QVERIFY(!results.at(0).error.isEmpty());
    if (outcome == int(LaunchResult::Outcome::StillRunning)) {
        QTRY_VERIFY(QFileInfo::exists(program + QStringLiteral(".pid")));
        const qint64 pid = readFile(program + QStringLiteral(".pid")).trimmed().toLongLong();
        QTest::qWait(300);
        QVERIFY(processAlive(pid));
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY(!processAlive(pid));
    }
    QTest::qWait(100);
    QCOMPARE(results.size(), 1);
}

void TestLauncher::mainWindowShowsModalIndicator()
{
    Workspace ws;
    TFQuiltoreFirmWare main(ws, m_dir->path());
    main.StartProgramLimitMs = 1500;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // While the updater runs, the indicator is the modal window and keeps counting.
    const QString program = m_dir->filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeScript(program, "sleep 0.8"));
    bool seenModal = false;
    bool seenVisible = false;
    QString seenText;
    QTimer probe;
    probe.setInterval(50);
    connect(&probe, &QTimer::timeout, [&] {
        if (auto *w = qobject_cast<TFUpdaterRunning *>(QApplication::activeModalWidget())) {
            seenModal = true;
            seenVisible = w->isVisible();
            seenText = w->L_Running->text();
            saveScreenshot(w, QStringLiteral("updater_running"));
        }
    });
    probe.start();
    QElapsedTimer clock;
    clock.start();
    main.Start_Program(program, QString(), false);
    QVERIFY(main.updaterRunning());   // returns at once; the indicator holds input back meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(!main.updaterRunning(), 10000);
    probe.stop();
    QVERIFY(clock.elapsed() >= 700);
    QVERIFY(seenModal);
    QVERIFY(seenVisible);
    QVERIFY(seenText.contains(QLatin1String("Ethernet_Update.exe")));
    QVERIFY(!QApplication::activeModalWidget());

    // At the limit it returns and leaves the updater running.
    QVERIFY(writeScript(program, "echo $$ > \"$0.pid\"\nexec sleep 30"));
    clock.restart();
    main.Start_Program(program, QString(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!main.updaterRunning(), 10000);
    QVERIFY2(clock.elapsed() >= 1500 && clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    const qint64 pid = readFile(program + QStringLiteral(".pid")).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(processAlive(pid));
    ::kill(pid_t(pid), SIGTERM);
    QTRY_VERIFY(!processAlive(pid));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
