// The send history under attack: links planted among the records and at the history
// folder itself, and records whose documents are links, FIFOs, devices or far too large.
// Nothing outside the configuration is ever deleted or read into it.
#include "FileSteps.h"
#include "ReadLimits.h"
#include "SendRecord.h"
#include "TestSupport.h"
#include "ULanguage.h"
#include "UComon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

const QString kParGen = QStringLiteral("<General_Parameter><TCP_PORT>502</TCP_PORT></General_Parameter>");

SendRecord sampleSend(const QDateTime &time)
{
    SendRecord r;
    r.time = time;
    r.via = QStringLiteral("network");
    r.origin = QStringLiteral("quiltor-cli");
    r.target = QStringLiteral("127.0.0.1");
    r.documents.insert(QStringLiteral("ParGen.xml"), kParGen.toUtf8());
    r.bankFiles.insert(QStringLiteral("bank1.bin"), QByteArray(2048, '\1'));
    r.outcome = SendOutcome::Succeeded;
    r.exitCode = 0;
    return r;
}

// A folder outside the configuration with something in it, and what it holds.
QString makeOutside(const QString &at)
{
    writeFile(QDir(at).filePath(QStringLiteral("precious.txt")), "precious");
    // Looks like a record to a reader that follows the link.
    writeFile(QDir(at).filePath(QStringLiteral("send.json")), "{\"time\": \"2020-01-01T00:00:00.000Z\"}");
    writeFile(QDir(at).filePath(QStringLiteral("2020-01-01T00-00-00.000Z/send.json")), "{}");
    return at;
}

QStringList contentsOf(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TestHistoryIntegrity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanUpNeverDeletesThroughALink_data();
    void cleanUpNeverDeletesThroughALink();
    void historyThatIsALinkIsRefused();
    void restoreReadsOnlyTheRecordsOwnDocuments_data();
    void restoreReadsOnlyTheRecordsOwnDocuments();
    void restoreKeepsWhatItCannotKeepUnchanged();
};

void TestHistoryIntegrity::initTestCase()
{
    Load_Default_Strings();
#ifdef Q_OS_WIN
    QSKIP("symbolic links take a privilege on Windows");
#endif
}

void TestHistoryIntegrity::cleanUpNeverDeletesThroughALink_data()
{
    QTest::addColumn<QString>("linkName");   // the name of the link planted in history
    QTest::addColumn<int>("newer");          // records written after it (the bound is 3)
    QTest::newRow("a deletion's leftover") << ".2025-01-01T00-00-00.000Z.removing" << 1;
    QTest::newRow("a write's leftover, old") << ".2020-01-01T00-00-00.000Z.7.partial" << 1;
    QTest::newRow("a write's leftover, named by no time") << ".x.partial" << 1;
    QTest::newRow("a record, beyond the bound") << "2020-01-01T00-00-00.000Z" << 4;
    QTest::newRow("a record, within the bound") << "2030-01-01T00-00-00.000Z" << 1;
}

// A link among the records, by any name the clean-up looks at, is removed as a link (at the
// first send) and what it leads to is left whole: at this send and at every later one.
void TestHistoryIntegrity::cleanUpNeverDeletesThroughALink()
{
    QFETCH(QString, linkName);
    QFETCH(int, newer);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString outside = makeOutside(dir.filePath(QStringLiteral("outside")));
    const QStringList before = contentsOf(outside);
    QVERIFY(QDir().mkpath(historyFolder(config)));
    const QString link = joinPath(historyFolder(config), linkName);
    QVERIFY(QFile::link(outside, link));

    const QDateTime t(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < newer + 2; ++i) {
        QString error;
        QVERIFY2(writeSendRecord(config, sampleSend(t.addSecs(60 * i)), 3, nullptr, &error), qPrintable(error));
        QCOMPARE(contentsOf(outside), before);
    }
    QVERIFY(!isLink(link));
    QVERIFY(!QFileInfo::exists(link));
    // The link was never a record: only the sends are listed.
    for (const SendRecordSummary &s : listSendRecords(config))
        QVERIFY(s.id != linkName);
    QCOMPARE(listSendRecords(config).size(), 3);
}

// "history" itself a link: no record is written there, nothing there is pruned, and a send
// refuses to start unrecorded.
void TestHistoryIntegrity::historyThatIsALinkIsRefused()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString outside = makeOutside(dir.filePath(QStringLiteral("outside")));
    const QStringList before = contentsOf(outside);
    QVERIFY(QDir().mkpath(config));
    QVERIFY(writeFile(joinPath(config, QStringLiteral("ParGen.xml")), kParGen.toUtf8()));
    QVERIFY(QFile::link(outside, historyFolder(config)));
    const QString expected = Str(StringId::HistoryFolderLinkRecords).arg(QDir::toNativeSeparators(historyFolder(config)));

    QString error;
    QVERIFY(!writeSendRecord(config, sampleSend(QDateTime::currentDateTimeUtc()), 1, nullptr, &error));
    QCOMPARE(error, expected);
    pruneSendRecords(config, 1);
    QCOMPARE(contentsOf(outside), before);
    QVERIFY(listSendRecords(config).isEmpty());
    QCOMPARE(sendRecordProblem(config), expected);

    SendRecorder recorder(config, QStringLiteral("network"), QStringLiteral("quiltor-cli"));
    QVERIFY(!recorder.snapshot({}));
    QCOMPARE(recorder.problem(), expected);
    QCOMPARE(contentsOf(outside), before);
}

