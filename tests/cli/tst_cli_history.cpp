// quiltor-cli history, diff and inspect, run as scripts run them.
#include "SendRecord.h"
#include "TestSupport.h"
#include "ULanguage.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Joins the compile-time QUILTOR_FIXTURES folder with a relative name, so fixture("history/base")
// gives "<fixtures>/history/base".
QString fixture(const QString &name)
{
    return QStringLiteral(QUILTOR_FIXTURES "/") + name;
}

// Copies only the regular files directly inside `from`; subfolders are not followed. A QVERIFY
// failure here returns from this helper only, so the calling test keeps running with a partial
// copy but is already marked failed.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QString &f : src.entryList(QDir::Files))
        QVERIFY(QFile::copy(src.filePath(f), QDir(to).filePath(f)));
}

} // namespace

// Every test gets a fresh temporary folder from init(), holding a program folder with firmware
// images and a configuration copied from the history/base fixture.
class TestCliHistory : public QObject
{
    Q_OBJECT
private slots:
    // Str(StringId::...) is compared against CLI output throughout, so the string table must be
    // loaded before the first test runs.
    void initTestCase();
    void init();
    void historyListsEverySend();
    void diffExitsLikeDiff();
    void inspectNamesWhatTheImageTestsCheckByOffset_data();
    void inspectNamesWhatTheImageTestsCheckByOffset();
    void inspectFindsABadChecksum();

private:
    // Runs "update" against m_config with a fake updater that exits with exitCode; every call
    // leaves one send record behind.
    CliRun update(int exitCode);
    // Replaced in init() for each test; the previous QTemporaryDir is destroyed and removes its
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Folder passed as --program-folder; holds the firmware images and the recording updater.
    QString m_program;
    QString m_config;
};

void TestCliHistory::initTestCase()
{
    Load_Default_Strings();
}

void TestCliHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->filePath(QStringLiteral("program"));
    m_config = m_dir->filePath(QStringLiteral("Line 2"));
    copyFolder(fixture(QStringLiteral("history/base")), m_config);
    // The update command is pointed at this folder, so the images must exist before any update()
    // call.
    QVERIFY(writeFirmwareImages(m_program));
}

