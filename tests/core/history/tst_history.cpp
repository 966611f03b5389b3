// The record of every send (whole or absent, bounded, restorable) and the diff between
// two states of a configuration.
#include "ConfigDiff.h"
#include "ConfigDiffText.h"
#include "ParGenDocument.h"
#include "SendRecord.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// Joins a name onto the history fixtures folder; QUILTOR_FIXTURES is pasted next to a string
// literal, so it must itself expand to a string literal.
QString fixture(const QString &name)
{
    return QStringLiteral(QUILTOR_FIXTURES "/history/") + name;
}

// Copies only the plain files at the top of `from`, not subfolders. A failed QVERIFY here returns
// from this helper alone: the test is marked failed, but the caller goes on running.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    // QFile::copy refuses to overwrite, so `to` is expected to hold none of these names yet.
    for (const QString &f : src.entryList(QDir::Files))
        QVERIFY(QFile::copy(src.filePath(f), QDir(to).filePath(f)));
}

// "file|old|new" replaces the first occurrence of old in file; new "~" deletes the file.
void applyEdit(const QString &folder, const QString &edit)
{
    // Splitting on '|' means no part may contain that character; "var.xml||~" gives the three
    // parts "var.xml", "" and "~", so the middle part is ignored for deletions.
    const QStringList parts = edit.split(QLatin1Char('|'));
    QCOMPARE(parts.size(), 3);
    const QString path = QDir(folder).filePath(parts[0]);
    if (parts[2] == QLatin1String("~")) {
        QVERIFY(QFile::remove(path));
        return;
    }
    QByteArray bytes = readFile(path);
    // Only the first match is replaced, so an edit's old text must be unique enough to hit the
    // intended spot, such as the "\"16\" Enabled=" prefix used below.
    const qsizetype at = bytes.indexOf(parts[1].toUtf8());
    // The failure message is the edit itself, so a fixture that no longer contains the old text is
    // named in the output.
    QVERIFY2(at >= 0, qPrintable(edit));
    // The length removed is the UTF-8 byte length of old, not its QString length, so non-ASCII
    // text is cut exactly.
    bytes.replace(at, parts[1].toUtf8().size(), parts[2].toUtf8());
    QVERIFY(writeFile(path, bytes));
}

// The diff in a few characters per change: "P:NAME=before>after" (- for absent), "+row", "-row",
// "~old>new", "Fcode:on|off|m".
QString signature(const ConfigDiff &d)
{
    // Parameters, then rows, then functions, each in the diff's own order, joined by ';'; expected
    // strings such as "P:MODE=1>0;-2;F1:off" rely on this order.
    QStringList s;
    for (const ParameterChange &c : d.parameters)
        s << QStringLiteral("P:%1=%2>%3").arg(c.name, c.before.value_or(QStringLiteral("-")),
                                              c.after.value_or(QStringLiteral("-")));
    for (const RowChange &c : d.rows) {
        switch (c.kind) {
        case RowChange::Kind::Added: s << QStringLiteral("+%1").arg(c.newRow); break;
        case RowChange::Kind::Removed: s << QStringLiteral("-%1").arg(c.oldRow); break;
        // Both row numbers are printed because an insertion above shifts a changed row: "~6>7" is
        // row 6 of the old table seen as row 7 of the new.
        case RowChange::Kind::Changed: s << QStringLiteral("~%1>%2").arg(c.oldRow).arg(c.newRow); break;
        }
    }
    for (const FunctionChange &c : d.functions) {
        // Enabled state and mnemonic are checked separately, so one function with both changed
        // gives two entries, for example "F5:on" and "F5:m".
        if (c.before.enabled != c.after.enabled)
            s << QStringLiteral("F%1:%2").arg(c.code).arg(c.after.enabled ? "on" : "off");
        if (c.before.mnemonic != c.after.mnemonic)
            s << QStringLiteral("F%1:m").arg(c.code);
    }
    return s.join(QLatin1Char(';'));
}

// %1 appears twice and both are filled with tcpAddress; RTU_ADDRESS is tcpAddress + 1000. For
// example rowXml(9, 1) gives TCP_ADDRESS="9" RTU_ADDRESS="1009" N_POINT="1" MNEMONIC="r9".
QByteArray rowXml(int tcpAddress, int nPoint)
{
    return QStringLiteral("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"%1\" RTU_ADD_DEV=\"2\" "
                          "RTU_ADDRESS=\"%2\" N_POINT=\"%3\" MNEMONIC=\"r%1\"/>\n")
        .arg(tcpAddress)
        .arg(tcpAddress + 1000)
        .arg(nPoint)
        .toUtf8();
}

