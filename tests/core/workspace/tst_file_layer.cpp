// The file layer under attack: what is planted at the names it reads, removes and locks
// (links out of the folder, FIFOs, devices, huge sparse files, folders), and the text it
// hands on to a terminal.
#include "FileSteps.h"
#include "LineFile.h"
#include "ReadLimits.h"
#include "TerminalText.h"
#include "TestSupport.h"
#include "ULanguage.h"
#include "WorkspaceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A file of `bytes` that takes no room on disk.
bool makeSparse(const QString &path, qint64 bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(bytes);
}

// Plants `what` at `path`: "file", "link-out" (to a file outside), "dangling", "fifo", "link-fifo",
// "link-zero" (to /dev/zero), "sparse" (1 GiB), "folder", "folder-link" (a link to a folder outside),
// "full-folder" (a folder holding a file).
void plant(const QString &what, const QString &path, const QString &outside)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QDir().mkpath(outside);
    const QString secret = QDir(outside).filePath(QStringLiteral("secret"));
    writeFile(secret, "outside");
    const QString fifo = QDir(outside).filePath(QStringLiteral("fifo"));
    if (what == QLatin1String("file"))
        QVERIFY(writeFile(path, "<a/>"));
    else if (what == QLatin1String("link-out"))
        QVERIFY(QFile::link(secret, path));
    else if (what == QLatin1String("dangling"))
        QVERIFY(QFile::link(QDir(outside).filePath(QStringLiteral("nothing")), path));
    else if (what == QLatin1String("fifo"))
        QVERIFY(makeFifo(path));
    else if (what == QLatin1String("link-fifo"))
        QVERIFY(makeFifo(fifo) && QFile::link(fifo, path));
    else if (what == QLatin1String("link-zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (what == QLatin1String("sparse"))
        QVERIFY(makeSparse(path, qint64(1) << 30));
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (what == QLatin1String("folder-link"))
        QVERIFY(QFile::link(outside, path));
    else if (what == QLatin1String("full-folder"))
        QVERIFY(writeFile(QDir(path).filePath(QStringLiteral("inside")), "x"));
    else
        QFAIL(qPrintable(what));
}

} // namespace

class TestFileLayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsOnlyRegularFilesInside_data();
    void readsOnlyRegularFilesInside();
    void removalNeverFollowsALink();
    void terminalTextShowsWhatTerminalsObey_data();
    void terminalTextShowsWhatTerminalsObey();
    void whatIsPlantedAtALockIsCleared_data();
    void whatIsPlantedAtALockIsCleared();
    void leftoversOfAKilledHolderAreCleared();
    void anEndedUpdaterNotYetCollectedHoldsNothing();
    void lockNameHoldingAFolderIsNamed();
    void lockOnAFullDiskSaysTheDiskIsFull();
    void lineFileReplacesALinkAndAppends();
    void lineFileKilledMidWatchHoldsWholeLines();
    void lineFileOnAFullDiskKeepsTheLinesBefore();
};

void TestFileLayer::initTestCase()
{
    Load_Default_Strings();
#ifdef Q_OS_WIN
    QSKIP("links, FIFOs and devices are planted with the system calls of Linux");
#endif
}

void TestFileLayer::readsOnlyRegularFilesInside_data()
{
    QTest::addColumn<QString>("planted");    // see plant()
    QTest::addColumn<QString>("at");         // relative to the folder read in
    QTest::addColumn<int>("expected");       // FileRead
    QTest::addColumn<int>("reason");         // string entry of the reason; 0: none or the system's
    const int ok = int(FileRead::Ok), missing = int(FileRead::Missing), refused = int(FileRead::Refused);
    QTest::newRow("regular file") << "file" << "doc.xml" << ok << 0;
    QTest::newRow("nothing there") << "folder" << "other/doc.xml" << missing << 0;
    QTest::newRow("link to a file outside") << "link-out" << "doc.xml" << refused << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("dangling link") << "dangling" << "doc.xml" << refused << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("FIFO") << "fifo" << "doc.xml" << refused << int(StringId::NotRegularFileNot);
    QTest::newRow("link to a FIFO") << "link-fifo" << "doc.xml" << refused << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("link to /dev/zero") << "link-zero" << "doc.xml" << refused << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("1 GiB sparse file") << "sparse" << "doc.xml" << refused << int(StringId::FileBytesLongFile);
    QTest::newRow("folder on the way is a link") << "folder-link" << "record/secret" << refused << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("climbing out") << "file" << "../outside/secret" << missing << 0;
}