CliRun TestCliHistory::update(int exitCode)
{
    // The updater is written into the program folder under the name the update command looks for
    // there.
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    writeRecordingUpdater(updater, exitCode);
    return runProgram(cliPath(), {QStringLiteral("update"), m_config, QStringLiteral("--program-folder"), m_program,
                                  QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--skip-ping")});
}

void TestCliHistory::historyListsEverySend()
{
    // Before any send the history is empty yet still a success: exit 0 and a single message line.
    CliRun r = runProgram(cliPath(), {QStringLiteral("history"), m_config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), Str(StringId::NoSendsRecordedYet));

    // A successful updater gives exit 0, and an updater ending with code 3 gives CLI exit 1. Both
    // runs are still recorded.
    QCOMPARE(update(0).exitCode, 0);
    QCOMPARE(update(3).exitCode, 1);
    r = runProgram(cliPath(), {QStringLiteral("history"), m_config});
    QCOMPARE(r.exitCode, 0);
    // One line per send, two sends here.
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(Str(StringId::EndedCode).arg(3)), qPrintable(r.out));   // newest first
    QVERIFY2(lines[1].contains(Str(StringId::Succeeded)), qPrintable(r.out));
    QVERIFY(lines[0].contains(QStringLiteral("127.0.0.1")));

    r = runProgram(cliPath(), {QStringLiteral("history"), m_config, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(list.size(), 2);
    // The failed send carries the outcome "exit-code" with the updater's own code 3, not the CLI's
    // exit 1.
    QCOMPARE(list[0].toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("exit-code"));
    QCOMPARE(list[0].toObject().value(QStringLiteral("exitCode")).toInt(), 3);
    QCOMPARE(list[1].toObject().value(QStringLiteral("succeeded")).toBool(), true);
    // Each record is a folder "diff" takes.
    const QString folder = list[1].toObject().value(QStringLiteral("folder")).toString();
    // The record folder holds its own copy of ParGen.xml, which is what lets diff compare a past
    // send with the live configuration.
    QVERIFY(QFileInfo(folder + QStringLiteral("/ParGen.xml")).isFile());

    // A configuration folder that does not exist gives exit 1, not an empty history.
    r = runProgram(cliPath(), {QStringLiteral("history"), m_dir->filePath(QStringLiteral("nope"))});
    QCOMPARE(r.exitCode, 1);
}

// Exit codes follow the diff tool's convention: 0 when equal, 1 when different, 2 when a side
// cannot be read.
void TestCliHistory::diffExitsLikeDiff()
{
    QCOMPARE(update(0).exitCode, 0);
    // Only one send exists, so the first record is the one just made.
    const QString sent = listSendRecords(m_config).first().folder;

    // Equal: exit 0 and one line saying so.
    CliRun r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), Str(StringId::NoDifferences));

    // A changed port and a removed row: exit 1, each named.
    QByteArray parGen = readFile(m_config + QStringLiteral("/ParGen.xml"));
    // The trailing "<" in the pattern anchors the match to the value 502 exactly, so a value that
    // merely begins with 502 is not touched.
    parGen.replace("<TCP_PORT>502<", "<TCP_PORT>5020<");
    QVERIFY(writeFile(m_config + QStringLiteral("/ParGen.xml"), parGen));
    QByteArray var = readFile(m_config + QStringLiteral("/var.xml"));
    // Deletes the first DATA_TYPE="1" row through its newline: the length is newline index − row +
    // 1, so a row at 40 ending with '\n' at 120 removes 81 bytes.
    const qsizetype row = var.indexOf("<row DATA_TYPE=\"1\"");
    var.remove(row, var.indexOf('\n', row) - row + 1);
    QVERIFY(writeFile(m_config + QStringLiteral("/var.xml"), var));
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("  Modbus TCP Slave › Port (TCP_PORT): ")
                            + Str(StringId::Entry).arg(QStringLiteral("\"502\""), QStringLiteral("\"5020\""))),
             qPrintable(r.out));
    // The removed row is reported by its row number 2 with an empty second argument.
    QVERIFY2(r.out.contains(Str(StringId::RowRemoved).arg(2).arg(QString())), qPrintable(r.out));

    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("equal")).toBool(), false);
    // Only the port changed, so exactly one parameter entry is listed.
    QCOMPARE(o.value(QStringLiteral("parameters")).toArray().size(), 1);
    QCOMPARE(o.value(QStringLiteral("rows")).toArray()[0].toObject().value(QStringLiteral("change")).toString(),
             QStringLiteral("removed"));

    // One side unreadable: exit 2, with the reason.
    QVERIFY(writeFile(m_config + QStringLiteral("/var.xml"), "<TCP_TO_RTU>"));
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("var.xml")));
    // A missing folder is also exit 2 here, whereas history reports a missing folder with exit 1.
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_dir->filePath(QStringLiteral("nope"))});
    QCOMPARE(r.exitCode, 2);
}

