// The bank files of a configuration against real faults: links planted in "bin", builds
// killed at every step of replacing the set, and builds running side by side. At every
// moment "bin" holds the complete old set or the complete new one, and nothing outside
// the configuration is touched.
#include "BankSet.h"
#include "TestSupport.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "WorkspaceLock.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(QUILTOR_FIXTURES "/image/");
const QStringList kDocuments = {"ParGen.xml", "var.xml", "EnableFunctions.xml"};

using BankSet = QMap<QString, QByteArray>;

// The fixture documents of `variant`, version `v`: each version has its own time-out,
// so every bank file but bank_A.bin differs between versions.
void writeDocuments(const QString &folder, const QString &variant, int v)
{
    QDir().mkpath(folder);
    for (const QString &name : kDocuments) {
        QByteArray bytes = readFile(kFixtures + variant + "/" + name);
        if (name == QLatin1String("ParGen.xml"))
            bytes.replace("<TIME_OUT>", "<TIME_OUT>" + QByteArray::number(v + 1));
        writeFile(QDir(folder).filePath(name), bytes);
    }
}

// What a build of the documents of `variant`, version `v`, writes.
BankSet expectedSet(const QString &variant, int v)
{
    QTemporaryDir dir;
    writeDocuments(dir.path(), variant, v);
    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(dir.path(), &error);
    if (!images)
        qFatal("%s", qPrintable(error));
    BankSet set;
    for (const QString &name : bankFileNames(images->DeviceVariant))
        set.insert(name, bankFileBytes(*images, name));
    return set;
}

// The bank files in `folder`/bin.
BankSet bankFilesIn(const QString &folder)
{
    BankSet set;
    const QDir bin(QDir(folder).filePath(QStringLiteral("bin")));
    for (const QString &name : bin.entryList({QStringLiteral("bank*.bin")}, QDir::Files | QDir::System))
        set.insert(name, readFile(bin.filePath(name)));
    return set;
}

// Everything in the configuration folder but the documents and "bin".
QStringList leftovers(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &keep : kDocuments + QStringList {QStringLiteral("bin")})
        names.removeAll(keep);
    return names;
}

QProcess *startBuild(const QString &folder, const QString &faults = QString(), QObject *parent = nullptr)
{
    auto *p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!faults.isEmpty())
        env.insert(QStringLiteral("QUILTOR_FAULT"), faults);
    p->setProcessEnvironment(env);
    p->start(cliPath(), {QStringLiteral("build"), folder});
    return p;
}

} // namespace

class TestBankSets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void linksInBinAreNeverFollowed_data();
    void linksInBinAreNeverFollowed();
    void binThatIsALinkIsRefused();
    void neighboursOfTheSetSurvive();
    void killAtEveryStepLeavesOneWholeSet_data();
    void killAtEveryStepLeavesOneWholeSet();
    void parallelBuildsNeverMixOrLose();
    void lockHeldByAnotherRunIsNamed();
    void lockOfADeadRunIsTakenOver();
    void fullDiskKeepsTheOldSet();
    void readerMendsASwapCutShort();

private:
    BankSet m_plain[2];
    BankSet m_wifi[2];
};

void TestBankSets::initTestCase()
{
    Load_Default_Strings();
    QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
    for (int v = 0; v < 2; ++v) {
        m_plain[v] = expectedSet(QStringLiteral("plain"), v);
        m_wifi[v] = expectedSet(QStringLiteral("wifi"), v);
    }
    QVERIFY(m_plain[0]["bank1.bin"] != m_plain[1]["bank1.bin"]);
}

void TestBankSets::linksInBinAreNeverFollowed_data()
{
    QTest::addColumn<QString>("at");     // where in "bin" the link is planted
    QTest::addColumn<QString>("kind");   // symbolic, dangling, hard
    for (const char *at : {"bank1.bin", "bank_k.bin.new", "bank2.bin.tmp"}) {
        for (const char *kind : {"symbolic", "dangling", "hard"})
            QTest::addRow("%s link at %s", kind, at) << at << kind;
    }
}

// A link at a bank file's name, or at any name a writer might pick, never leads a build
// to write or create anything outside the configuration.
void TestBankSets::linksInBinAreNeverFollowed()
{
    QFETCH(QString, at);
    QFETCH(QString, kind);
#ifdef Q_OS_WIN
    if (kind != QLatin1String("hard"))
        QSKIP("symbolic links take a privilege on Windows; QFile::link makes a shortcut there, which nothing follows");
#endif
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(config + QStringLiteral("/bin")) && QDir().mkpath(outside));
    writeDocuments(config, QStringLiteral("plain"), 0);
    const QString victim = QDir(outside).filePath(QStringLiteral("victim"));
    const QString link = QDir(config).filePath(QStringLiteral("bin/") + at);
    if (kind != QLatin1String("dangling"))
        QVERIFY(writeFile(victim, "precious"));
    if (kind == QLatin1String("hard"))
        QVERIFY(makeHardLink(victim, link));
    else
        QVERIFY(QFile::link(victim, link));

    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(bankFilesIn(config), m_plain[0]);
    if (kind == QLatin1String("dangling"))
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(readFile(victim), QByteArray("precious"));
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             kind == QLatin1String("dangling") ? QStringList() : QStringList {QStringLiteral("victim")});
    QCOMPARE(leftovers(config), QStringList());
}