// Whatever stands at a name, the read ends at once and takes nothing from outside the folder.
void TestFileLayer::readsOnlyRegularFilesInside()
{
    QFETCH(QString, planted);
    QFETCH(QString, at);
    QFETCH(int, expected);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(folder);
    const QString target = planted == QLatin1String("folder-link") ? QStringLiteral("record")
                         : planted == QLatin1String("folder")      ? QStringLiteral("record")
                                                                   : QStringLiteral("doc.xml");
    plant(planted, QDir(folder).filePath(target), outside);

    QByteArray bytes;
    QString why;
    const FileRead got = readFileInside(folder, at, kMaxDocumentBytes, &bytes, &why);
    QCOMPARE(int(got), expected);
    if (reason)
        QVERIFY2(why.startsWith(Str(reason).section(QLatin1Char('%'), 0, 0)), qPrintable(why));
    if (got != FileRead::Ok)
        QVERIFY(bytes.isEmpty());
    // A single name read with links refused judges the same way.
    if (!at.contains(QLatin1Char('/'))) {
        const FileRead direct
            = readRegularFile(QDir(folder).filePath(at), kMaxDocumentBytes, &bytes, &why, Links::Refuse);
        QCOMPARE(int(direct), expected);
    }
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("secret"))), QByteArray("outside"));
}

// A tree holding links to a folder and a file outside, at the top and below, a dangling link
// and a FIFO: all of it goes, and nothing outside.
void TestFileLayer::removalNeverFollowsALink()
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(QDir(outside).filePath(QStringLiteral("a/precious")), "1"));
    QVERIFY(writeFile(QDir(outside).filePath(QStringLiteral("b")), "2"));
    const QString tree = dir.filePath(QStringLiteral("history/.x.removing"));
    QVERIFY(writeFile(QDir(tree).filePath(QStringLiteral("deep/er/file")), "mine"));
    QVERIFY(QFile::link(QDir(outside).filePath(QStringLiteral("a")), QDir(tree).filePath(QStringLiteral("to-folder"))));
    QVERIFY(QFile::link(QDir(outside).filePath(QStringLiteral("a")), QDir(tree).filePath(QStringLiteral("deep/er/to-folder"))));
    QVERIFY(QFile::link(QDir(outside).filePath(QStringLiteral("b")), QDir(tree).filePath(QStringLiteral("to-file"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), QDir(tree).filePath(QStringLiteral("dangling"))));
    QVERIFY(makeFifo(QDir(tree).filePath(QStringLiteral("deep/fifo"))));
    QVERIFY(removeTree(tree));
    QVERIFY(!QFileInfo::exists(tree));

    // The tree's name itself a link to the folder outside: the link goes, the folder stays whole.
    const QString link = dir.filePath(QStringLiteral("history/.y.removing"));
    QVERIFY(QFile::link(outside, link));
    QVERIFY(removeTree(link));
    QVERIFY(!isLink(link));
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("a/precious"))), QByteArray("1"));
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("b"))), QByteArray("2"));
}

void TestFileLayer::terminalTextShowsWhatTerminalsObey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain and accented") << QStringLiteral("Ligne 3 – Pumpe Süd") << QStringLiteral("Ligne 3 – Pumpe Süd");
    QTest::newRow("clear screen, red") << QStringLiteral("\x1b[2J\x1b[31mFAKE") << QStringLiteral("\\x1B[2J\\x1B[31mFAKE");
    QTest::newRow("window title (OSC)") << QStringLiteral("\x1b]0;pwned\x07") << QStringLiteral("\\x1B]0;pwned\\x07");
    QTest::newRow("line end and return") << QStringLiteral("ok\r\nFAKE") << QStringLiteral("ok\\x0D\\x0AFAKE");
    QTest::newRow("DEL and C1 CSI") << QString(QStringLiteral("a") + QChar(0x7F) + QChar(0x9B) + QStringLiteral("2J"))
                                    << QStringLiteral("a\\x7F\\x9B2J");
    QTest::newRow("right-to-left override") << QString(QStringLiteral("exe.") + QChar(0x202E) + QStringLiteral("txt"))
                                            << QStringLiteral("exe.\\u202Etxt");
    QTest::newRow("isolate and mark") << QString(QChar(0x2067) + QStringLiteral("x") + QChar(0x200F))
                                      << QStringLiteral("\\u2067x\\u200F");
}

void TestFileLayer::terminalTextShowsWhatTerminalsObey()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(terminalSafe(text), shown);
    // In JSON the same characters become JSON's escapes: the same data, nothing obeyed.
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject {{QStringLiteral("t"), text}}).toJson());
    QString safe = terminalSafeJson(json);
    QCOMPARE(QJsonDocument::fromJson(safe.toUtf8()).object().value(QStringLiteral("t")).toString(), text);
    safe.remove(QLatin1Char('\n'));   // the layout's own line ends
    QCOMPARE(terminalSafe(safe), safe);
}

