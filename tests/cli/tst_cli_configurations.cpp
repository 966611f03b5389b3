// quiltor-cli list, duplicate and rename, run as scripts run them.
#include "ConfigurationListModel.h"
#include "SendRecordFiles.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program folder with three configurations: a Wi-Fi gateway in NAT mode that was sent, a new one, and one
// whose parameter document is broken.
struct Program
{
    // Owns every file the tests touch; the whole tree is removed when the Program goes out of
    // scope.
    QTemporaryDir dir;
    QString projects() const { return dir.filePath(QStringLiteral("PROJECTS")); }
    // Builds the three configurations: "Pump Station" with device 1, mode 1, a two-row table and a
    // send record; "kiln" with only an empty bin folder; and "Broken" with an unclosed root
    // element.
    Program()
    {
        const QString pump = dir.filePath(QStringLiteral("PROJECTS/Pump Station"));
        writeFile(pump + QStringLiteral("/ParGen.xml"),
                  "<General_Parameter><Device_Select>1</Device_Select><MODE>1</MODE></General_Parameter>");
        writeFile(pump + QStringLiteral("/var.xml"), "<TCP_TO_RTU><row/><row/></TCP_TO_RTU>");
        // The send record at 08:12 UTC is what list shows as the last send and what JSON gives as
        // "2025-04-14T08:12:00Z".
        writeSendRecordFiles(pump, QDateTime(QDate(2025, 4, 14), QTime(8, 12), Qt::UTC), QStringLiteral("succeeded"),
                             QStringLiteral("The update ended successfully."));
        // kiln holds no documents at all, yet it is still listed.
        QDir().mkpath(dir.filePath(QStringLiteral("PROJECTS/kiln/bin")));
        // A program folder as the program leaves it after its first start.
        QDir().mkpath(dir.filePath(QStringLiteral("MASTER")));
        QDir().mkpath(dir.filePath(QStringLiteral("LANGUAGE")));
        writeFile(dir.filePath(QStringLiteral("PROJECTS/Broken/ParGen.xml")), "<General_Parameter>");
        // Remembers "Pump Station" as the last configuration together with an IP address; rename()
        // checks that the first follows the rename and the second stays.
        writeFile(dir.filePath(QStringLiteral("Quiltor.xml")),
                  "<Conf_Settings><lastproj><projectname>Pump Station</projectname></lastproj>"
                  "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd></Conf_Settings>");
    }
    // Appending --program-folder makes every command work on this temporary tree.
    CliRun run(const QStringList &args) const
    {
        return runProgram(cliPath(), args + QStringList {QStringLiteral("--program-folder"), dir.path()});
    }
};

} // namespace

class TestCliConfigurations : public QObject
{
    Q_OBJECT
private slots:
    // Loads the default strings, so Str() returns the same texts the CLI prints and the expected
    // messages can be built from them.
    void initTestCase() { Load_Default_Strings(); }
    void listText();
    void listJson();
    void duplicate();
    void rename();
    void exportImport();
    void archiveModuleMissingOrForeign_data();
    void archiveModuleMissingOrForeign();
    void refusals_data();
    void refusals();
};