// Columns: fixture folder under image/, file name in bin/, expected kind, entry count and the spec
// string. Items in the spec are checked one by one, so a field left out of the spec is not checked
// at all.
void TestCliHistory::inspectNamesWhatTheImageTestsCheckByOffset_data()
{
    // "name=value" for fields, "#n=DATA_TYPE,TCP_ADD_DEV,TCP_ADDRESS,RTU_ADD_DEV,RTU_ADDRESS,N_POINT" for
    // entries ("-": the entry has no such field), as the image tests lay the fixtures' banks out by offset.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("expected");
    // Three entries shared by bank_k, bank2 and wifi bank2.
    const QString entries = QStringLiteral("#1=3,1,100,2,400,10;#2=1,247,65535,17,0,200;#3=4,5,258,247,4660,127");
    QTest::newRow("plain bank_k") << "plain" << "bank_k.bin" << "bank_k" << 3
        << "fixed_250000=250000;serial_speed=19200;data_bits=8;parity=2;stop_bits=0;time_out_ms=1500;idle_time_ms=20;"
           "ip_address=10.1.2.3;subnet_mask=255.255.0.0;gateway=10.1.0.254;fixed_2007=2007;tcp_port=5020;"
           "tcp_port_2=5020;option_flags@0x2E;serial_speed_2=19200;data_bits_2=8;parity_2=2;stop_bits_2=0;"
           "serial_flags@0x11;fixed_fadf=0xFADF;table_rows=3;table_address=0x68800;disabled_functions@0x10008;"
           "time_between_bytes_ms=5;"
           + entries;
    // Shared by bank1 and bank_ESP32_1, which differ only in table_address (0x80000 against
    // 0x310000). The trailing ";" lets the rows append that last item.
    const QString plainRecord = QStringLiteral(
        "fixed_125000_a=125000;fixed_125000_b=125000;serial_speed=9600;data_bits=8;time_out_ms=1500;idle_time_ms=20;"
        "ip_address=10.1.2.3;subnet_mask=255.255.0.0;gateway=10.1.0.254;fixed_2007=2007;tcp_port=5020;tcp_port_2=5020;"
        "option_flags@0x2E;fixed_fadf=0xFADF;slot_speed[3]=19200;slot_speed[4]=19200;slot_parity[3]=2;"
        "slot_parity[4]=2;slot_data_bits[0]=8;slot_data_bits[7]=8;serial_flags@0x11;table_rows=3;"
        "disabled_functions@0x10008;time_between_bytes_ms=5;");
    QTest::newRow("plain bank1") << "plain" << "bank1.bin" << "bank1" << 0 << plainRecord + "table_address=0x80000";
    QTest::newRow("plain bank_ESP32_1") << "plain" << "bank_ESP32_1.bin" << "bank_ESP32_1" << 0
                                        << plainRecord + "table_address=0x310000";
    QTest::newRow("plain bank2") << "plain" << "bank2.bin" << "bank2" << 3 << entries;
    // bank_A has three entries but no TCP_ADD_DEV in them ("-"), and entry 2 is left unchecked.
    QTest::newRow("plain bank_A") << "plain" << "bank_A.bin" << "bank_A" << 3
        << "ip_address=10.1.2.3;subnet_mask=255.255.0.0;gateway=10.1.0.254;tcp_port=5020;snmp_public=public;"
           "snmp_private=private;baud_code=4;parity_code=2;time_out_ms=1500;offset=40001;mode=1;table_rows=3;sel_ser=1;"
           "stop_bit=1;udp_port=1;enable_aa55=0;cancel_aa55=1;en_gateway=1;fast_boot=1;stop_bit_rs485=1;"
           "noframe_rtu_timeout=0;enable_idle_time=1;idle_time_ms=20;"
           "#1=3,-,100,2,400,10;#3=4,-,258,247,4660,127";
    // The wifi bank1 record has no entries; its flags are compared exactly ("=") rather than by
    // prefix.
    QTest::newRow("wifi bank1") << "wifi" << "bank1.bin" << "bank1_wifi" << 0
        << "time_out_ms=2000;idle_time_ms=30;ip_address=192.168.1.50;subnet_mask=255.255.255.0;"
           "gateway=255.255.255.255;tcp_port=502;tcp_port_2=502;fixed_2007=10000;fixed_fadf=0x0;option_flags@0x10;"
           "slot_speed[0]=57600;slot_speed[2]=115200;slot_parity[0]=3;slot_stop_bits[0]=2;slot_data_bits[0]=7;"
           "wifi_ssid=PlantNet;wifi_password=s3cret!;dhcp_flags=0x1;wifi_dhcp=1;wifi_secure_type=2;"
           "dhcp_first_address=10.0.0.100;dhcp_subnet_mask=255.255.255.0;dhcp_lease_time_s=3600;wifi_max_clients=5;"
           "wifi_type=0;wifi_channel=6;wifi_auto_channel=0;wifi_ip_address=10.0.0.1;wifi_subnet_mask=255.255.255.0;"
           "wifi_gateway=10.0.0.254;device_name=gw-line-3;secondary_dns=9.9.9.9;primary_dns=1.1.1.1;table_rows=3;"
           "table_address=0x80000;serial_flags=0x0;disabled_functions=0x0";
    QTest::newRow("wifi bank2") << "wifi" << "bank2.bin" << "bank2_wifi" << 3 << entries;
}