void TestFileLayer::whatIsPlantedAtALockIsCleared_data()
{
    QTest::addColumn<QString>("planted");   // see plant(); "dead": a lock of this computer's ended process
    QTest::addColumn<QByteArray>("lockText");
    QTest::addColumn<QByteArray>("runnerText");
    const QByteArray host = lockHostName().toUtf8();
    QTest::newRow("empty folder") << "folder" << QByteArray() << QByteArray();
    QTest::newRow("dangling link") << "dangling" << QByteArray() << QByteArray();
    QTest::newRow("link to /dev/zero") << "link-zero" << QByteArray() << QByteArray();
    QTest::newRow("FIFO") << "fifo" << QByteArray() << QByteArray();
    QTest::newRow("link to a FIFO") << "link-fifo" << QByteArray() << QByteArray();
    QTest::newRow("1 GiB sparse file") << "sparse" << QByteArray() << QByteArray();
    QTest::newRow("dead process, another machine id")
        << "dead" << QByteArray("999999\nquiltor-cli\n" + host + "\n00000000-0000-0000-0000-000000000000\n")
        << QByteArray();
    QTest::newRow("dead process, last line unended") << "dead" << QByteArray("999999\nquiltor-cli\n" + host)
                                                     << QByteArray();
    QTest::newRow("runner names process 1 without its start")
        << "file" << QByteArray() << QByteArray("1\n\n\n");
}

// A lock's name holding what no run of ours leaves there never blocks a build for good,
// never makes it wait on a FIFO or read without end, and is named for what it is.
void TestFileLayer::whatIsPlantedAtALockIsCleared()
{
    QFETCH(QString, planted);
    QFETCH(QByteArray, lockText);
    QFETCH(QByteArray, runnerText);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(config);
    const QString lock = configurationLockPath(config);
    if (planted == QLatin1String("dead"))
        QVERIFY(writeFile(lock, lockText));
    else if (planted != QLatin1String("file"))
        plant(planted, lock, outside);
    if (!runnerText.isEmpty())
        QVERIFY(writeFile(lock + QStringLiteral(".process"), runnerText));

    QString reason;
    bool busy = true;
    // Waits no longer than a test may: a lock that never recovers fails here, named.
    const auto held = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 20000, &reason, {}, &busy);
    QVERIFY2(held, qPrintable(reason));
    QVERIFY(!isLink(lock));
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("secret"))),
             QFileInfo::exists(outside) ? QByteArray("outside") : QByteArray());
}

// A holder killed while naming its updater leaves the runner file's temporary (or, killed at
// the child's start, the child's own copy); whoever takes the lock next clears them, so they
// never pile up beside the configuration. A copy whose process still runs is not touched.
void TestFileLayer::leftoversOfAKilledHolderAreCleared()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    const QString runner = configurationLockPath(config) + QStringLiteral(".process");
    const QString temp = QFileInfo(runner).dir().filePath(QLatin1Char('.') + QFileInfo(runner).fileName() + QStringLiteral(".5f3a.tmp"));
    const QString deadCopy = runner + QStringLiteral(".999999");
    const QString liveCopy = runner + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    const QString userFile = runner + QStringLiteral(".notes");
    for (const QString &path : {temp, deadCopy, liveCopy, userFile})
        QVERIFY(writeFile(path, "1\n\n\n"));
    QString reason;
    const auto held = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 2000, &reason);
    QVERIFY2(held, qPrintable(reason));
    QVERIFY(!QFileInfo::exists(temp));
    QVERIFY(!QFileInfo::exists(deadCopy));
    QVERIFY(QFileInfo::exists(liveCopy));
    QVERIFY(QFileInfo::exists(userFile));
}

// An updater that has ended but whose parent has not yet collected it (a zombie: the parent was
// busy elsewhere) no longer holds the configuration it was started under.
void TestFileLayer::anEndedUpdaterNotYetCollectedHoldsNothing()
{
#ifndef Q_OS_LINUX
    QSKIP("the process table is read through /proc here");
#else
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    const QString statPath = QStringLiteral("/proc/%1/stat").arg(child);
    QByteArray stat;
    QVERIFY(QTest::qWaitFor([&] {
        stat = readFile(statPath);
        const qsizetype close = stat.lastIndexOf(')');
        return close >= 0 && stat.size() > close + 2 && stat.at(close + 2) == 'Z';
    }, 5000));
    const QByteArray started = stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
    QVERIFY(writeFile(configurationLockPath(config) + QStringLiteral(".process"),
                      QByteArray::number(child) + '\n' + started + "\nSer_42893_Update.exe\n"));
    QString reason;
    const auto held = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 0, &reason);
    ::waitpid(child, nullptr, 0);
    QVERIFY2(held, qPrintable(reason));
