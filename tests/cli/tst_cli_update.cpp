/*
 * Runs the command-line `update` subcommand end to end against a fake updater placed in a
 * temporary program folder, and checks the XML document written for the updater, the send record
 * kept, the printed text and the exit code. init builds a fresh tree before every test function: a
 * program folder holding the updater and firmware images, and a configuration folder with an empty
 * bin subfolder. args() prefixes each command with `update`, that configuration folder and
 * --program-folder. Most runs pass --skip-ping; the two that ping skip themselves when the run
 * reports what their skip messages call a missing ICMP socket. After a run the tests ask
 * recordedArguments whether the updater was started.
 */
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "SendRecord.h"
#include "UpdateTestSupport.h"
#include "XmlDocs.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {


// The network namespace of this process, as readlink(1) prints it ("net:[...]").
QString networkNamespace()
{
#ifdef Q_OS_LINUX
    // Zero-filled and read with one byte less than its size, so the last byte stays zero; readlink
    // does not terminate the text itself.
    char buffer[128] = {};
    const ssize_t n = ::readlink("/proc/self/ns/net", buffer, sizeof buffer - 1);
    // readlink returns -1 on failure and the byte count otherwise; only n bytes are taken, and
    // zero or failure give an empty string, which the caller's "net:[" prefix check turns into a
    // skip.
    return n > 0 ? QString::fromLatin1(buffer, int(n)) : QString();
#else
    // Off Linux the empty result makes silentHostInOwnNetworkNamespace skip.
    return QString();
#endif
}

} // namespace

// Each private slot is a QtTest test function, with init() run before every one; a slot ending in
// _data supplies the rows of the function with the same name.
class TestCliUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void updatesAgainstLoopback();
    void optionsReachTheDocument_data();
    void optionsReachTheDocument();
    void documentNamesWhatTheBuildWrote_data();
    void documentNamesWhatTheBuildWrote();
    void parallelUpdatesEachSendTheirOwnDocument();
    void fullDiskKeepsTheDocumentAndStartsNothing();
    void outcomes_data();
    void outcomes();
    void addressIsCheckedEvenWithoutPing_data();
    void addressIsCheckedEvenWithoutPing();
    void canonicalAddressIsHandedOver();
    void missingFirmwareStopsTheUpdate();
    void likelyMistakesStopTheSendUntilAccepted();
    void usageErrors_data();
    void usageErrors();
    void silentHostInOwnNetworkNamespace();

private:
    // The fake updater's path inside the program folder that every run passes with
    // --program-folder, so it follows m_program and changes with each init.
    QString updater() const { return QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe")); }
    QStringList args(const QStringList &extra) const
    {
        // Only the current test's configuration and program folders appear here; tests that need
        // other folders (the full disk, the parallel runs) build their arguments by hand.
        return QStringList {QStringLiteral("update"), m_config, QStringLiteral("--program-folder"), m_program} + extra;
    }
    // Held by pointer so init can replace it: assigning a new one destroys the old QTemporaryDir,
    // which removes the previous test's tree.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_config;
};

void TestCliUpdate::initTestCase()
{
    Load_Default_Strings();
    // Every test runs the tool as a separate process, so a missing or non-executable binary stops
    // the whole case here, with its path in the message.
    QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
}

void TestCliUpdate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->filePath(QStringLiteral("Quiltor Program"));
    m_config = m_dir->filePath(QStringLiteral("Plants/Line 2"));
    QVERIFY(QDir().mkpath(m_program));
    // The bin subfolder exists before any run; documentNamesWhatTheBuildWrote lists it afterwards
    // to compare with the file names the document gives.
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/bin")));
    QVERIFY(writeRecordingUpdater(updater()));
    QVERIFY(writeFirmwareImages(m_program));
}