void TestCliHistory::inspectNamesWhatTheImageTestsCheckByOffset()
{
    QFETCH(QString, fixture);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(int, entries);
    QFETCH(QString, expected);
    // `fixture` here is the fetched QString, which hides the helper of the same name; hence
    // ::fixture on the next line.
    const QString config = m_dir->filePath(fixture);
    copyFolder(::fixture(QStringLiteral("image/") + fixture), config);
    // build writes the bank files into the bin/ subfolder that inspect reads next.
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode, 0);

    const CliRun r = runProgram(cliPath(), {QStringLiteral("inspect"), config + QStringLiteral("/bin/") + file,
                                            QStringLiteral("--json")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // inspect --json prints an array with one object per file given; one file was given here.
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(o.value(QStringLiteral("kind")).toString(), kind);
    QCOMPARE(o.value(QStringLiteral("ok")).toBool(), true);
    // QMap::insert replaces an existing key, so a repeated field name would keep its last value.
    QMap<QString, QString> fields;
    for (const QJsonValue &v : o.value(QStringLiteral("fields")).toArray())
        fields.insert(v.toObject().value(QStringLiteral("name")).toString(), v.toObject().value(QStringLiteral("value")).toString());
    const QJsonArray list = o.value(QStringLiteral("entries")).toArray();
    QCOMPARE(list.size(), entries);
    // SkipEmptyParts drops the empty piece that a trailing ";" would leave.
    for (const QString &item : expected.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1Char('#'))) {
            // For "#3=4,5,258,247,4660,127", mid(1) gives "3=4,…", the part before '=' gives n =
            // 3, and want is the six numbers. They are checked against list.at(2).
            const int n = item.mid(1).section(QLatin1Char('='), 0, 0).toInt();
            const QStringList want = item.section(QLatin1Char('='), 1).split(QLatin1Char(','));
            const QJsonObject e = list.at(n - 1).toObject();
            const char *keys[] = {"DATA_TYPE", "TCP_ADD_DEV", "TCP_ADDRESS", "RTU_ADD_DEV", "RTU_ADDRESS", "N_POINT"};
            for (int k = 0; k < 6; ++k) {
                const QJsonValue got = e.value(QLatin1String(keys[k]));
                // "-" demands that the key be absent. toInt() of a missing key would give 0, so an
                // integer compare could not tell absent from zero.
                QVERIFY2(want[k] == QLatin1String("-") ? got.isUndefined() : got.toInt() == want[k].toInt(),
                         qPrintable(QStringLiteral("%1 %2").arg(item, QLatin1String(keys[k]))));
            }
            continue;
        }
        // "name@0x2E": flags, whose text goes on to name the bits.
        const bool prefix = item.contains(QLatin1Char('@'));
        const QString name = item.section(QLatin1Char(prefix ? '@' : '='), 0, 0);
        const QString value = item.section(QLatin1Char(prefix ? '@' : '='), 1);
        // A field missing from inspect output fails here rather than comparing against an empty
        // string.
        QVERIFY2(fields.contains(name), qPrintable(name));
        QVERIFY2(prefix ? fields[name].startsWith(value) : fields[name] == value,
                 qPrintable(QStringLiteral("%1: %2").arg(item, fields[name])));
    }
}