// "bin" itself a link to a folder elsewhere: refused, and the folder elsewhere untouched.
void TestBankSets::binThatIsALinkIsRefused()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links take a privilege on Windows; QFile::link makes a shortcut there, which nothing follows");
#endif
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeFile(QDir(outside).filePath(QStringLiteral("bank1.bin")), "precious"));
    QVERIFY(QFile::link(outside, QDir(config).filePath(QStringLiteral("bin"))));
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(Str(StringId::FolderLinkBankFiles).arg(QDir::toNativeSeparators(QDir(config).filePath(QStringLiteral("bin"))))),
             qPrintable(r.err));
    QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList {QStringLiteral("bank1.bin")});
    QCOMPARE(readFile(QDir(outside).filePath(QStringLiteral("bank1.bin"))), QByteArray("precious"));
}

// Whatever else "bin" holds stays: the other variant's files of an earlier build, files
// and folders of the user's.
void TestBankSets::neighboursOfTheSetSurvive()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QVERIFY(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode == 0);
    QVERIFY(writeFile(config + QStringLiteral("/bin/notes.txt"), "mine"));
    QVERIFY(writeFile(config + QStringLiteral("/bin/old/kept.bin"), "kept"));
    writeDocuments(config, QStringLiteral("wifi"), 0);
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    BankSet expected = m_plain[0];
    for (auto it = m_wifi[0].cbegin(); it != m_wifi[0].cend(); ++it)
        expected[it.key()] = it.value();
    QCOMPARE(bankFilesIn(config), expected);
    QCOMPARE(readFile(config + QStringLiteral("/bin/notes.txt")), QByteArray("mine"));
    QCOMPARE(readFile(config + QStringLiteral("/bin/old/kept.bin")), QByteArray("kept"));
    QCOMPARE(leftovers(config), QStringList());
}

void TestBankSets::killAtEveryStepLeavesOneWholeSet_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<bool>("newSetIn");   // true: the kill came after the new set went in
    for (const char *swap : {"", "no-rename-exchange,"}) {
        const QString s = QLatin1String(swap);
        const char *how = *swap ? "in two renames" : "in one step";
        QTest::addRow("after the first file, %s", how) << s + "kill@bank-file-written" << false;
        QTest::addRow("after the third file, %s", how) << s + "kill@bank-file-written#3" << false;
        QTest::addRow("with the new set complete, %s", how) << s + "kill@bank-set-complete" << false;
        QTest::addRow("with the new set in, %s", how) << s + "kill@bank-set-swapped" << true;
    }
    QTest::newRow("new set marked complete, in two renames") << "no-rename-exchange,kill@bank-set-marked" << false;
    QTest::newRow("old set moved aside, in two renames") << "no-rename-exchange,kill@bank-old-moved" << true;
}

// A build killed at any step leaves the complete old set or the complete new one (after
// a kill between the two renames, the next build's first step puts the new set in);
// the next build removes every leftover.
void TestBankSets::killAtEveryStepLeavesOneWholeSet()
{
    QFETCH(QString, faults);
    QFETCH(bool, newSetIn);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QVERIFY(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode == 0);
    QCOMPARE(bankFilesIn(config), m_plain[0]);

    writeDocuments(config, QStringLiteral("plain"), 1);
    std::unique_ptr<QProcess> killed(startBuild(config, faults));
    QVERIFY(killed->waitForFinished(60000));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    const BankSet after = bankFilesIn(config);
    if (faults.contains(QLatin1String("bank-old-moved"))) {
        // The one moment without "bin": mended before the next build does anything else.
        QVERIFY(after.isEmpty());
        recoverBankSet(config);
        QCOMPARE(bankFilesIn(config), m_plain[1]);
    } else {
        QCOMPARE(after, newSetIn ? m_plain[1] : m_plain[0]);
    }

    // The next build: the new set, nothing left over, the lock of the killed run taken over.
    writeDocuments(config, QStringLiteral("plain"), 0);
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config, QStringLiteral("--timeout"), QStringLiteral("5")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(bankFilesIn(config), m_plain[0]);
    QCOMPARE(leftovers(config), QStringList());
}