void TestCliUpdate::updatesAgainstLoopback()
{
    const CliRun r = runProgram(cliPath(), args({QStringLiteral("--ip"), QStringLiteral("127.0.0.1")}));
    // Without --skip-ping the tool pings first; an error beginning with the string numbered 71
    // makes the test skip rather than fail.
    if (r.exitCode == 1 && r.err.startsWith(Str(71)))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket may be opened here: %1").arg(r.err)));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(Str(69)));
    bool ran = false;
    // The tool starts the updater with no command-line arguments; ran being true shows that it did
    // start.
    QCOMPARE(recordedArguments(updater(), &ran), QStringList());
    QVERIFY(ran);
    // The updater found its document, naming this configuration's banks and the MASTER folder.
    const LoadedDocument seen = parseXmlDocument(readFile(updater() + QStringLiteral(".seen.xml")));
    QCOMPARE(seen.status, LoadStatus::Ok);
    const QStringList flat = flattenDocument(seen.doc);
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.1")));
    // Operation 1 takes a firmware image from the MASTER folder of the program folder and
    // operation 4 a bank file from the configuration's bin folder, both in native separators.
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/Operations/Operation[1]/Ope_FileName=")
                          + QDir::toNativeSeparators(m_program + QStringLiteral("/MASTER/Sim42893_K.sim"))));
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/Operations/Operation[4]/Ope_FileName=")
                          + QDir::toNativeSeparators(m_config + QStringLiteral("/bin/bank1.bin"))));
    // Eight file names with default options, as in the "all" row of optionsReachTheDocument.
    QCOMPARE(flat.filter(QStringLiteral("/Operation[")).filter(QStringLiteral("Ope_FileName")).size(), 8);
}

void TestCliUpdate::optionsReachTheDocument_data()
{
    // readFirm and afterFirm are the distinct Ope_Read_Back and Ope_GoToApp_After values of
    // firmware operations (bank type 1), readConf the distinct Ope_Read_Back of the others,
    // comma-joined and empty when no such operation exists; e.g. "no firmware" gives five
    // configuration operations, so both firmware columns are empty.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("operations");
    QTest::addColumn<QString>("readFirm");
    QTest::addColumn<QString>("readConf");
    QTest::addColumn<QString>("afterFirm");
    QTest::newRow("all") << QStringList() << 8 << "1" << "1" << "0";
    QTest::newRow("no firmware") << QStringList {"--no-firmware"} << 5 << "" << "1" << "";
    // Firmware alone: three operations, no read-back, and the device goes to the application
    // afterwards, unlike the "all" row's 0.
    QTest::newRow("no configuration, no read-back")
        << QStringList {"--no-configuration", "--no-read-firmware"} << 3 << "0" << "" << "1";
    QTest::newRow("no read configuration") << QStringList {"--no-read-configuration"} << 8 << "1" << "0" << "0";
    QTest::newRow("nothing") << QStringList {"--no-firmware", "--no-configuration"} << 0 << "" << "" << "";
}

void TestCliUpdate::optionsReachTheDocument()
{
    QFETCH(QStringList, options);
    QFETCH(int, operations);
    QFETCH(QString, readFirm);
    QFETCH(QString, readConf);
    QFETCH(QString, afterFirm);
    const CliRun r = runProgram(cliPath(), args(QStringList {"--ip", " 127.000.000.007", "--skip-ping"} + options));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const LoadedDocument doc = loadXmlDocument(QDir(m_program).filePath(QStringLiteral("Ethernet_Update.xml")));
    QCOMPARE(doc.status, LoadStatus::Ok);
    const QStringList flat = flattenDocument(doc.doc);
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.7")));
    // With operations the flattened lines continue under "Operations/"; with none the element is
    // flattened as "Operations=" with empty text.
    QVERIFY(flat.contains(QStringLiteral("Ethernet_Update/Operations") + (operations ? "/" : "=")));
    // One line per operation ends in "Operation[n]/"; the pattern takes a single digit, which
    // covers at most nine operations.
    const QStringList ops = flat.filter(QRegularExpression(QStringLiteral("Operation\\[\\d\\]/$")));
    QCOMPARE(ops.size(), operations);
    QStringList firmReads;
    QStringList confReads;
    QStringList firmAfter;
    for (const QString &prefix : ops) {
        // The prefix holds the full path of one operation, so each filter finds that operation's
        // field only; value(0) gives an empty string if the field is absent.
        const QString bank = flat.filter(prefix + QStringLiteral("Ope_Bank_Type=")).value(0).section('=', 1);
        const QString read = flat.filter(prefix + QStringLiteral("Ope_Read_Back=")).value(0).section('=', 1);
        (bank == QLatin1String("1") ? firmReads : confReads) << read;
        if (bank == QLatin1String("1"))
            firmAfter << flat.filter(prefix + QStringLiteral("Ope_GoToApp_After=")).value(0).section('=', 1);
    }
    // Each list keeps the distinct values, so operations that disagree show as e.g. "0,1" and fail
    // the compare.
    firmReads.removeDuplicates();
    confReads.removeDuplicates();
    firmAfter.removeDuplicates();
    QCOMPARE(firmReads.join(','), readFirm);
    QCOMPARE(confReads.join(','), readConf);
    QCOMPARE(firmAfter.join(','), afterFirm);
}