void TestHistoryIntegrity::restoreReadsOnlyTheRecordsOwnDocuments_data()
{
    QTest::addColumn<QString>("planted");   // what the record's ParGen.xml is
    QTest::addColumn<int>("reason");        // the string entry that says why
    QTest::newRow("link to a file outside") << "link-out" << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("link to /dev/zero") << "link-zero" << int(StringId::LinkLinksNotFollowed);
    QTest::newRow("FIFO") << "fifo" << int(StringId::NotRegularFileNot);
    QTest::newRow("50 MB document") << "huge" << int(StringId::FileBytesLongFile);
    QTest::newRow("nested beyond the limit") << "deep" << int(StringId::ElementsNestedMoreLevels);
    QTest::newRow("not well-formed") << "broken" << int(StringId::LineColumn);
}

// A record's document that the configuration itself could not open is never restored: the
// restore says which document and why, ends at once, and changes nothing.
void TestHistoryIntegrity::restoreReadsOnlyTheRecordsOwnDocuments()
{
    QFETCH(QString, planted);
    QFETCH(int, reason);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(writeFile(joinPath(config, QStringLiteral("ParGen.xml")), kParGen.toUtf8()));
    QString record;
    QString error;
    QVERIFY2(writeSendRecord(config, sampleSend(QDateTime::currentDateTimeUtc()), 10, &record, &error),
             qPrintable(error));
    const QString secret = dir.filePath(QStringLiteral("outside/secret.xml"));
    QVERIFY(writeFile(secret, "<secret>outside</secret>"));
    const QString doc = joinPath(record, QStringLiteral("ParGen.xml"));
    QVERIFY(QFile::remove(doc));
    if (planted == QLatin1String("link-out")) {
        QVERIFY(QFile::link(secret, doc));
    } else if (planted == QLatin1String("link-zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), doc));
    } else if (planted == QLatin1String("fifo")) {
#ifndef Q_OS_WIN
        QVERIFY(makeFifo(doc));
#endif
    } else if (planted == QLatin1String("huge")) {
        QFile f(doc);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("<a>") == 3 && f.resize(50 * 1000 * 1000));
    } else if (planted == QLatin1String("deep")) {
        QVERIFY(writeFile(doc, QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100)));
    } else {
        QVERIFY(writeFile(doc, "<General_Parameter><TCP_PORT>"));
    }
    const QStringList historyBefore = contentsOf(historyFolder(config));

    QVERIFY(!restoreSendRecord(config, record, 10, nullptr, &error));
    QVERIFY2(error.contains(QStringLiteral("ParGen.xml")), qPrintable(error));
    QVERIFY2(error.contains(Str(reason).section(QLatin1Char('%'), 0, 0).trimmed()), qPrintable(error));
    QCOMPARE(readFile(joinPath(config, QStringLiteral("ParGen.xml"))), kParGen.toUtf8());
    QVERIFY(!isLink(joinPath(config, QStringLiteral("ParGen.xml"))));
    QCOMPARE(contentsOf(historyFolder(config)), historyBefore);   // no record of a restore that did not happen
}

// The configuration's own document a link to a file elsewhere: it cannot be kept before the
// restore, so the restore stops and says so; the file elsewhere is neither read nor changed.
void TestHistoryIntegrity::restoreKeepsWhatItCannotKeepUnchanged()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(writeFile(joinPath(config, QStringLiteral("ParGen.xml")), kParGen.toUtf8()));
    QString record;
    QString error;
    QVERIFY(writeSendRecord(config, sampleSend(QDateTime::currentDateTimeUtc()), 10, &record, &error));
    const QString secret = dir.filePath(QStringLiteral("outside/ParGen.xml"));
    QVERIFY(writeFile(secret, "<secret/>"));
    QVERIFY(QFile::remove(joinPath(config, QStringLiteral("ParGen.xml"))));
    QVERIFY(QFile::link(secret, joinPath(config, QStringLiteral("ParGen.xml"))));

    QVERIFY(!restoreSendRecord(config, record, 10, nullptr, &error));
    QCOMPARE(error, Str(StringId::DocumentCannotKeptBefore).arg(QDir::toNativeSeparators(joinPath(config, QStringLiteral("ParGen.xml"))), Str(StringId::LinkLinksNotFollowed)));
    QCOMPARE(readFile(secret), QByteArray("<secret/>"));
    QCOMPARE(listSendRecords(config).size(), 1);
}

QTEST_GUILESS_MAIN(TestHistoryIntegrity)
#include "tst_history_integrity.moc"