void TestCliHistory::inspectFindsABadChecksum()
{
    const QString config = m_dir->filePath(QStringLiteral("plain"));
    copyFolder(fixture(QStringLiteral("image/plain")), config);
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("build"), config}).exitCode, 0);
    const QString bin = config + QStringLiteral("/bin/");

    // Every file of the set at once, all well.
    QStringList all;
    // All six bank files of the built set are passed in one call; exit 0 means every one checked
    // out.
    for (const char *f : {"bank_A.bin", "bank_k.bin", "bank1.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        all << bin + QLatin1String(f);
    CliRun r = runProgram(cliPath(), QStringList {QStringLiteral("inspect")} + all);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.count(Str(StringId::ChecksumBlockOffsetCorrect).arg(0)), 3);   // bank_k's head and the two device records

    // One byte of a device record raised: its block is named, with both sums.
    QByteArray bytes = readFile(bin + QStringLiteral("bank1.bin"));
    // The stored sum is read little-endian from bytes 2044 and 2045, so 0x34 then 0x12 gives
    // 0x1234.
    const quint32 stored = quint8(bytes[2044]) | quint8(bytes[2045]) << 8;
    // The expected message uses stored + 5, so the block's computed sum must grow by exactly the 5
    // added to this byte.
    bytes[0x300] = char(bytes[0x300] + 5);
    // The file name says nothing about its kind; the JSON run below still reports "bank1", so
    // inspect must identify the kind from the contents.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("sent/record copy.bin")), bytes));   // a name that tells nothing
    // A good bank2 beside the bad copy does not hide it: one bad file makes the whole run exit 1.
    r = runProgram(cliPath(), {QStringLiteral("inspect"), bin + QStringLiteral("bank2.bin"),
                               m_dir->filePath(QStringLiteral("sent/record copy.bin"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(Str(StringId::BadChecksumBlockOffset).arg(0).arg(stored).arg(stored + 5)), qPrintable(r.out));
    r = runProgram(cliPath(), {QStringLiteral("inspect"), m_dir->filePath(QStringLiteral("sent/record copy.bin")),
                               QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(o.value(QStringLiteral("kind")).toString(), QStringLiteral("bank1"));
    QCOMPARE(o.value(QStringLiteral("blocks")).toArray().at(0).toObject().value(QStringLiteral("ok")).toBool(), false);

    // bank_k's head too.
    bytes = readFile(bin + QStringLiteral("bank_k.bin"));
    const quint32 headSum = quint8(bytes[2044]) | quint8(bytes[2045]) << 8;
    // 8 | 0x40 = 72, so the head's computed sum is expected at headSum + 64.
    bytes[0x10] = char(bytes[0x10] | 0x40);   // 8 data bits become 72
    QVERIFY(writeFile(bin + QStringLiteral("bank_k.bin"), bytes));
    r = runProgram(cliPath(), {QStringLiteral("inspect"), bin + QStringLiteral("bank_k.bin")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(Str(StringId::BadChecksumBlockOffset).arg(0).arg(headSum).arg(headSum + 64)), qPrintable(r.out));

    // Not a bank file, and a file that is not there.
    QVERIFY(writeFile(m_dir->filePath(QStringLiteral("notes.bin")), "hello"));
    r = runProgram(cliPath(), {QStringLiteral("inspect"), m_dir->filePath(QStringLiteral("notes.bin")),
                               m_dir->filePath(QStringLiteral("missing.bin"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(Str(StringId::NotBankFileHolds).arg(QStringLiteral("notes.bin")).arg(5)));
    QVERIFY(r.err.contains(QStringLiteral("missing.bin")));
}

QTEST_MAIN(TestCliHistory)
#include "tst_cli_history.moc"
