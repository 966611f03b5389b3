// quiltor-cli against what is planted in the files it reads: control characters in
// records, devices, FIFOs and huge files handed to inspect, links and FIFOs at a lock's
// name, and a bank set left without "bin" by a swap cut short.
// QUILTOR_TEST_CLI runs the cases against another quiltor-cli (an older one, to see them fail).
#include "TestSupport.h"
#include "ULanguage.h"
#include "UComon.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

QString cli()
{
    return qEnvironmentVariable("QUILTOR_TEST_CLI", cliPath());
}

QString fixture(const QString &name)
{
    return QStringLiteral(QUILTOR_FIXTURES "/") + name;
}

void copyDocuments(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
}

// Plants at `path`: "sparse" (1 GiB), "zero" (a link to /dev/zero), "fifo", "link-fifo",
// "dangling", "folder" (empty).
bool plant(const QString &what, const QString &path)
{
    const QString aside = QFileInfo(path).absolutePath() + QStringLiteral("/../aside");
    QDir().mkpath(aside);
    if (what == QLatin1String("sparse")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30);
    }
    if (what == QLatin1String("zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (what == QLatin1String("fifo"))
        return makeFifo(path);
    if (what == QLatin1String("link-fifo"))
        return makeFifo(aside + QStringLiteral("/fifo")) && QFile::link(aside + QStringLiteral("/fifo"), path);
    if (what == QLatin1String("dangling"))
        return QFile::link(aside + QStringLiteral("/nothing"), path);
    if (what == QLatin1String("folder"))
        return QDir().mkpath(path);
    return false;
}

} // namespace

class TestCliFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void historyShowsControlCharactersEscaped();
    void inspectReadsNoMoreThanABankFile_data();
    void inspectReadsNoMoreThanABankFile();
    void buildClearsWhatIsPlantedAtItsLock_data();
    void buildClearsWhatIsPlantedAtItsLock();
    void inspectOfAConfigurationMendsASwapCutShort();
};

void TestCliFiles::initTestCase()
{
    Load_Default_Strings();
#ifdef Q_OS_WIN
    QSKIP("FIFOs, devices and links are planted with the system calls of Linux");
#endif
    QVERIFY2(QFileInfo(cli()).isExecutable(), qPrintable(cli()));
}

// A record whose texts carry escape sequences and a right-to-left override: "history" shows
// them escaped, and its JSON carries them as JSON escapes; no terminal obeys them.
void TestCliFiles::historyShowsControlCharactersEscaped()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    copyDocuments(fixture(QStringLiteral("history/base")), config);
    const QString hostile = QStringLiteral("\x1b[2J\x1b[31mFAKE") + QChar(0x202E) + QStringLiteral("lmx.exe");
    const QDateTime time(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC);
    const QString name = time.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz")) + QLatin1Char('Z');
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QStringLiteral("send"));
    o.insert(QStringLiteral("time"), time.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("via"), QStringLiteral("net\x1b]0;owned\x07"));
    o.insert(QStringLiteral("target"), hostile);
    o.insert(QStringLiteral("outcome"), QStringLiteral("succeeded"));
    o.insert(QStringLiteral("exitCode"), 0);
    o.insert(QStringLiteral("message"), hostile);
    QVERIFY(writeFile(joinPath(config, QStringLiteral("history/%1/send.json").arg(name)), QJsonDocument(o).toJson()));

    const CliRun text = runProgram(cli(), {QStringLiteral("history"), config});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(!text.rawOut.contains('\x1b') && !text.rawOut.contains('\x07') && !text.rawOut.contains("\xE2\x80\xAE"),
             text.rawOut.toPercentEncoding(" \n/:-.\\[]").constData());
    QVERIFY2(text.out.contains(QStringLiteral("\\x1B[2J\\x1B[31mFAKE\\u202Elmx.exe")), qPrintable(text.out));

    const CliRun json = runProgram(cli(), {QStringLiteral("history"), config, QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    QVERIFY(!json.rawOut.contains('\x1b') && !json.rawOut.contains("\xE2\x80\xAE"));
    const QJsonArray list = QJsonDocument::fromJson(json.rawOut).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toObject().value(QStringLiteral("target")).toString(), hostile);   // the data unchanged
}