void TestCliUpdate::documentNamesWhatTheBuildWrote_data()
{
    // Besides the rows from addDeviceSelectRows, one whose Device_Select is the word "one",
    // expected to be treated as the plain gateway.
    addDeviceSelectRows();
    QTest::newRow("a word") << QByteArray("<General_Parameter><Device_Select>one</Device_Select></General_Parameter>")
                            << false;
}

// The updater's document names exactly the bank files this build wrote (bank_A.bin, which
// no updater operation takes, aside), in the form of the device they were built for.
void TestCliUpdate::documentNamesWhatTheBuildWrote()
{
    QFETCH(QByteArray, parGen);
    QFETCH(bool, wifi);
    // An empty parGen leaves the configuration without ParGen.xml, as init created it.
    if (!parGen.isEmpty())
        QVERIFY(writeFile(m_config + QStringLiteral("/ParGen.xml"), parGen));
    const CliRun r = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const LoadedDocument doc = loadXmlDocument(QDir(m_program).filePath(QStringLiteral("Ethernet_Update.xml")));
    QCOMPARE(doc.status, LoadStatus::Ok);
    const QString bin = QDir::toNativeSeparators(m_config + QStringLiteral("/bin/"));
    QStringList named;
    // Only names under this configuration's bin folder count, so firmware images from the program
    // folder are left out; mid() keeps the file name alone.
    for (const QString &line : flattenDocument(doc.doc).filter(QStringLiteral("/Ope_FileName=") + bin))
        named << line.section(QLatin1Char('='), 1).mid(bin.size());
    named.sort();
    QStringList written = QDir(m_config + QStringLiteral("/bin")).entryList(QDir::Files, QDir::Name);
    // bank_A.bin is written but taken by no operation, and bank_k.bin appears in the document as
    // kUpdaterBankKName, so the listing is brought to the document's form before comparing.
    written.removeAll(QStringLiteral("bank_A.bin"));
    written.replaceInStrings(QStringLiteral("bank_k.bin"), QLatin1String(kUpdaterBankKName));
    written.sort();
    QCOMPARE(named, written);
    // The port and the printed device form must both follow the same Wi-Fi decision: 10000 for the
    // Wi-Fi gateway, 2007 otherwise.
    QCOMPARE(doc.doc.documentElement().firstChildElement(QStringLiteral("Application_Port")).text(),
             wifi ? QStringLiteral("10000") : QStringLiteral("2007"));
    QVERIFY(r.out.contains(wifi ? QStringLiteral("(Wi-Fi gateway)") : QStringLiteral("(plain gateway)")));
}