// Builds of one configuration side by side, of both variants: each succeeds, and "bin"
// then holds one whole set.
void TestBankSets::parallelBuildsNeverMixOrLose()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    for (int round = 0; round < 4; ++round) {
        writeDocuments(config, round % 2 ? QStringLiteral("wifi") : QStringLiteral("plain"), round / 2);
        QList<QProcess *> builds;
        for (int i = 0; i < 6; ++i)
            builds << startBuild(config, QString(), this);
        for (QProcess *p : builds) {
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                     qPrintable(QString::fromUtf8(p->readAllStandardError())));
            delete p;
        }
        const BankSet after = bankFilesIn(config);
        const BankSet &set = round % 2 ? m_wifi[round / 2] : m_plain[round / 2];
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        QCOMPARE(leftovers(config), QStringList());
    }
}

// While another run holds the configuration, a build waits up to --timeout and then
// says which process holds it.
void TestBankSets::lockHeldByAnotherRunIsNamed()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QString reason;
    std::unique_ptr<WorkspaceLock> held
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, config, 0, &reason);
    QVERIFY2(held, qPrintable(reason));
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config, QStringLiteral("--timeout"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 1);
    const QString holder = Str(StringId::ConfigurationBeingBuiltSent)
                               .arg(QDir::toNativeSeparators(config),
                                    QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
                               .arg(QCoreApplication::applicationPid())
                               .arg(lockHostName());
    QVERIFY2(r.err.contains(holder), qPrintable(r.err + "\n" + holder));
    QVERIFY2(r.err.contains(Str(StringId::DidNotFinishWithin).arg(1)), qPrintable(r.err));
    QVERIFY(!QDir(config).exists(QStringLiteral("bin")));

    held.reset();
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode, 0);
}

// The lock of a run that was killed is taken over at once.
void TestBankSets::lockOfADeadRunIsTakenOver()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    std::unique_ptr<QProcess> killed(startBuild(config, QStringLiteral("kill@bank-set-complete")));
    QVERIFY(killed->waitForFinished(60000));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(configurationLockPath(config)));
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config, QStringLiteral("--timeout"), QStringLiteral("1")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(bankFilesIn(config), m_plain[0]);

    // Killed between creating the lock file and writing its name into it: an empty lock
    // file, which names no process to find dead. Once it is older than that moment can
    // last, it is taken over too.
    const QString lock = configurationLockPath(config);
    QVERIFY(writeFile(lock, QByteArray()));
    QFile old(lock);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    old.close();
    const CliRun again = runProgram(cliPath(), {QStringLiteral("build"), config, QStringLiteral("--timeout"), QStringLiteral("1")});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
}

// On a full disk the build fails, says so, and the old set stays whole.
void TestBankSets::fullDiskKeepsTheOldSet()
{
    SmallFileSystem fs(SmallFileSystem::Kind::Tmpfs, 1024);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString config = QDir(fs.path()).filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode, 0);
    writeDocuments(config, QStringLiteral("plain"), 1);
    QVERIFY(fs.fill(16 * 1024));   // room for the lock file, not for the set
    const CliRun r = runProgram(cliPath(), {QStringLiteral("build"), config});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(Str(StringId::DiskFullFileLeft)), qPrintable(r.err));
    QCOMPARE(bankFilesIn(config), m_plain[0]);
    QCOMPARE(leftovers(config), QStringList());
}

// Without the one-step exchange a build killed between its two renames leaves no "bin" for
// a moment. A reader finds the complete set itself: where it waits while another run holds
// the configuration (moving nothing), and in place once none does.
void TestBankSets::readerMendsASwapCutShort()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    writeDocuments(config, QStringLiteral("plain"), 0);
    QVERIFY(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode == 0);
    writeDocuments(config, QStringLiteral("plain"), 1);
    std::unique_ptr<QProcess> killed(startBuild(config, QStringLiteral("no-rename-exchange,kill@bank-old-moved")));
    QVERIFY(killed->waitForFinished(60000));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(QDir(config).filePath(QStringLiteral("bin"))));

    auto setIn = [](const QString &folder) {
        BankSet set;
        for (const QString &name : QDir(folder).entryList({QStringLiteral("bank*.bin")}, QDir::Files))
            set.insert(name, readFile(QDir(folder).filePath(name)));
        return set;
    };
    {
        QLockFile other(configurationLockPath(config));   // another run's hold
        QVERIFY(other.tryLock(0));
        const QString folder = currentBankSetFolder(config);
        QVERIFY(!folder.isEmpty());
        QCOMPARE(setIn(folder), m_plain[1]);
        QVERIFY(!QFileInfo::exists(QDir(config).filePath(QStringLiteral("bin"))));
    }
    const QString folder = currentBankSetFolder(config);
    // Named with the platform's separators, as every path the core hands out.
    QCOMPARE(QDir::fromNativeSeparators(folder), QDir(config).filePath(QStringLiteral("bin")));
    QCOMPARE(bankFilesIn(config), m_plain[1]);
    QCOMPARE(leftovers(config), QStringList());
}

QTEST_GUILESS_MAIN(TestBankSets)
#include "tst_bank_sets.moc"