void TestCliFiles::inspectReadsNoMoreThanABankFile_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<int>("reason");
    QTest::newRow("1 GiB sparse file") << "sparse" << int(StringId::FileBytesLongFile);
    QTest::newRow("link to /dev/zero") << "zero" << int(StringId::NotRegularFileNot);
    QTest::newRow("FIFO") << "fifo" << int(StringId::NotRegularFileNot);
    QTest::newRow("link to a FIFO") << "link-fifo" << int(StringId::NotRegularFileNot);
}

// Bank files have known sizes: whatever is not a regular file of at most the largest is
// refused at once, read no further than that, never waited on.
void TestCliFiles::inspectReadsNoMoreThanABankFile()
{
    QFETCH(QString, planted);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("files/bank_k.bin"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QVERIFY(plant(planted, file));
    const CliRun r = runProgram(cli(), {QStringLiteral("inspect"), file}, 30000);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(Str(reason).section(QLatin1Char('%'), 0, 0)), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("bank_k.bin")), qPrintable(r.err));
}

void TestCliFiles::buildClearsWhatIsPlantedAtItsLock_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link-fifo";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("empty folder") << "folder";
    QTest::newRow("1 GiB sparse file") << "sparse";
}

// No run of ours leaves these at "bin.lock": the build clears them and goes on, well within
// its time-out, and never waits on a FIFO or reads a device.
void TestCliFiles::buildClearsWhatIsPlantedAtItsLock()
{
    QFETCH(QString, planted);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    copyDocuments(fixture(QStringLiteral("image/plain")), config);
    QVERIFY(plant(planted, joinPath(config, QStringLiteral("bin.lock"))));
    const CliRun r
        = runProgram(cli(), {QStringLiteral("build"), config, QStringLiteral("--timeout"), QStringLiteral("10")}, 40000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(QFileInfo::exists(joinPath(config, QStringLiteral("bin/bank1.bin"))));
    QVERIFY(!QFileInfo::exists(joinPath(config, QStringLiteral("bin.lock"))));
}

// A build killed between its two renames (no one-step exchange) left no "bin": "inspect CONFIG"
// reads the complete set and puts it back in place.
void TestCliFiles::inspectOfAConfigurationMendsASwapCutShort()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    copyDocuments(fixture(QStringLiteral("image/plain")), config);
    QCOMPARE(runProgram(cli(), {QStringLiteral("build"), config}).exitCode, 0);
    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILTOR_FAULT"), QStringLiteral("no-rename-exchange,kill@bank-old-moved"));
    killed.setProcessEnvironment(env);
    killed.start(cli(), {QStringLiteral("build"), config});
    QVERIFY(killed.waitForFinished(60000));
    QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFileInfo::exists(joinPath(config, QStringLiteral("bin"))));

    const CliRun r = runProgram(cli(), {QStringLiteral("inspect"), config, QStringLiteral("--json")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QStringList files;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.rawOut).array()) {
        QVERIFY(v.toObject().value(QStringLiteral("ok")).toBool());
        files << QFileInfo(v.toObject().value(QStringLiteral("file")).toString()).fileName();
    }
    QCOMPARE(files, (QStringList {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"), QStringLiteral("bank_A.bin"),
                                  QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin"),
                                  QStringLiteral("bank_k.bin")}));
    QVERIFY(QFileInfo(joinPath(config, QStringLiteral("bin"))).isDir());
    QStringList left = QDir(config).entryList({QStringLiteral("bin.*")}, QDir::AllEntries | QDir::Hidden);
    left.removeAll(QStringLiteral("bin.lock"));
    QCOMPARE(left, QStringList());
}

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