// Updates of several configurations from one program folder at once: each updater starts
// on the document of the run that started it, naming that run's address.
void TestCliUpdate::parallelUpdatesEachSendTheirOwnDocument()
{
    // The fake updater reads its document a moment after it starts, as a slow one would.
    QVERIFY(writeStandInUpdater(updater(), "sleep 200\ndocument-by-parent"));
    QMap<qint64, QString> addressOf;
    QList<QProcess *> runs;
    for (int i = 0; i < 8; ++i) {
        const QString config = m_dir->filePath(QStringLiteral("Plants/Line %1").arg(10 + i));
        QVERIFY(QDir().mkpath(config));
        const QString address = QStringLiteral("127.0.0.%1").arg(10 + i);
        auto *p = new QProcess(this);
        p->start(cliPath(), {QStringLiteral("update"), config, QStringLiteral("--ip"), address,
                             QStringLiteral("--skip-ping"), QStringLiteral("--program-folder"), m_program});
        // The id is read right after start, while the run is surely still alive.
        QVERIFY(p->waitForStarted());
        addressOf.insert(p->processId(), address);
        runs << p;
    }
    // All eight are started before any is waited for, so the runs overlap.
    for (QProcess *p : runs) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, qPrintable(QString::fromUtf8(p->readAllStandardError())));
        delete p;
    }
    for (auto it = addressOf.cbegin(); it != addressOf.cend(); ++it) {
        const LoadedDocument seen = parseXmlDocument(readFile(updater() + QStringLiteral(".seen.%1").arg(it.key())));
        QCOMPARE(seen.status, LoadStatus::Ok);
        QCOMPARE(seen.doc.documentElement().firstChildElement(QStringLiteral("IP_Address_Dev")).text(), it.value());
    }
}

// With the program folder on a full disk the updater's document is not written: the run
// fails saying so, the earlier document stays whole, and no updater starts on it.
void TestCliUpdate::fullDiskKeepsTheDocumentAndStartsNothing()
{
    // A small tmpfs for the program folder; where one cannot be mounted the test skips with the
    // reason given.
    SmallFileSystem fs(SmallFileSystem::Kind::Tmpfs, 256);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString program = fs.path();
    const QString updaterHere = QDir(program).filePath(QStringLiteral("Ethernet_Update.exe"));
    QVERIFY(writeRecordingUpdater(updaterHere));
    const QString document = QDir(program).filePath(QStringLiteral("Ethernet_Update.xml"));
    // An earlier document with another address, which must survive byte for byte.
    QVERIFY(writeFile(document, "<Ethernet_Update><IP_Address_Dev>127.0.0.9</IP_Address_Dev></Ethernet_Update>"));
    QVERIFY(fs.fill(8 * 1024));   // room for the lock file only
    const CliRun r = runProgram(cliPath(), {QStringLiteral("update"), m_config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                                            QStringLiteral("--skip-ping"), QStringLiteral("--program-folder"), program});
    QCOMPARE(r.exitCode, 1);
    // Exit 1 and the disk-full message; the compare below shows the old document was not cut
    // short.
    QVERIFY2(r.err.contains(Str(StringId::DiskFullFileLeft)), qPrintable(r.err));
    QCOMPARE(readFile(document), QByteArray("<Ethernet_Update><IP_Address_Dev>127.0.0.9</IP_Address_Dev></Ethernet_Update>"));
    // ran starts true so that only recordedArguments can clear it; the same pattern is used
    // wherever a start must be ruled out.
    bool ran = true;
    recordedArguments(updaterHere, &ran);
    QVERIFY(!ran);
}

void TestCliUpdate::outcomes_data()
{
    QTest::addColumn<QByteArray>("steps");   // of the stand-in updater; empty: no updater at all
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("printed");     // what the updater printed, as the record keeps it
    // Lines printed to either stream both appear in the printed column, in the order printed.
    QTest::newRow("code 0") << QByteArray("out written 3 banks\nerr verify ok\nexit 0") << QStringList() << 0
                            << "succeeded" << "written 3 banks\nverify ok\n";
    QTest::newRow("code 3") << QByteArray("err device did not answer\nexit 3") << QStringList() << 1
                            << "exit-code" << "device did not answer\n";
    QTest::newRow("crashed") << QByteArray("out going down\ncrash") << QStringList() << 1 << "crashed"
                             << "going down\n";
    // The "pid" step plus --timeout 1 makes the tool give up while the updater still runs;
    // outcomes ends that process afterwards through its pid file.
    QTest::newRow("still running") << QByteArray("pid\nout started\nsleep 30000")
                                   << QStringList {"--timeout", "1"} << 1 << "still-running" << "started\n";
    QTest::newRow("not found") << QByteArray() << QStringList() << 1 << "not-found" << "";
    // Here the bytes of a file that is no program at all.
    QTest::newRow("not started") << QByteArray("not a program") << QStringList() << 1 << "not-started" << "";
}