// Sets every field to a fixed value that recordHoldsWhatWasSent reads back: a 2048-byte bank file
// of 0x01 bytes, an exit-code outcome with code 3, and two lines of output.
SendRecord sampleRecord(const QDateTime &time)
{
    SendRecord r;
    r.time = time;
    r.via = QStringLiteral("network");
    r.origin = QStringLiteral("quiltor-cli");
    r.target = QStringLiteral("127.0.0.1");
    r.updater = QStringLiteral("/opt/q/Ethernet_Update.exe");
    r.updaterDocument = "<Ethernet_Update/>";
    r.documents.insert(QStringLiteral("ParGen.xml"), "<General_Parameter/>");
    r.bankFiles.insert(QStringLiteral("bank1.bin"), QByteArray(2048, '\1'));
    r.outcome = SendOutcome::ExitCode;
    r.exitCode = 3;
    r.message = QStringLiteral("ended with 3");
    r.output = "line one\nline two\n";
    return r;
}

// Mounts a tmpfs of `kilobytes` at `path` for the life of the guard (root on Linux only).
class SmallDisk
{
public:
    // Mounting runs the system mount command; QProcess::execute returns the exit code, so only 0
    // counts as mounted. On other systems, or when mount fails, m_mounted stays false and the test
    // using the guard skips itself.
    SmallDisk(const QString &path, int kilobytes)
        : m_path(path)
    {
#ifdef Q_OS_LINUX
        QDir().mkpath(path);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), path})
                 == 0;
#else
        Q_UNUSED(kilobytes)
#endif
    }
    // Unmounts only what this guard mounted, so a failed mount never runs umount on a path it did
    // not create.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// Each test function, and each data row, gets a new temporary folder from init, so no test sees
// files left by another.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void recordHoldsWhatWasSent();
    void recordsAreBounded();
    void fullDiskLeavesNoRecord();
    void readOnlyHistoryLeavesNoRecord();
    void restoreAndUndo();
    void bankFilesAreCalledSentOnlyWhenSent_data();
    void bankFilesAreCalledSentOnlyWhenSent();

    void diffFindsExactlyTheChanges_data();
    void diffFindsExactlyTheChanges();
    void missingDocumentsEqualTheirDefaults();
    void fullTables_data();
    void fullTables();
    void unreadableDocumentIsReported();
    void hostileRecordDocuments_data();
    void hostileRecordDocuments();
    void rowsReadAsTheXmlReaderReadsThem_data();
    void rowsReadAsTheXmlReaderReadsThem();

private:
    // Replaced in every init; dropping the previous QTemporaryDir removes its folder along with
    // everything written under it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Valid only after init has created m_dir.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestHistory::initTestCase()
{
    // initTestCase runs once before the first test function, unlike init, which runs before each
    // one.
    Load_Default_Strings();
}