#endif
}

// A folder with something in it at the lock's name is not removed: the message says what it
// is and what to do, rather than naming a process that does not exist.
void TestFileLayer::lockNameHoldingAFolderIsNamed()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString lock = configurationLockPath(config);
    plant(QStringLiteral("full-folder"), lock, dir.filePath(QStringLiteral("outside")));
    QString reason;
    bool busy = true;
    const auto held = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 500, &reason, {}, &busy);
    QVERIFY(!held);
    QVERIFY(!busy);
    QCOMPARE(reason, Str(StringId::NotLockFileFolder).arg(QDir::toNativeSeparators(QFileInfo(lock).absoluteFilePath())));
    QCOMPARE(readFile(QDir(lock).filePath(QStringLiteral("inside"))), QByteArray("x"));
}

void TestFileLayer::lockOnAFullDiskSaysTheDiskIsFull()
{
    SmallFileSystem fs(SmallFileSystem::Kind::Tmpfs, 256);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString config = QDir(fs.path()).filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(fs.fill());
    QString reason;
    const auto held = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 0, &reason);
    QVERIFY(!held);
    QCOMPARE(reason, Str(StringId::LockFileCannotCreatedDisk).arg(QDir::toNativeSeparators(QFileInfo(configurationLockPath(config)).absoluteFilePath())));
    fs.release();
}

// A log started over a link replaces the link; the file it led to is never written.
void TestFileLayer::lineFileReplacesALinkAndAppends()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    plant(QStringLiteral("link-out"), path, outside);
    LineFile file;
    QString error;
    QVERIFY2(file.start(path, "time;a\r\n", &error), qPrintable(error));
    QVERIFY(!isLink(path));
    QVERIFY(file.append("1;2\r\n", &error));
    QVERIFY(file.append("3;4\r\n", &error));
    QCOMPARE(readFile(path), QByteArray("time;a\r\n1;2\r\n3;4\r\n"));
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("secret"))), QByteArray("outside"));
    file.close();
    QVERIFY(!file.append("5;6\r\n", &error));
    QCOMPARE(readFile(path), QByteArray("time;a\r\n1;2\r\n3;4\r\n"));
}

// A process killed while it appends as fast as it can leaves whole lines behind, and at most the line
// under way cut short at the end: the system may stop a write to a file midway for a kill.
void TestFileLayer::lineFileKilledMidWatchHoldsWholeLines()
{
#ifdef Q_OS_WIN
    QSKIP("the writer is forked");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.csv"));
    const QByteArray line = QByteArray("2026-03-01T10:15:30.007+01:00;") + QByteArray(4000, '7') + "\r\n";
    LineFile file;
    QString error;
    QVERIFY2(file.start(path, "time;values\r\n", &error), qPrintable(error));
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            file.append(line, nullptr);
    }
    QVERIFY(child > 0);
    QTRY_VERIFY(QFileInfo(path).size() > 200 * line.size());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    file.close();
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("time;values\r\n"));
    const QByteArray lines = bytes.mid(13);
    const qsizetype whole = lines.size() / line.size();
    QCOMPARE(lines.left(whole * line.size()), line.repeated(whole));
    QVERIFY(line.startsWith(lines.mid(whole * line.size())));
#endif
}

// On a full disk an append fails, says so, and takes back the part that went in.
void TestFileLayer::lineFileOnAFullDiskKeepsTheLinesBefore()
{
    SmallFileSystem fs(SmallFileSystem::Kind::Tmpfs, 256);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString path = QDir(fs.path()).filePath(QStringLiteral("values.csv"));
    LineFile file;
    QString error;
    QVERIFY2(file.start(path, "time;a\r\n", &error), qPrintable(error));
    QVERIFY(file.append("1;2\r\n", &error));
    QVERIFY(fs.fill());
    QVERIFY(!file.append(QByteArray(64 * 1024, '9') + "\r\n", &error));
    QCOMPARE(error, Str(StringId::DiskFullFileLeft));
    QCOMPARE(readFile(path), QByteArray("time;a\r\n1;2\r\n"));
    fs.release();
    QVERIFY2(file.append("3;4\r\n", &error), qPrintable(error));
    QCOMPARE(readFile(path), QByteArray("time;a\r\n1;2\r\n3;4\r\n"));
}

QTEST_GUILESS_MAIN(TestFileLayer)
#include "tst_file_layer.moc"