void TestCliUpdate::outcomes()
{
    QFETCH(QByteArray, steps);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QString, printed);
    // Removed first, so the "not found" row truly has no updater and other rows begin with none.
    QFile::remove(updater());
    // Raw bytes without execute permission: the file exists but cannot start.
    if (outcome == QLatin1String("not-started"))
        QVERIFY(writeFile(updater(), steps));   // not executable
    else if (!steps.isEmpty())
        QVERIFY(writeStandInUpdater(updater(), steps));
    // Exit code 0 only on success; every failure gives 1.
    const CliRun r = runProgram(cliPath(), args(QStringList {"--ip", "127.0.0.1", "--skip-ping"} + extra));
    QCOMPARE(r.exitCode, exitCode);

    // The words of the windows, on stdout for success and stderr otherwise.
    const QList<SendRecordSummary> records = listSendRecords(m_config);
    // Exactly one send record per run, even when the updater was missing or could not start.
    QCOMPARE(records.size(), 1);
    const SendRecordSummary &s = records.first();
    QCOMPARE(sendOutcomeKey(s.outcome), outcome);
    // The record's message is also what the user is shown, on stdout on success and on stderr
    // otherwise.
    QVERIFY2((exitCode == 0 ? r.out : r.err).contains(s.message), qPrintable(r.out + r.err));
    // The last branch fills its second placeholder with nothing, and startsWith lets the real
    // message carry more text after the expected part.
    const QString expected = outcome == QLatin1String("succeeded")       ? Str(StringId::UpdaterEndedCode0)
                           : outcome == QLatin1String("exit-code")       ? Str(StringId::UpdaterEndedCodeUpdate).arg(3)
                           : outcome == QLatin1String("crashed")         ? Str(StringId::UpdaterEndedAbnormallyCrashed)
                           : outcome == QLatin1String("still-running")   ? Str(StringId::UpdaterStillRunningAfter).arg(1)
                           : outcome == QLatin1String("not-found")       ? Str(StringId::UpdaterNotFoundLooked).arg(QDir::toNativeSeparators(updater()))
                                                                         : Str(StringId::UpdaterCouldNotStarted).arg(QDir::toNativeSeparators(updater()), QString());
    QVERIFY2(s.message.startsWith(expected), qPrintable(s.message));

    // What the updater printed reached the terminal and the record alike.
    QCOMPARE(QString::fromUtf8(readSendRecordOutput(s.folder)), printed);
    // Even lines the updater wrote to stderr must appear on the tool's stdout.
    for (const QString &line : printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(r.out.contains(line), qPrintable(r.out));
    QCOMPARE(s.target, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.origin, QStringLiteral("quiltor-cli"));
    QCOMPARE(s.documents, QStringList());   // the configuration holds no document
    QCOMPARE(s.bankFiles.size(), 5);        // the plain device's, bank_A excepted

    // Only the still-running row writes a pid file; that process must still be alive, and it is
    // ended so it does not outlive the test.
    const QString pidFile = updater() + QStringLiteral(".pid");
    if (QFileInfo::exists(pidFile)) {
        // Left running by the tool; ended here.
        const qint64 pid = readFile(pidFile).trimmed().toLongLong();
        QVERIFY(pid > 0);
        QVERIFY(processRunning(pid));
        endProcess(pid);
    }
}

void TestCliUpdate::addressIsCheckedEvenWithoutPing_data()
{
    // Every row must be refused with exit 2 before anything is written; most add --skip-ping to
    // show the check does not depend on the ping, and the last row goes through the ping path with
    // a host name.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("skipPing");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("octet above 255") << "999.1.1.1" << true;
    QTest::newRow("host name") << "localhost" << true;
    QTest::newRow("newline") << "127.0.0.1\n" << true;
    QTest::newRow("a line more") << "127.0.0.1\nrm -rf /" << true;
    QTest::newRow("three parts") << "127.0.1" << true;
    QTest::newRow("host name, with the check") << "gateway.example" << false;
}