void TestHistory::init()
{
    // A folder that cannot be created fails the test at once instead of letting later paths point
    // nowhere.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHistory::bankFilesAreCalledSentOnlyWhenSent_data()
{
    // Both columns hold enums as int; the test casts them back with SendOutcome(outcome) and
    // Str(entry).
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("entry");
    // Only a reported success yields the "sent" wording. Not found and not started mean no updater
    // ran; an exit code, a crash or a still-running updater mean the files were only handed over.
    QTest::newRow("succeeded") << int(SendOutcome::Succeeded) << int(StringId::BankFilesSent);
    QTest::newRow("updater not found") << int(SendOutcome::NotFound) << int(StringId::BankFilesPreparedNotSent);
    QTest::newRow("updater not started") << int(SendOutcome::NotStarted) << int(StringId::BankFilesPreparedNotSent);
    QTest::newRow("ended with code 2") << int(SendOutcome::ExitCode) << int(StringId::BankFilesGivenToUpdater);
    QTest::newRow("crashed") << int(SendOutcome::Crashed) << int(StringId::BankFilesGivenToUpdater);
    QTest::newRow("still running") << int(SendOutcome::StillRunning) << int(StringId::BankFilesGivenToUpdater);
}

// A record never says its bank files were sent when no updater ran, or when the one that ran
// did not report success.
void TestHistory::bankFilesAreCalledSentOnlyWhenSent()
{
    QFETCH(int, outcome);
    QFETCH(int, entry);
    // Only the outcome and bank file names are set, so the line depends on nothing else in the
    // summary.
    SendRecordSummary s;
    s.outcome = SendOutcome(outcome);
    s.bankFiles = {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    // The names are expected joined with ", " in the order given, filling the string's single
    // argument.
    QCOMPARE(bankFilesLine(s), Str(entry).arg(QStringLiteral("bank1.bin, bank2.bin")));
}

void TestHistory::recordHoldsWhatWasSent()
{
    const QString config = path(QStringLiteral("cfg"));
    QVERIFY(QDir().mkpath(config));
    // The milliseconds matter: they appear both in the folder name, where colons become hyphens
    // ("2025-03-14T09-26-53.120Z"), and in send.json's time, where the colons stay
    // ("09:26:53.120Z").
    const QDateTime time(QDate(2025, 3, 14), QTime(9, 26, 53, 120), Qt::UTC);
    QString folder;
    QString error;
    // The third argument bounds how many records are kept, as recordsAreBounded shows with 3.
    QVERIFY2(writeSendRecord(config, sampleRecord(time), 10, &folder, &error), qPrintable(error));
    QCOMPARE(QFileInfo(folder).fileName(), QStringLiteral("2025-03-14T09-26-53.120Z"));
    // Documents sit at the top of the record, and bank files sit under bin/.
    QCOMPARE(readFile(folder + QStringLiteral("/ParGen.xml")), QByteArray("<General_Parameter/>"));
    QCOMPARE(readFile(folder + QStringLiteral("/bin/bank1.bin")), QByteArray(2048, '\1'));
    // The updater's document is named after the updater's base name: "/opt/q/Ethernet_Update.exe"
    // gives "Ethernet_Update.xml".
    QCOMPARE(readFile(folder + QStringLiteral("/Ethernet_Update.xml")), QByteArray("<Ethernet_Update/>"));
    QCOMPARE(readSendRecordOutput(folder), QByteArray("line one\nline two\n"));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/var.xml")));   // the configuration had none

    // The summary, read by a machine.
    const QJsonObject o = QJsonDocument::fromJson(readFile(folder + QStringLiteral("/send.json"))).object();
    // The ExitCode outcome is written to send.json as "exit-code".
    QCOMPARE(o.value(QStringLiteral("outcome")).toString(), QStringLiteral("exit-code"));
    QCOMPARE(o.value(QStringLiteral("exitCode")).toInt(), 3);
    QCOMPARE(o.value(QStringLiteral("target")).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(o.value(QStringLiteral("time")).toString(), QStringLiteral("2025-03-14T09:26:53.120Z"));

    // A second record in the same millisecond gets a name of its own; both list, newest first.
    QString second;
    // The same timestamp again, so the two names could only differ by something other than the
    // time.
    QVERIFY(writeSendRecord(config, sampleRecord(time), 10, &second, &error));
    QVERIFY(second != folder);
    const QList<SendRecordSummary> list = listSendRecords(config);
    QCOMPARE(list.size(), 2);
    // Newest first: the second write heads the list, and the last entry is the first record, read
    // back with its outcome, bank file names and label.
    QCOMPARE(list.first().folder, second);
    QCOMPARE(list.last().outcome, SendOutcome::ExitCode);
    QCOMPARE(list.last().bankFiles, QStringList {QStringLiteral("bank1.bin")});
    QCOMPARE(sendRecordOutcomeLabel(list.last()), Str(StringId::EndedCode).arg(3));
}

void TestHistory::recordsAreBounded()
{
    const QString config = path(QStringLiteral("cfg"));
    // The history folder is created by hand so that foreign entries can be planted before any
    // record is written.
    const QString history = historyFolder(config);
    QVERIFY(QDir().mkpath(history));
    // Things in the folder that are not records are left alone and never listed.
    QVERIFY(writeFile(history + QStringLiteral("/notes/readme.txt"), "mine"));
    QVERIFY(QDir().mkpath(history + QStringLiteral("/2020-01-01T00-00-00.000Z")));   // no summary: not a record
    // A write cut short long ago, and one under way now.
    const QString stale = history + QStringLiteral("/.2020-01-01T00-00-00.000Z.1.partial");
    const QString fresh = history + QStringLiteral("/.2030-01-01T00-00-00.000Z.2.partial");
    QVERIFY(writeFile(stale + QStringLiteral("/ParGen.xml"), "x"));
    QVERIFY(writeFile(fresh + QStringLiteral("/ParGen.xml"), "x"));

    // Five records one minute apart, with a bound of 3, should leave only the last three written.
    QDateTime t(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    QStringList written;
    for (int i = 0; i < 5; ++i) {
        QString folder;
        QString error;
        QVERIFY2(writeSendRecord(config, sampleRecord(t.addSecs(60 * i)), 3, &folder, &error), qPrintable(error));
        written << QFileInfo(folder).fileName();
    }
    QStringList listed;
    for (const SendRecordSummary &s : listSendRecords(config))
        listed << s.id;
    // Ids are compared newest first: written[4], written[3], written[2].
    QCOMPARE(listed, (QStringList {written[4], written[3], written[2]}));
    // The oldest record is deleted, while the foreign notes folder and the summary-less folder
    // both survive.
    QVERIFY(!QFileInfo::exists(history + QLatin1Char('/') + written[0]));
    QVERIFY(QFileInfo::exists(history + QStringLiteral("/notes/readme.txt")));
    QVERIFY(QFileInfo::exists(history + QStringLiteral("/2020-01-01T00-00-00.000Z")));
    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(fresh));
}

void TestHistory::fullDiskLeavesNoRecord()
{
    const QString config = path(QStringLiteral("small"));
    // 64 KB of room, against a record that carries a 200 KB bank file.
    SmallDisk disk(config, 64);
    if (!disk.mounted())
        QSKIP("no small file system can be mounted here (needs root on Linux)");
    SendRecord big = sampleRecord(QDateTime::currentDateTimeUtc());
    // 200 * 1024 = 204800 bytes, more than three times the 65536 bytes of the mount, so the write
    // must run out of room partway.
    big.bankFiles.insert(QStringLiteral("bank2.bin"), QByteArray(200 * 1024, '\2'));
    QString folder;
    QString error;
    // A failed write returns false, gives an error message and leaves the folder out-parameter
    // empty.
    QVERIFY(!writeSendRecord(config, big, 10, &folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(folder.isEmpty());
    QVERIFY(listSendRecords(config).isEmpty());
    // Not even a hidden half: the room is free again for the next record.
    QCOMPARE(QDir(historyFolder(config)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The sample record, with only a 2 KB bank file, must fit once nothing from the failed attempt
    // remains.
    QVERIFY2(writeSendRecord(config, sampleRecord(QDateTime::currentDateTimeUtc()), 10, &folder, &error),
             qPrintable(error));
    QCOMPARE(listSendRecords(config).size(), 1);
}

void TestHistory::readOnlyHistoryLeavesNoRecord()
{
    const QString config = path(QStringLiteral("cfg"));
    QVERIFY(QDir().mkpath(historyFolder(config)));
    ReadOnlyGuard guard(historyFolder(config));
    // The test skips when the guard could not take write access away from the folder.
    if (!guard.active())
        QSKIP("the folder cannot be made read-only here");
    QString error;
    // nullptr is passed for the folder out-parameter, which must be accepted.
    QVERIFY(!writeSendRecord(config, sampleRecord(QDateTime::currentDateTimeUtc()), 10, nullptr, &error));
    // The error names the history folder in the platform's native separators.
    QVERIFY(error.contains(QDir::toNativeSeparators(historyFolder(config))));
    QVERIFY(listSendRecords(config).isEmpty());
}

void TestHistory::restoreAndUndo()
{
    const QString config = path(QStringLiteral("cfg"));
    copyFolder(fixture(QStringLiteral("base")), config);
    const QByteArray parGenThen = readFile(config + QStringLiteral("/ParGen.xml"));
    const QByteArray varThen = readFile(config + QStringLiteral("/var.xml"));

    // The snapshot is taken before finish, and recordFolder is read after it; that order is the
    // one the test keeps.
    SendRecorder recorder(config, QStringLiteral("network"), QStringLiteral("windows"));
    recorder.snapshot({});
    LaunchResult finished;
    // A finished run with exit code 0 is what later makes readLastSend report a success.
    finished.outcome = LaunchResult::Outcome::Finished;
    finished.exitCode = 0;
    QString error;
    QVERIFY2(recorder.finish(finished, path(QStringLiteral("updater")), 1000, 10, &error), qPrintable(error));
    const QString sent = recorder.recordFolder();

    // Afterwards the configuration changes: a new port, and the table is gone.
    applyEdit(config, QStringLiteral("ParGen.xml|<TCP_PORT>502<|<TCP_PORT>5020<"));
    applyEdit(config, QStringLiteral("var.xml||~"));
    const QByteArray parGenNow = readFile(config + QStringLiteral("/ParGen.xml"));

    QString undo;
    // Restoring writes the replaced documents to a new record first and reports its folder in
    // `undo`.
    QVERIFY2(restoreSendRecord(config, sent, 10, &undo, &error), qPrintable(error));
    QCOMPARE(readFile(config + QStringLiteral("/ParGen.xml")), parGenThen);
    QCOMPARE(readFile(config + QStringLiteral("/var.xml")), varThen);
    // After the restore, the live configuration has no difference from what was sent.
    QVERIFY(diffConfigurations(loadConfigSnapshot(sent), loadConfigSnapshot(config)).isEmpty());

    // The documents it replaced were kept first; restoring them undoes the restore.
    SendRecordSummary kept;
    QVERIFY(readSendRecordSummary(undo, &kept));
    // The undo record is marked BeforeRestore, and restoredFrom holds only the sent record's
    // folder name, not its full path.
    QCOMPARE(kept.kind, SendRecord::Kind::BeforeRestore);
    QCOMPARE(kept.restoredFrom, QFileInfo(sent).fileName());
    // The undo record is the newest in the list.
    QCOMPARE(listSendRecords(config).first().folder, undo);
    // The last send is still the send, not the restore's record.
    SendRecordSummary last;
    // readLastSend passes over the BeforeRestore record and still returns the send, and it returns
    // false for a folder with no history.
    QVERIFY(readLastSend(config, &last));
    QCOMPARE(last.folder, sent);
    QVERIFY(last.succeeded());
    QVERIFY(!readLastSend(path(QStringLiteral("never-sent")), &last));
    // The undo record has no var.xml, and restoring it deletes the live var.xml again.
    QVERIFY(restoreSendRecord(config, undo, 10, nullptr, &error));
    QCOMPARE(readFile(config + QStringLiteral("/ParGen.xml")), parGenNow);
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/var.xml")));

    // A damaged record changes nothing.
    QVERIFY(QFile::remove(sent + QStringLiteral("/ParGen.xml")));
    QVERIFY(!restoreSendRecord(config, sent, 10, nullptr, &error));
    QVERIFY(error.contains(QStringLiteral("ParGen.xml")));
    QCOMPARE(readFile(config + QStringLiteral("/ParGen.xml")), parGenNow);
}

void TestHistory::diffFindsExactlyTheChanges_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("expected");
    // row3 is only the opening of a row, used as an anchor; row2 is a whole row, so removing it
    // leaves no stray text.
    const QString row3 = QStringLiteral("<row DATA_TYPE=\"4\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"300\"");
    const QString row2 = QStringLiteral("<row DATA_TYPE=\"1\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"200\" RTU_ADD_DEV=\"2\" "
                                        "RTU_ADDRESS=\"0\" N_POINT=\"16\" MNEMONIC=\"valves\"/>");
    // The trailing newline and two spaces keep the inserted row indented like the row it is put in
    // front of.
    const QString inserted = QStringLiteral("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"9\" TCP_ADDRESS=\"9\" RTU_ADD_DEV=\"9\" "
                                            "RTU_ADDRESS=\"9\" N_POINT=\"9\" MNEMONIC=\"new\"/>\n  ");
    QTest::newRow("nothing") << QStringList() << "";
    QTest::newRow("a parameter") << QStringList {"ParGen.xml|<TCP_PORT>502<|<TCP_PORT>5020<"} << "P:TCP_PORT=502>5020";
    // Dropping BAUD is expected to read as its default 7. Dropping TCP_PORT at 502 gives no
    // change, so 502 counts as its default.
    QTest::newRow("element dropped: its default")
        << QStringList {"ParGen.xml|<BAUD>4</BAUD>|"} << "P:BAUD=4>7";
    QTest::newRow("element at its default dropped") << QStringList {"ParGen.xml|<TCP_PORT>502</TCP_PORT>|"} << "";
    QTest::newRow("element only the image reads")
        << QStringList {"ParGen.xml|<MODE>|<Fast_Boot>1</Fast_Boot><MODE>"} << "P:Fast_Boot=->1";
    // Rows are numbered from 1; a row put in front of the third row becomes row 3 of the new
    // table.
    QTest::newRow("row inserted") << QStringList {"var.xml|" + row3 + "|" + inserted + row3} << "+3";
    QTest::newRow("row removed") << QStringList {"var.xml|" + row2 + "|"} << "-2";
    // The edit changes the row in place, so it keeps number 5 on both sides.
    QTest::newRow("row changed") << QStringList {"var.xml|N_POINT=\"20\" MNEMONIC=\"pump 2\"|N_POINT=\"21\" MNEMONIC=\"pump 2\""}
                                 << "~5>5";
    // With one insertion at 2, the "alarms" row moves from 6 to 7 and is reported as changed, not
    // as removed and added.
    QTest::newRow("row inserted above a changed row")
        << QStringList {"var.xml|" + row2 + "|" + inserted + row2,
                        "var.xml|N_POINT=\"8\" MNEMONIC=\"alarms\"|N_POINT=\"9\" MNEMONIC=\"alarms\""}
        << "+2;~6>7";
    // Deleting var.xml removes all eight of the fixture's rows.
    QTest::newRow("table removed") << QStringList {"var.xml||~"} << "-1;-2;-3;-4;-5;-6;-7;-8";
    QTest::newRow("function switched off") << QStringList {"EnableFunctions.xml|\"16\" Enabled=\"Y\"|\"16\" Enabled=\"N\""}
                                           << "F16:off";
    // The mnemonic edit belongs to function 3, which comes before function 5 in the expected
    // order.
    QTest::newRow("function switched on, mnemonic changed")
        << QStringList {"EnableFunctions.xml|\"5\" Enabled=\"N\"|\"5\" Enabled=\"Y\"",
                        "EnableFunctions.xml|Mnemonic=\"reads\"|Mnemonic=\"all reads\""}
        << "F3:m;F5:on";
    QTest::newRow("all three") << QStringList {"ParGen.xml|<MODE>1<|<MODE>0<", "var.xml|" + row2 + "|",
                                               "EnableFunctions.xml|\"1\" Enabled=\"Y\"|\"1\" Enabled=\"N\""}
                               << "P:MODE=1>0;-2;F1:off";
}

void TestHistory::diffFindsExactlyTheChanges()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, expected);
    // Both folders start as the same fixture, and only `after` is edited, so every reported change
    // comes from the edits.
    const QString before = path(QStringLiteral("before"));
    const QString after = path(QStringLiteral("after"));
    copyFolder(fixture(QStringLiteral("base")), before);
    copyFolder(fixture(QStringLiteral("base")), after);
    for (const QString &edit : edits)
        applyEdit(after, edit);
    const ConfigSnapshot a = loadConfigSnapshot(before);
    const ConfigSnapshot b = loadConfigSnapshot(after);
    // The two error strings are concatenated so that a failure shows whichever load went wrong.
    QVERIFY2(a.error.isEmpty() && b.error.isEmpty(), qPrintable(a.error + b.error));
    const ConfigDiff diff = diffConfigurations(a, b);
    QCOMPARE(signature(diff), expected);
    // The text names every change once (plus a heading per part), or says there is none.
    const QStringList lines = describeConfigDiff(diff);
    if (expected.isEmpty())
        QCOMPARE(lines, QStringList {Str(StringId::NoDifferences)});
    else
        QVERIFY(lines.size() > expected.count(QLatin1Char(';')) + 1);
}

void TestHistory::missingDocumentsEqualTheirDefaults()
{
    // An empty folder is compared with one holding default parameters, an empty table and default
    // functions, so missing documents must read as those defaults.
    const QString none = path(QStringLiteral("none"));
    const QString saved = path(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(none));
    QVERIFY(QDir().mkpath(saved));
    QVERIFY(writeFile(saved + QStringLiteral("/ParGen.xml"), parameterFileBytes(defaultParameters())));
    QVERIFY(writeFile(saved + QStringLiteral("/var.xml"), "<TCP_TO_RTU/>\n<!--SW_VERSION = 2.711-->\n"));
    QVERIFY(writeFile(saved + QStringLiteral("/EnableFunctions.xml"),
                      enabledFunctionsDocumentBytes(EnabledFunctions())));
    const ConfigDiff d = diffConfigurations(loadConfigSnapshot(none), loadConfigSnapshot(saved));
    QVERIFY2(d.isEmpty(), qPrintable(describeConfigDiff(d).join('\n')));
}

void TestHistory::fullTables_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // Inserting before row 10 of a table kept at 2000 rows pushes the old row 2000 out, so the
    // diff is one addition and one removal, not 1990 changes.
    QTest::newRow("one row inserted, the last pushed out") << "insert" << "+10;-2000";
    QTest::newRow("every row rewritten") << "rewrite" << "2000 changed";
}

void TestHistory::fullTables()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    QByteArray a = "<TCP_TO_RTU>\n";
    QByteArray b = "<TCP_TO_RTU>\n";
    // In insert mode b gains rowXml(99999, 1) in front of row 10 and skips row 2000, so both
    // tables hold 2000 rows; in rewrite mode only N_POINT changes from 1 to 2.
    for (int i = 1; i <= 2000; ++i) {
        a += rowXml(i, 1);
        if (change == QLatin1String("insert")) {
            if (i == 10)
                b += rowXml(99999, 1);
            if (i < 2000)
                b += rowXml(i, 1);
        } else {
            b += rowXml(i, 2);
        }
    }
    QVERIFY(writeFile(path(QStringLiteral("a/var.xml")), a + "</TCP_TO_RTU>\n"));
    QVERIFY(writeFile(path(QStringLiteral("b/var.xml")), b + "</TCP_TO_RTU>\n"));
    const ConfigDiff d = diffConfigurations(loadConfigSnapshot(path(QStringLiteral("a"))),
                                            loadConfigSnapshot(path(QStringLiteral("b"))));
    if (expected.endsWith(QLatin1String("changed"))) {
        // Every row is expected to be paired with the row of the same number, as 2000 changes and
        // not 2000 removals plus 2000 additions.
        QCOMPARE(d.rows.size(), 2000);
        for (const RowChange &c : d.rows)
            QVERIFY(c.kind == RowChange::Kind::Changed && c.oldRow == c.newRow);
    } else {
        QCOMPARE(signature(d), expected);
    }
}

void TestHistory::unreadableDocumentIsReported()
{
    const QString folder = path(QStringLiteral("bad"));
    copyFolder(fixture(QStringLiteral("base")), folder);
    QVERIFY(writeFile(folder + QStringLiteral("/var.xml"), "<TCP_TO_RTU><row></TCP_TO_RTU>"));
    const ConfigSnapshot s = loadConfigSnapshot(folder);
    QVERIFY(s.error.contains(QStringLiteral("var.xml")));
    QVERIFY(s.error.contains(QStringLiteral("line 1")));
}

void TestHistory::hostileRecordDocuments_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("plant");
    QTest::newRow("ParGen.xml nested 60000 levels") << QStringLiteral("ParGen.xml") << QStringLiteral("deep");
    QTest::newRow("var.xml beyond the read limit") << QStringLiteral("var.xml") << QStringLiteral("large");
    QTest::newRow("ParGen.xml with 200000 attributes") << QStringLiteral("ParGen.xml") << QStringLiteral("attributes");
    QTest::newRow("var.xml linked to /dev/zero") << QStringLiteral("var.xml") << QStringLiteral("zero");
    QTest::newRow("ParGen.xml a FIFO") << QStringLiteral("ParGen.xml") << QStringLiteral("fifo");
    QTest::newRow("EnableFunctions.xml linked outside") << QStringLiteral("EnableFunctions.xml") << QStringLiteral("link");
}

// A record's documents are read with the configuration's limits: `diff` refuses at once, naming the
// document, whatever sits at its name (no crash, no unbounded read, no wait on a FIFO).
void TestHistory::hostileRecordDocuments()
{
    QFETCH(QString, document);
    QFETCH(QString, plant);
    const QString config = path(QStringLiteral("config"));
    const QString record = path(QStringLiteral("config/history/20260101T000000Z"));
    copyFolder(fixture(QStringLiteral("base")), config);
    copyFolder(fixture(QStringLiteral("base")), record);
    // The name is cleared first, so each plant case starts with nothing there; linking and making
    // a FIFO need an absent path.
    const QString target = joinPath(record, document);
    QFile::remove(target);
    if (plant == QLatin1String("deep")) {
        // 60000 nested <a> elements with their closings.
        QVERIFY(writeFile(target, QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000)));
    } else if (plant == QLatin1String("large")) {
        // 5 MiB of spaces inside the root, beyond the read limit named in this row's tag.
        QVERIFY(writeFile(target, "<TCP_TO_RTU>" + QByteArray(5 * 1024 * 1024, ' ') + "</TCP_TO_RTU>"));
    } else if (plant == QLatin1String("attributes")) {
        QByteArray attributes;
        for (int i = 0; i < 200000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        QVERIFY(writeFile(target, "<General_Parameter" + attributes + "/>"));
    } else {
#ifdef Q_OS_WIN
        QSKIP("links, devices and FIFOs are the POSIX cases");
#else
        if (plant == QLatin1String("fifo"))
            QVERIFY(makeFifo(target));
        else
            QVERIFY(QFile::link(plant == QLatin1String("zero") ? QStringLiteral("/dev/zero")
                                                              : joinPath(config, QStringLiteral("ParGen.xml")),
                                target));
#endif
    }
    const ConfigSnapshot s = loadConfigSnapshot(record);
    // The load error must name the planted path in native separators.
    QVERIFY2(s.error.contains(QDir::toNativeSeparators(target)), qPrintable(s.error));
    // The command-line diff is expected to exit with 2 and name the same path on stderr.
    const CliRun r = runProgram(cliPath(), {QStringLiteral("diff"), config, record});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(target)), qPrintable(r.err));
}