void TestCliConfigurations::listText()
{
    Program p;
    const CliRun r = p.run({QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    // SkipEmptyParts drops the trailing newline: a header plus three configurations gives 4 lines.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Name")));
    QVERIFY(lines.at(0).contains(QStringLiteral("Table rows")));
    // By name without regard to case; the columns line up under the header.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("Broken ")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("kiln ")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Pump Station ")));
    // dateText is used so the expected date is formatted the same way as the list's.
    const QString sent = ConfigurationListModel::dateText(QDateTime(QDate(2025, 4, 14), QTime(8, 12), Qt::UTC));
    QVERIFY(lines.at(3).endsWith(QStringLiteral("  ") + sent));
    // The device value starts at the same column as the "Device" header, which is what lining up
    // means.
    QCOMPARE(lines.at(3).indexOf(QStringLiteral("VU42893 Wi-Fi")), lines.at(0).indexOf(QStringLiteral("Device")));
    // A configuration whose document cannot be read is still listed and is marked "unreadable".
    QVERIFY(lines.at(1).contains(QStringLiteral("unreadable")));
}

void TestCliConfigurations::listJson()
{
    Program p;
    const CliRun r = p.run({QStringLiteral("list"), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray a = QJsonDocument::fromJson(r.out.toUtf8()).array();
    // The JSON entries keep the same order as the text rows: Broken, kiln, Pump Station.
    QCOMPARE(a.size(), 3);
    const QJsonObject broken = a.at(0).toObject();
    QCOMPARE(broken.value(QStringLiteral("name")).toString(), QStringLiteral("Broken"));
    // An unreadable document gives null for the device and the mode and 0 for the table rows.
    QVERIFY(broken.value(QStringLiteral("deviceVariant")).isNull());
    QVERIFY(broken.value(QStringLiteral("mode")).isNull());
    QCOMPARE(broken.value(QStringLiteral("tableRows")).toInt(), 0);
    const QJsonObject kiln = a.at(1).toObject();
    // toInt(-1) makes a null or missing value fail, where toInt() would read it as 0.
    QCOMPARE(kiln.value(QStringLiteral("deviceVariant")).toInt(-1), 0);
    QCOMPARE(kiln.value(QStringLiteral("modeName")).toString(), QStringLiteral("Routing Mode"));
    QVERIFY(kiln.value(QStringLiteral("lastChange")).isNull());
    QVERIFY(kiln.value(QStringLiteral("lastSend")).isNull());
    const QJsonObject pump = a.at(2).toObject();
    QCOMPARE(pump.value(QStringLiteral("device")).toString(), QStringLiteral("VU42893 Wi-Fi"));
    QCOMPARE(pump.value(QStringLiteral("mode")).toInt(), 1);
    QCOMPARE(pump.value(QStringLiteral("modeName")).toString(), QStringLiteral("NAT Mode"));
    QCOMPARE(pump.value(QStringLiteral("tableRows")).toInt(), 2);
    QCOMPARE(pump.value(QStringLiteral("lastSend")).toString(), QStringLiteral("2025-04-14T08:12:00Z"));
    QCOMPARE(pump.value(QStringLiteral("lastSendOutcome")).toString(), QStringLiteral("succeeded"));
    // lastChange depends on when the test wrote the files, so only its ISO format is checked.
    QVERIFY(QDateTime::fromString(pump.value(QStringLiteral("lastChange")).toString(), Qt::ISODate).isValid());
}

void TestCliConfigurations::duplicate()
{
    Program p;
    const CliRun r = p.run({QStringLiteral("duplicate"), QStringLiteral("Pump Station"), QStringLiteral("Pump Station 2")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QString copy = p.projects() + QStringLiteral("/Pump Station 2");
    // The table is copied byte for byte and the bin folder comes along, but the history does not.
    QCOMPARE(readFile(copy + QStringLiteral("/var.xml")), readFile(p.projects() + QStringLiteral("/Pump Station/var.xml")));
    QVERIFY(QFileInfo(copy + QStringLiteral("/bin")).isDir());
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/history")));
}

void TestCliConfigurations::rename()
{
    Program p;
    const CliRun r = p.run({QStringLiteral("rename"), QStringLiteral("Pump Station"), QStringLiteral("Pump North")});
    QCOMPARE(r.exitCode, 0);
    // Unlike duplicate(), rename keeps the history folder with the configuration.
    QVERIFY(QFileInfo(p.projects() + QStringLiteral("/Pump North/history")).isDir());
    // The remembered configuration follows; the other settings stay.
    const Settings s = readSettingsFile(p.dir.filePath(QStringLiteral("Quiltor.xml")));
    QCOMPARE(s.projectName, QStringLiteral("Pump North"));
    QCOMPARE(s.ipAddress, QStringLiteral("10.1.2.3"));
}

void TestCliConfigurations::exportImport()
{
    Program p;
    const QString zip = p.dir.filePath(QStringLiteral("mail/Pump Station.zip"));
    QVERIFY(QDir().mkpath(p.dir.filePath(QStringLiteral("mail"))));
    // The target folder is made first; export writes the archive into an existing folder.
    CliRun r = p.run({QStringLiteral("export"), QStringLiteral("Pump Station"), zip});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    // Under the name it was exported with, it clashes with the original and nothing is written.
    r = p.run({QStringLiteral("import"), zip});
    QCOMPARE(r.exitCode, 1);
    // trimmed() removes the trailing newline; the expected text is the string-table message filled
    // with the clashing name.
    QCOMPARE(r.err.trimmed(), "quiltor-cli import: " + Str(StringId::ConfigurationNamedAlreadyExists).arg(QStringLiteral("Pump Station")));

    // --name sets the imported name, and the name is printed on stdout.
    r = p.run({QStringLiteral("import"), zip, QStringLiteral("--name"), QStringLiteral("Pump West")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Pump West\n"));
    const QString copy = p.projects() + QStringLiteral("/Pump West");
    for (const char *document : {"ParGen.xml", "var.xml"})
        QCOMPARE(readFile(copy + QLatin1Char('/') + QLatin1String(document)),
                 readFile(p.projects() + QStringLiteral("/Pump Station/") + QLatin1String(document)));
    // The history does not travel through the archive.
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("/history")));
}

void TestCliConfigurations::archiveModuleMissingOrForeign_data()
{
    QTest::addColumn<QString>("module");   // the file put beside the copy of the program (none when empty)
    QTest::addColumn<QString>("why");      // what the message says of it
    QTest::newRow("missing") << QString() << QStringLiteral("not found: ");
    // Path to a module built for another version, given by the build.
    QTest::newRow("built for another version") << QStringLiteral(QUILTOR_OTHER_VERSION_MODULE)
                                               << QStringLiteral(" belongs to another version of the program");
}

// A copy of the program whose archive module is missing, or belongs to another version, says so in the
// user's words and writes nothing.
void TestCliConfigurations::archiveModuleMissingOrForeign()
{
    QFETCH(QString, module);
    QFETCH(QString, why);
    Program p;
    const QString zip = p.dir.filePath(QStringLiteral("Pump Station.zip"));
    // The archive is made with the normal CLI first, so only the copied CLI below is missing the
    // module.
    QCOMPARE(p.run({QStringLiteral("export"), QStringLiteral("Pump Station"), zip}).exitCode, 0);

    QTemporaryDir alone;
    // The copy sits alone in its own folder, so the module is beside it only when this row copies
    // one there.
    const QString cli = alone.filePath(QFileInfo(cliPath()).fileName());
    QVERIFY(QFile::copy(cliPath(), cli));
    if (!module.isEmpty())
        QVERIFY(QFile::copy(module, alone.filePath(QFileInfo(module).fileName())));
    // Only the part before "%1" is fixed; the rest differs with the module, and that part is
    // checked through why.
    const QString missing = Str(StringId::PartProgramCannotLoaded).section(QStringLiteral("%1"), 0, 0);
    const QStringList folder{QStringLiteral("--program-folder"), p.dir.path()};
    // The listing taken before the runs shows afterwards that neither failed command wrote
    // anything.
    const QStringList before = QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    CliRun r = runProgram(cli, QStringList{QStringLiteral("export"), QStringLiteral("Pump Station"),
                                           p.dir.filePath(QStringLiteral("again.zip"))} + folder);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("quiltor-cli export: " + Str(StringId::ConfigurationCouldNotExported).arg(QStringLiteral("Pump Station"), missing)),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    r = runProgram(cli, QStringList{QStringLiteral("import"), zip, QStringLiteral("--name"), QStringLiteral("West")}
                            + folder);
    QCOMPARE(r.exitCode, 1);
    // The archive path appears in native separators inside the message.
    QVERIFY2(r.err.startsWith("quiltor-cli import: " + Str(StringId::CouldNotRead).arg(QDir::toNativeSeparators(zip), missing)),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(!QFileInfo::exists(p.projects() + QStringLiteral("/West")));
}

void TestCliConfigurations::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");   // the first line of stderr

    QTest::newRow("duplicate onto an existing name") << QStringList {"duplicate", "kiln", "Pump Station"} << 1
                                                     << "quiltor-cli duplicate: " + Str(StringId::ConfigurationNameTaken);
    // "../kiln" would lead out of PROJECTS and is refused as a forbidden name.
    QTest::newRow("rename out of PROJECTS") << QStringList {"rename", "kiln", "../kiln"} << 1
                                            << "quiltor-cli rename: " + Str(StringId::ConfigurationNameForbidden);
    // ".." as the source is reported as a configuration that no longer exists.
    QTest::newRow("rename from out of PROJECTS") << QStringList {"rename", "..", "x"} << 1
                                                 << "quiltor-cli rename: " + Str(StringId::ConfigurationNoLongerExists).arg(QStringLiteral(".."));
    QTest::newRow("duplicate of nothing") << QStringList {"duplicate", "Nothing", "x"} << 1
                                          << "quiltor-cli duplicate: " + Str(StringId::ConfigurationNoLongerExists).arg(QStringLiteral("Nothing"));
    // %DIR% stands for the temporary folder, which is not known yet when the data rows are built.
    QTest::newRow("import of a file that is no archive")
        << QStringList {"import", "%DIR%/notes.zip"} << 1
        << "quiltor-cli import: " + Str(StringId::NotConfigurationArchive).arg(QStringLiteral("%DIR%/notes.zip"));
    QTest::newRow("export of nothing") << QStringList {"export", "Nothing", "%DIR%/out.zip"} << 1
                                       << "quiltor-cli export: " + Str(StringId::ConfigurationNoLongerExists).arg(QStringLiteral("Nothing"));
    // A missing operand is a usage error and exits with 2.
    QTest::newRow("new name missing") << QStringList {"rename", "kiln"} << 2 << "quiltor-cli rename: NEW is missing";
    // The file system's raw complaint about a name too long once came first.
    QTest::newRow("duplicate to 300 characters") << QStringList {"duplicate", "kiln", QString(300, QLatin1Char('n'))} << 1
                                                 << "quiltor-cli duplicate: " + Str(StringId::NameTooLongMost);
    // "com1.log" is refused on every platform these tests run on.
    QTest::newRow("rename to a device name") << QStringList {"rename", "kiln", "com1.log"} << 1
                                             << "quiltor-cli rename: " + Str(StringId::NameOneWindowsKeeps);
    // Imported, but never listed.
    QTest::newRow("import as a hidden name") << QStringList {"import", "%DIR%/kiln.zip", "--name", ".hidden"} << 1
                                             << "quiltor-cli import: " + Str(StringId::NameMustNotBeginDot);
    // "PUMP station" differs from "Pump Station" only in case and is refused.
    QTest::newRow("duplicate to another case") << QStringList {"duplicate", "kiln", "PUMP station"} << 1
                                               << "quiltor-cli duplicate: " + Str(StringId::ConfigurationWhoseNameDiffers);
}

void TestCliConfigurations::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    Program p;
    // A plain text file with a .zip name, used by the "no archive" row.
    QVERIFY(writeFile(p.dir.filePath(QStringLiteral("notes.zip")), "not a zip file"));
    // Only the hidden-name row needs kiln.zip, and it must be exported beforehand.
    if (args.contains(QStringLiteral("%DIR%/kiln.zip"))) {
        // Only a configuration that holds a document can be exported.
        QVERIFY(writeFile(p.projects() + QStringLiteral("/kiln/ParGen.xml"), "<General_Parameter/>"));
        QCOMPARE(p.run({QStringLiteral("export"), QStringLiteral("kiln"), p.dir.filePath(QStringLiteral("kiln.zip"))}).exitCode, 0);
    }
    args.replaceInStrings(QStringLiteral("%DIR%"), p.dir.path());
    // Only the "%DIR%/" prefix is turned into native separators, to match the way paths appear in
    // the messages.
    err.replace(QStringLiteral("%DIR%/"), QDir::toNativeSeparators(p.dir.path() + QLatin1Char('/')));
    const QStringList before = QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Hidden entries are listed as well, so a dot-named folder left by a refused import would show
    // up.
    const QStringList projectsBefore = QDir(p.projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const CliRun r = p.run(args);
    QCOMPARE(r.exitCode, code);
    // Only the first line of stderr is compared.
    QCOMPARE(r.err.section(QLatin1Char('\n'), 0, 0), err);
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(p.projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), projectsBefore);

    // In every row, list on a program folder that does not exist fails with 1.
    const CliRun nowhere = runProgram(cliPath(), {QStringLiteral("list"), QStringLiteral("--program-folder"),
                                                  p.dir.filePath(QStringLiteral("missing"))});
    QCOMPARE(nowhere.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestCliConfigurations)
#include "tst_cli_configurations.moc"