void TestCliUpdate::addressIsCheckedEvenWithoutPing()
{
    QFETCH(QString, address);
    QFETCH(bool, skipPing);
    QStringList extra {QStringLiteral("--ip"), address};
    if (skipPing)
        extra << QStringLiteral("--skip-ping");
    const CliRun r = runProgram(cliPath(), args(extra));
    // Exit 2, the code usageErrors expects for bad arguments, with the address quoted back as
    // given.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(Str(StringId::NotDeviceAddressGive).arg(address)), qPrintable(r.err));
    bool ran = true;
    recordedArguments(updater(), &ran);
    QVERIFY(!ran);
    // No document and no send record: the address is checked before any file is written.
    QVERIFY(!QFileInfo::exists(QDir(m_program).filePath(QStringLiteral("Ethernet_Update.xml"))));
    QVERIFY(listSendRecords(m_config).isEmpty());
}

void TestCliUpdate::canonicalAddressIsHandedOver()
{
    // "010" is ten here; a reader that takes a leading zero as octal would read eight.
    const CliRun r = runProgram(cliPath(), args({"--ip", "127.0.0.010", "--skip-ping"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const LoadedDocument seen = parseXmlDocument(readFile(updater() + QStringLiteral(".seen.xml")));
    QVERIFY(flattenDocument(seen.doc).contains(QStringLiteral("Ethernet_Update/IP_Address_Dev=127.0.0.10")));
    QCOMPARE(listSendRecords(m_config).first().target, QStringLiteral("127.0.0.10"));
}

void TestCliUpdate::missingFirmwareStopsTheUpdate()
{
    const QString image = QDir(m_program).filePath(QStringLiteral("MASTER/Sim42893_K64.sim"));
    // One image the default send needs; the error must name it by its native path and leave out
    // the image that is still present.
    QVERIFY(QFile::remove(image));
    const CliRun r = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping"}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(image)), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("Sim42893_K.sim")));   // only what is missing
    bool ran = true;
    recordedArguments(updater(), &ran);
    QVERIFY(!ran);

    // The configuration alone needs no firmware.
    const CliRun alone = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping", "--no-firmware"}));
    QVERIFY2(alone.exitCode == 0, qPrintable(alone.out + alone.err));
    // ran is still false from the refused run; only the firmware-free run can set it.
    recordedArguments(updater(), &ran);
    QVERIFY(ran);
}

// What lint finds goes to the user before the configuration goes to a gateway: the update
// stops with the findings, starts nothing and records nothing, unless --ignore-lint accepts
// them. A send of the firmware alone is not about the configuration and is not stopped.
void TestCliUpdate::likelyMistakesStopTheSendUntilAccepted()
{
    // A ParGen.xml that lint faults for the Modbus TCP slave's subnet mask.
    QVERIFY(writeFile(m_config + QStringLiteral("/ParGen.xml"),
                      "<General_Parameter><TCP_SUB2>0</TCP_SUB2></General_Parameter><!--SW_VERSION = 2.711-->"));
    bool ran = true;
    const CliRun stopped = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping"}));
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY2(stopped.err.contains(QStringLiteral("ParGen.xml: Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous.")),
             qPrintable(stopped.err));
    QVERIFY(stopped.err.contains(Str(StringId::NothingSentIgnoreLint)));
    recordedArguments(updater(), &ran);
    QVERIFY(!ran);
    // The stopped send leaves no history: the folder is absent or empty.
    QVERIFY(!QFileInfo::exists(m_config + QStringLiteral("/history")) || QDir(m_config + QStringLiteral("/history")).isEmpty());

    // Firmware only, with --no-configuration: the same finding does not stop it.
    const CliRun firmware = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping", "--no-configuration"}));
    QVERIFY2(firmware.exitCode == 0, qPrintable(firmware.out + firmware.err));
    // Drops the record the firmware-only run left, so the next recordedArguments reports only the
    // accepted run.
    QVERIFY(QFile::remove(updater() + QStringLiteral(".args")));

    // --ignore-lint accepts the findings and the updater starts.
    const CliRun accepted = runProgram(cliPath(), args({"--ip", "127.0.0.1", "--skip-ping", "--ignore-lint"}));
    QVERIFY2(accepted.exitCode == 0, qPrintable(accepted.out + accepted.err));
    recordedArguments(updater(), &ran);
    QVERIFY(ran);
}

void TestCliUpdate::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // usageErrors puts the configuration folder in place of CFG and a path that does not exist in
    // place of NOPE; bad arguments give 2, a missing configuration 1.
    QTest::newRow("no address") << QStringList {"update", "CFG"} << 2;
    QTest::newRow("no configuration") << QStringList {"update", "--ip", "127.0.0.1"} << 2;
    QTest::newRow("address without value") << QStringList {"update", "CFG", "--ip"} << 2;
    QTest::newRow("unknown option") << QStringList {"update", "CFG", "--ip", "127.0.0.1", "--force"} << 2;
    QTest::newRow("bad timeout") << QStringList {"update", "CFG", "--ip", "127.0.0.1", "--timeout", "x"} << 2;
    QTest::newRow("configuration missing") << QStringList {"update", "NOPE", "--ip", "127.0.0.1"} << 1;
}

void TestCliUpdate::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    arguments.replaceInStrings(QStringLiteral("CFG"), m_config);
    arguments.replaceInStrings(QStringLiteral("NOPE"), m_dir->filePath(QStringLiteral("nope")));
    const CliRun r = runProgram(cliPath(), arguments);
    QCOMPARE(r.exitCode, exitCode);
    // Every case says something on stderr and starts no updater.
    QVERIFY(!r.err.isEmpty());
    bool ran = true;
    recordedArguments(updater(), &ran);
    QVERIFY(!ran);
}

void TestCliUpdate::silentHostInOwnNetworkNamespace()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (unshare.isEmpty() || ip.isEmpty())
        QSKIP("unshare or ip is not installed: no network namespace for a silent loopback host");
    // Read before the run and compared at the end, to show this process never left its own
    // namespace.
    const QString hostNamespace = networkNamespace();
    if (!hostNamespace.startsWith(QLatin1String("net:[")))
        QSKIP("the network namespace of this process cannot be read");
    // Kept to check at the end that the host's echo setting is unchanged.
    const QByteArray hostIgnoresEcho = readFile(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    // Everything that changes the network happens inside the new namespace, and only
    // after the script has seen that it is not the host's.
    const QString script = QStringLiteral(
        "[ \"$(readlink /proc/self/ns/net)\" != \"$HOST_NS\" ] || exit 97\n"
        "\"$IP\" link set lo up || exit 98\n"
        "echo 1 > /proc/sys/net/ipv4/icmp_echo_ignore_all || exit 99\n"
        "exec \"$@\"\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOST_NS lets the script refuse, with exit 97, to change anything when it finds itself in the
    // host's namespace; IP gives it the ip binary.
    env.insert(QStringLiteral("HOST_NS"), hostNamespace);
    env.insert(QStringLiteral("IP"), ip);
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    // unshare -n runs sh in a new network namespace; the lone "sh" fills $0, so cliPath and the
    // update arguments become "$@" for exec.
    p.start(unshare, QStringList {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                  QStringLiteral("sh"), cliPath()}
                         + args({"--ip", "127.0.0.1"}));
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Exits 97 to 99 are the script's own, and an error naming unshare means no namespace could be
    // made; both skip.
    if (p.exitCode() >= 97 || err.contains(QLatin1String("unshare")))
        QSKIP(qPrintable(QStringLiteral("no network namespace of our own can be made here (exit %1): %2")
                             .arg(p.exitCode())
                             .arg(err.trimmed())));
    if (err.startsWith(Str(71)))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket inside the namespace: %1").arg(err)));
    // Exit 1 with the string numbered 70, after at least 10 seconds of waiting for an answer, and
    // no updater started.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.startsWith(Str(70)), qPrintable(err));
    QVERIFY2(clock.elapsed() >= 10000, qPrintable(QString::number(clock.elapsed())));
    bool ran = true;
    recordedArguments(updater(), &ran);
    QVERIFY(!ran);
    // The test's namespace and the host's echo setting are as they were before the run.
    QCOMPARE(networkNamespace(), hostNamespace);
    QCOMPARE(readFile(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all")), hostIgnoresEcho);
}

QTEST_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
