// The core's work driven through the main window, as the user's road goes: its build against
// quiltor-cli's, its message for a document the build refuses, and its modal indicator while an
// updater runs.

#include "BankFiles.h"
#include "SendService.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "UpdateTestSupport.h"
#include "UpdaterRunning.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

// Each test function builds its own Workspace and main window, but the temporary folder is a
// member and lives as long as the test object, so folders made under it outlast one data row and
// one test function.
class TestMainWindowRoad : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function; a temporary folder that could not be created
    // fails the test here rather than in a later file operation.
    void init() { QVERIFY(m_dir.isValid()); Load_Default_Strings(); }
    void cliBuildMatchesMainWindow_data();
    void cliBuildMatchesMainWindow();
    void mainWindowShowsBuildError();
    void mainWindowShowsModalIndicator();

private:
    QTemporaryDir m_dir;
    QString folder(const QString &name) const { return m_dir.filePath(name); }
};

void TestMainWindowRoad::cliBuildMatchesMainWindow_data()
{
    // Each row names an image fixture; the "wifi" row also picks the bank file list with argument
    // 1 when the expected output is built.
    QTest::addColumn<QString>("fixtureName");
    QTest::newRow("plain") << "plain";
    QTest::newRow("wifi") << "wifi";
}

// Builds one fixture twice, once through the window's update step and once through the
// command-line tool, compares the two sets of binary files, then checks that the tool's standard
// output lists each bank file with its size.
void TestMainWindowRoad::cliBuildMatchesMainWindow()
{
    QFETCH(QString, fixtureName);
    // The window's "Update via UDP", on a configuration of a program folder.
    const QString program = folder(QStringLiteral("program"));
    // Clears what the previous data row left in the shared folder, so the build starts from an
    // empty program folder.
    QDir(program).removeRecursively();
    QDir().mkpath(program);
    Workspace ws;
    auto *window = new TFQuiltoreFirmWare(ws, program);
    const QString name = QStringLiteral("Line 3");
    copyFolderFiles(imageFixture(fixtureName), QDir(ws.ProjectsFolder).filePath(name));
    ws.Set_Active_Config(name);
    bool opened = false;
    // The handler is set before the update is started because Update_Device opens the dialog
    // modally; rejecting it lets the call return, and the flag proves the road reached that
    // dialog.
    onNextModal("QDialog", [&](QWidget *dialog) {
        opened = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    window->Update_Device(1);
    QVERIFY(opened);
    // The files are read only after Update_Device has returned; the window is then deleted before
    // the tool runs.
    const auto guiFiles = readBin(ws.ConfigFolder);
    delete window;

    const QString cliFolder = folder(QStringLiteral("cli"));
    QDir(cliFolder).removeRecursively();
    // The tool gets its own copy of the same fixture, so its build cannot see the files the window
    // wrote.
    copyFolderFiles(imageFixture(fixtureName), cliFolder);
    QProcess cli;
    cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), {QStringLiteral("build"), cliFolder});
    // Gives the tool 30 s; waitForFinished returns false on timeout, which fails here before the
    // exit code is read.
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const auto cliFiles = readBin(cliFolder);
    QCOMPARE(cliFiles, guiFiles);

    QStringList expectedLines;
    // The expected output is one "name size" line per bank file, in the list's order, each ended
    // by a newline; a 4096-byte file "X" gives "X 4096\n".
    for (const QString &file : bankFileNames(fixtureName == QLatin1String("wifi") ? 1 : 0))
        expectedLines << QStringLiteral("%1 %2").arg(file).arg(cliFiles[file].size());
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), expectedLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestMainWindowRoad::mainWindowShowsBuildError()
{
    const QString program = folder(QStringLiteral("program-error"));
    QDir().mkpath(program);
    Workspace ws;
    TFQuiltoreFirmWare window(ws, program);
    const QString name = QStringLiteral("Broken");
    copyFolderFiles(imageFixture(QStringLiteral("wifi")), QDir(ws.ProjectsFolder).filePath(name));
    ws.Set_Active_Config(name);
    // The parameter document is left without its closing tag, so it is not well-formed and the
    // build has to refuse it.
    writeFile(ws.ParGenFile, "<General_Parameter>\n<MODE>1</MODE>\n");

    bool opened = false;
    // The dialog must not open: the handler only records that it ran, so the flag stays false when
    // the build stops before it.
    onNextModal(
        "QDialog",
        [&](QWidget *dialog) {
            opened = true;
            static_cast<QDialog *>(dialog)->reject();
        },
        500);
    // A zero-interval timer runs on every pass of the event loop, including the message box's own
    // loop, and stops after it has grabbed the box once.
    QTimer shot;
    shot.setInterval(0);
    connect(&shot, &QTimer::timeout, this, [&shot] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            saveScreenshot(box, QStringLiteral("image_build_error"));
            shot.stop();
        }
    });
    shot.start();
    BoxAnswerer boxes;
    window.Update_Device(1);
    // Waits longer than the 500 ms handed to onNextModal, so a late dialog would still have been
    // seen.
    QTest::qWait(700);
    QVERIFY(!opened);
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.icons.value(0), QMessageBox::Critical);
    QVERIFY2(boxes.texts[0].contains(QDir::toNativeSeparators(ws.ParGenFile)) && QRegularExpression(QStringLiteral("line \\d+, column \\d+")).match(boxes.texts[0]).hasMatch(),
             qPrintable(boxes.texts[0]));
    // The refused build leaves no bin folder in the configuration.
    QVERIFY(!QFileInfo::exists(QDir(ws.ConfigFolder).filePath(QStringLiteral("bin"))));
}