void TestHistory::rowsReadAsTheXmlReaderReadsThem_data()
{
    QTest::addColumn<QByteArray>("document");
    // Closes the root and adds the trailing comment that the table documents carry.
    const QByteArray tail = "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
    QTest::newRow("as written") << QByteArray("<TCP_TO_RTU>\n  <row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" MNEMONIC=\"a\"/>\n") + tail;
    // Entity and character references must come out decoded exactly as the DOM decodes them.
    QTest::newRow("references") << QByteArray("<TCP_TO_RTU><row MNEMONIC=\"&lt;tank&gt; &amp; &quot;pump&quot; &#9;&#10;&#x41;&apos;\"/>") + tail;
    QTest::newRow("blanks in a value") << QByteArray("<TCP_TO_RTU><row MNEMONIC=\"a\tb\nc\"/>") + tail;
    QTest::newRow("line end in a value") << QByteArray("<TCP_TO_RTU><row MNEMONIC=\"a\r\nb\"/>") + tail;
    QTest::newRow("not ASCII") << QByteArray("<TCP_TO_RTU><row MNEMONIC=\"Pumpe Süd ✓\"/>") + tail;
    // Any child element of the root counts as a row, whatever its name; unknown attributes are
    // ignored and order does not matter.
    QTest::newRow("any element name, attributes in any order")
        << QByteArray("<TCP_TO_RTU><entry N_POINT=\"5\" DATA_TYPE=\"4\" other=\"x\"/><row/>") + tail;
    QTest::newRow("empty root") << QByteArray("<TCP_TO_RTU/>\n<!--SW_VERSION = 2.711-->\n");
    QTest::newRow("declaration and comment first")
        << QByteArray("<?xml version=\"1.0\"?><!-- c --><TCP_TO_RTU><row DATA_TYPE=\"1\"/>") + tail;
    // Text and child elements inside a row are expected to leave its attributes readable.
    QTest::newRow("rows with content") << QByteArray("<TCP_TO_RTU><row DATA_TYPE=\"2\">text<b/></row>") + tail;
    QTest::newRow("single quotes, blanks around =")
        << QByteArray("<TCP_TO_RTU><row DATA_TYPE='2' N_POINT = \"7\"/>") + tail;
    QTest::newRow("attribute on the root") << QByteArray("<TCP_TO_RTU version=\"2\"><row DATA_TYPE=\"2\"/>") + tail;
}

void TestHistory::rowsReadAsTheXmlReaderReadsThem()
{
    QFETCH(QByteArray, document);
    QVERIFY(writeFile(path(QStringLiteral("c/var.xml")), document));
    const ConfigSnapshot s = loadConfigSnapshot(path(QStringLiteral("c")));
    QVERIFY2(s.error.isEmpty(), qPrintable(s.error));

    // The reference: the DOM's reading of the same bytes.
    QDomDocument dom;
    // The DOM's parse of the same bytes serves as the reference.
    QVERIFY(dom.setContent(document));
    std::vector<DocumentRow> expected;
    // Every child element of the root becomes one expected row, whatever its name.
    for (QDomElement e = dom.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        DocumentRow row;
        // Only the seven attributes from documentRowAttributes are compared;
        // QDomElement::attribute gives an empty string for any that is missing.
        for (int a = 0; a < 7; ++a)
            row.attributes[a] = e.attribute(QString(documentRowAttributes()[a]));
        expected.push_back(row);
    }
    // The row count must match, and then each of the seven attributes row by row.
    QCOMPARE(s.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (int a = 0; a < 7; ++a)
            QCOMPARE(s.rows[i].attributes[a], expected[i].attributes[a]);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