void TestMainWindowRoad::mainWindowShowsModalIndicator()
{
    Workspace ws;
    TFQuiltoreFirmWare main(ws, m_dir.path());
    // The limit includes the start allowance kStartMs; the second run checks its elapsed time
    // against this sum.
    main.StartProgramLimitMs = 1500 + kStartMs;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // While the updater runs, the indicator is the modal window and keeps counting.
    const QString program = m_dir.filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeFakeUpdater(program, 0, 800));
    bool seenModal = false;
    bool seenVisible = false;
    QString seenText;
    QTimer probe;
    probe.setInterval(50);
    // Polls every 50 ms and records whether the running indicator is the active modal widget,
    // whether it is visible and what its label says.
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
    // A serial send: it names no file that must exist first.
    SendRequest request;
    request.way = SendWay::Serial;
    request.origin = QStringLiteral("windows");
    request.programFolder = m_dir.path();
    request.masterFolder = m_dir.filePath(QStringLiteral("MASTER"));
    request.configFolder = m_dir.filePath(QStringLiteral("Plant"));
    QVERIFY(QDir().mkpath(request.configFolder));
    request.port = QStringLiteral("/dev/ttyS0");
    request.updater = program;
    std::optional<SendReport> ended;
    // Start_Program returns at once; the report arrives later through the callback, which stores
    // it in ended.
    QVERIFY(main.Start_Program(request, [&](const SendReport &r) { ended = r; }).ok());
    QVERIFY(main.updaterRunning());   // returns at once; the indicator holds input back meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(!main.updaterRunning(), 10000);
    probe.stop();
    QTRY_VERIFY(ended.has_value());
    QCOMPARE(ended->outcome, SendOutcome::Succeeded);
    // At least 700 ms must pass, so the indicator held the window while the fake updater set up
    // with 800 ran.
    QVERIFY(clock.elapsed() >= 700);
    QVERIFY(seenModal);
    QVERIFY(seenVisible);
    QVERIFY(seenText.contains(QLatin1String("Ethernet_Update.exe")));
    // Once the updater has ended, no modal widget may remain.
    QVERIFY(!QApplication::activeModalWidget());

    // At the limit it returns and leaves the updater running.
    QFile::remove(program + QStringLiteral(".pid"));
    QVERIFY(writeFakeUpdater(program, 0, 30000));
    clock.restart();
    ended.reset();
    QVERIFY(main.Start_Program(request, [&](const SendReport &r) { ended = r; }).ok());
    QTRY_VERIFY_WITH_TIMEOUT(!main.updaterRunning(), 10000 + kStartMs);
    QTRY_VERIFY(ended.has_value());
    QCOMPARE(ended->outcome, SendOutcome::StillRunning);
    // The limit (which includes the start allowance) plus the start itself.
    QVERIFY2(clock.elapsed() >= 1500 + kStartMs && clock.elapsed() < 4000 + 2 * kStartMs,
             qPrintable(QString::number(clock.elapsed())));
    const qint64 pid = readFile(program + QStringLiteral(".pid")).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(processRunning(pid));
    // The updater was left running on purpose; the test ends it and waits until it is gone so that
    // no process outlives the test.
    endProcess(pid);
    QTRY_VERIFY(!processRunning(pid));
}

QTEST_MAIN(TestMainWindowRoad)
#include "tst_main_window_road.moc"
