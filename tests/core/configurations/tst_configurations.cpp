/*
 * Tests of the configuration operations on a PROJECTS folder: listing, name rules, duplicate,
 * rename, trash and permanent delete, free names, summaries, and export and import of zip
 * archives. Each test builds a fresh Fixture in its own temporary folder. A refused operation is
 * checked by comparing snapshot() of that whole folder before and after, so a stray write inside
 * or outside PROJECTS fails the test. makeZip builds with libzip archives that export itself never
 * writes. init() clears the summary cache, so no test sees summaries kept from another.
 */
#include "ConfigNameCases.h"
#include "ConfigurationArchive.h"
#include "ConfigurationNames.h"
#include "Configurations.h"
#include "SendRecordFiles.h"
#include "TestSupport.h"
#include "TrashHome.h"
#include "Trash.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

namespace {

// Device_Select 1 and MODE 1; the summaries test expects variant 1 and mode 1 from this document.
const QByteArray kParGenWifiNat =
    "<General_Parameter><Device_Select>1</Device_Select><MODE>1</MODE><BAUD>7</BAUD></General_Parameter>\n"
    "<!--SW_VERSION = 2.711-->";
// Three row elements, which the summary must count as three table rows.
const QByteArray kVarThreeRows =
    "<TCP_TO_RTU><row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"0\" "
    "N_POINT=\"10\" MNEMONIC=\"a\"/><row DATA_TYPE=\"3\" TCP_ADD_DEV=\"2\" TCP_ADDRESS=\"0\" RTU_ADD_DEV=\"2\" "
    "RTU_ADDRESS=\"0\" N_POINT=\"10\" MNEMONIC=\"b\"/><row DATA_TYPE=\"1\" TCP_ADD_DEV=\"3\" TCP_ADDRESS=\"0\" "
    "RTU_ADD_DEV=\"3\" RTU_ADDRESS=\"0\" N_POINT=\"8\" MNEMONIC=\"\"/></TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->";
const QByteArray kFunctions = "<Enable_Function><Fun FunNum=\"1\" Enabled=\"Y\"/></Enable_Function>";
const QByteArray kRouting = "<Routing/>";

// Every file and folder under `root`, with the size of each file: what "nothing written" is checked against.
QStringList snapshot(const QString &root)
{
    QStringList out;
    // Hidden and System are included so that dot-folders such as staging folders, links and
    // special files all appear in the snapshot.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Each entry reads like "bin dir" or "var.xml 123". Sorting makes the comparison
        // independent of the order the iterator visits entries.
        out.append(QDir(root).relativeFilePath(it.filePath()) + QLatin1Char(' ')
                   + (it.fileInfo().isDir() ? QStringLiteral("dir") : QString::number(it.fileInfo().size())));
    }
    out.sort();
    return out;
}

// A program folder with PROJECTS holding "Pump Station" (all four documents, banks and a send record).
struct Fixture
{
    // Each Fixture owns its temporary folder, which is removed with everything in it when the test
    // function returns.
    QTemporaryDir dir;
    Workspace ws;
    Fixture()
    {
        // Init_Folders places the program folder inside the temporary folder. Its ProjectsFolder
        // is the PROJECTS folder used by every helper below.
        ws.Init_Folders(dir.filePath(QStringLiteral("program")));
        const QString pump = joinPath(ws.ProjectsFolder, QStringLiteral("Pump Station"));
        writeFile(joinPath(pump, QStringLiteral("ParGen.xml")), kParGenWifiNat);
        writeFile(joinPath(pump, QStringLiteral("var.xml")), kVarThreeRows);
        writeFile(joinPath(pump, QStringLiteral("EnableFunctions.xml")), kFunctions);
        writeFile(joinPath(pump, QStringLiteral("Routing.xml")), kRouting);
        // The bank is not a document, so duplicate and import must leave it out.
        writeFile(joinPath(pump, QStringLiteral("bin/bank_A.bin")), QByteArray(2048, '\1'));
        // The send record carries a fixed time and outcome, which lastSendFromHistory expects to
        // read back.
        writeSendRecordFiles(pump, QDateTime(QDate(2025, 3, 1), QTime(10, 15), Qt::UTC), QStringLiteral("succeeded"),
                             QStringLiteral("The update ended successfully."));
        // A history entry and the notes file below are also not documents; a copy must contain
        // neither.
        writeFile(joinPath(pump, QStringLiteral("history/2025-03-01T10-15-00.000Z/ParGen.xml")), kParGenWifiNat);
        writeFile(joinPath(pump, QStringLiteral("notes.txt")), "kept by the user");
    }
    QString projects() const { return ws.ProjectsFolder; }
    QString folder(const QString &name) const { return joinPath(ws.ProjectsFolder, name); }
};

// A zip written entry by entry, for archives the program would never write.
struct ZipEntry
{
    // Names go to libzip as given, so entries like "../evil.xml" or names with backslashes reach
    // the archive unchanged.
    QByteArray name;
    QByteArray bytes;
    bool link = false;
};

QByteArray makeZip(const QList<ZipEntry> &entries)
{
    // A random name in the temp folder keeps parallel runs apart. The file is deleted after it has
    // been read back.
    const QString path = QDir::temp().filePath(QStringLiteral("quiltor-test-%1.zip").arg(QRandomGenerator::global()->generate()));
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return {};
    for (const ZipEntry &e : entries) {
        // With freep 0, libzip neither owns nor frees the bytes. They must stay alive until
        // zip_close, which they do because `entries` outlives the close.
        zip_source_t *s = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(za, e.name.constData(), s, ZIP_FL_ENC_UTF_8);
        // An empty, null array signals failure; hostileArchives checks for it with isNull before
        // using a row.
        if (index < 0)
            return {};
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    if (zip_close(za) != 0)
        return {};
    const QByteArray bytes = readFile(path);
    QFile::remove(path);
    return bytes;
}

// The application attribute can be changed so that a manifest that belongs to another program can
// be built.
QByteArray manifest(const char *application = "Quiltor")
{
    return QByteArray("<Quiltor_Configuration application=\"") + application
           + "\" version=\"2.711\" name=\"Mailed\"/>";
}


} // namespace

class TestConfigurations : public QObject
{
    Q_OBJECT
private slots:
    // Loading the default strings makes Str() return the texts that the results' messages are
    // compared against.
    void initTestCase() { Load_Default_Strings(); }
    void init() { clearConfigurationSummaryCache(); }

    void listing();
    void nameRules_data();
    void nameRules();
    void duplicateTakesDocumentsOnly();
    void duplicateRefusesLinkedDocument();
    void renameFollowers_data();
    void renameFollowers();
    void renameChangesLetterCase();
    void deleteMovesToTrash();
    void deleteWithoutTrash();
    void deleteWithoutTrashFunction();
    void permanentDeleteNeverFollowsALink();
    void freeNameIsOffered_data();
    void freeNameIsOffered();
    void listingLinksAndLetters();
    void summaries_data();
    void summaries();
    void summaryFollowsChanges();
    void lastSendFromHistory();
    void archiveRoundTrip();
    void importNamesClash();
    void hostileArchives_data();
    void hostileArchives();
    void importRefusesWhatWouldNotOpen_data();
    void importRefusesWhatWouldNotOpen();
    void archiveFileLimits();
};

void TestConfigurations::listing()
{
    Fixture f;
    // Hidden names and the staging folder must not be listed, and neither must the file. The rest
    // are ordered ignoring case, so "Alpha" comes before "alpha2" and "beta".
    for (const char *name : {"beta", "Alpha", "gamma", ".hidden", ".quiltor-staging-abc", "alpha2"})
        QVERIFY(QDir().mkpath(f.folder(QString::fromLatin1(name))));
    QVERIFY(writeFile(f.folder(QStringLiteral("readme.txt")), "not a configuration"));
    QCOMPARE(listConfigurations(f.projects()),
             (QStringList {"Alpha", "alpha2", "beta", "gamma", "Pump Station"}));
    // A PROJECTS folder that does not exist gives an empty list rather than an error.
    QCOMPARE(listConfigurations(f.dir.filePath(QStringLiteral("missing"))), QStringList());
}

// Names beyond ASCII fold with the full case fold and order by it; links to folders are configurations,
// links to files or to nothing are not. The listing must agree with Qt's own directory filter.
void TestConfigurations::listingLinksAndLetters()
{
    Fixture f;
    // The expected order is by case-folded name. É and é both fold to é and Ö and ö to ö, which
    // sort after every ASCII letter, so these names come last.
    QStringList expected {"ALPHA", "Pump Station", "Zulauf", QStringLiteral("\u00C9CLUSE"),
                          QStringLiteral("\u00E9cluse-b"), QStringLiteral("\u00D6lpumpe"),
                          QStringLiteral("\u00F6lpumpe 2")};
    for (const QString &name : expected)
        QVERIFY(QDir().mkpath(f.folder(name)));
    QVERIFY(writeFile(f.folder(QStringLiteral("plain.txt")), "not a configuration"));
#ifdef Q_OS_UNIX
    // Folders that differ in case alone, where the file system allows them, follow each other.
    QVERIFY(QDir().mkpath(f.folder(QStringLiteral("alpha"))));
    // "alpha" folds like "ALPHA" and is expected right after it.
    expected.insert(1, QStringLiteral("alpha"));
    QVERIFY(QFile::link(f.folder(QStringLiteral("Zulauf")), f.folder(QStringLiteral("Link to Zulauf"))));
    QVERIFY(QFile::link(f.folder(QStringLiteral("plain.txt")), f.folder(QStringLiteral("Link to file"))));
    QVERIFY(QFile::link(f.folder(QStringLiteral("gone")), f.folder(QStringLiteral("Link to nothing"))));
    // Only the link to a folder counts. Its folded name sorts after "alpha" and before "pump
    // station", so it is expected in third place.
    expected.insert(2, QStringLiteral("Link to Zulauf"));
#endif
    const QStringList listed = listConfigurations(f.projects());
    QCOMPARE(listed, expected);

    // Qt's Dirs filter follows links too, listing the link to a folder but neither the link to a
    // file nor the dangling one. The sorted lists must therefore hold the same names.
    QStringList byQt = QDir(f.projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    byQt.sort();
    QStringList sorted = listed;
    sorted.sort();
    QCOMPARE(sorted, byQt);
    for (const QString &name : listed)
        QCOMPARE(foldConfigurationName(name), name.toCaseFolded());
}

void TestConfigurations::nameRules_data()
{
    // Each row gives a name and the message id expected for it, where 0 means the name is
    // accepted.
    addConfigNameCases();
}

void TestConfigurations::nameRules()
{
    // The table of New, for each operation that asks for a name.
    QFETCH(QString, name);
    QFETCH(int, message);
    for (const QString &operation : {QStringLiteral("duplicate"), QStringLiteral("rename"), QStringLiteral("import")}) {
        // The window refuses an empty name itself; for the core an empty name means the archive's own.
        if (operation == QLatin1String("import") && name.isEmpty())
            continue;
        // A fresh Fixture per operation, so that a rename that succeeded does not change what the
        // next operation sees.
        Fixture f;
        QVERIFY(QDir().mkpath(joinPath(f.folder(QStringLiteral("Source")), QStringLiteral("bin"))));
        QVERIFY(writeFile(joinPath(f.folder(QStringLiteral("Source")), QStringLiteral("ParGen.xml")), kParGenWifiNat));
        // The archive is exported before the snapshot is taken, so that it is part of the state
        // that a refusal must leave untouched.
        const QString zip = f.dir.filePath(QStringLiteral("Source.zip"));
        QVERIFY(exportConfiguration(f.projects(), QStringLiteral("Source"), zip).ok);
        const QStringList before = snapshot(f.dir.path());

        ConfigurationResult r;
        if (operation == QLatin1String("duplicate"))
            r = duplicateConfiguration(f.projects(), QStringLiteral("Source"), name);
        else if (operation == QLatin1String("rename"))
            r = renameConfiguration(f.ws, QStringLiteral("Source"), name);
        else
            r = importConfiguration(f.projects(), zip, name);

        if (message == 0) {
            QVERIFY2(r.ok, qPrintable(operation + QStringLiteral(": ") + r.message));
            QVERIFY(QFileInfo(joinPath(f.folder(name), QStringLiteral("ParGen.xml"))).isFile());
            QVERIFY(QFileInfo(joinPath(f.folder(name), QStringLiteral("bin"))).isDir());
            // Only a rename takes the source away; a duplicate and an import leave it in place.
            QCOMPARE(QFileInfo::exists(f.folder(QStringLiteral("Source"))), operation != QLatin1String("rename"));
        } else {
            QVERIFY(!r.ok);
            // Import reports a taken name with a message that names the configuration; the other
            // operations use the plain message of the row.
            const QString expected = operation == QLatin1String("import") && message == StringId::ConfigurationNameTaken
                                         ? Str(StringId::ConfigurationNamedAlreadyExists).arg(name)
                                         : Str(message);
            QCOMPARE(r.message, expected);
            QCOMPARE(snapshot(f.dir.path()), before);   // nothing written, inside PROJECTS or outside it
        }
    }
}

void TestConfigurations::duplicateTakesDocumentsOnly()
{
    Fixture f;
    const QStringList sourceBefore = snapshot(f.folder(QStringLiteral("Pump Station")));
    const ConfigurationResult r = duplicateConfiguration(f.projects(), QStringLiteral("Pump Station"),
                                                         QStringLiteral("Pump Station 2"));
    QVERIFY2(r.ok, qPrintable(r.message));
    const QString copy = f.folder(QStringLiteral("Pump Station 2"));
    // The copy holds the four documents and an empty bin, with sizes taken from the constants. The
    // bank, history, send record and notes all stay behind.
    QCOMPARE(snapshot(copy), (QStringList {QStringLiteral("EnableFunctions.xml %1").arg(kFunctions.size()),
                                           QStringLiteral("ParGen.xml %1").arg(kParGenWifiNat.size()),
                                           QStringLiteral("Routing.xml %1").arg(kRouting.size()), "bin dir",
                                           QStringLiteral("var.xml %1").arg(kVarThreeRows.size())}));
    QCOMPARE(readFile(joinPath(copy, QStringLiteral("var.xml"))), kVarThreeRows);
    QCOMPARE(snapshot(f.folder(QStringLiteral("Pump Station"))), sourceBefore);
    // No staging folder is left behind.
    QCOMPARE(listConfigurations(f.projects()), (QStringList {"Pump Station", "Pump Station 2"}));
    // Counting hidden entries as well shows that only the two configurations remain, with no
    // leftover staging folder.
    QCOMPARE(QDir(f.projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

void TestConfigurations::duplicateRefusesLinkedDocument()
{
#ifdef Q_OS_WIN
    QSKIP("links need privileges on Windows");
#else
    Fixture f;
    const QString secret = f.dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(writeFile(secret, "outside PROJECTS"));
    const QString source = f.folder(QStringLiteral("Pump Station"));
    QVERIFY(QFile::remove(joinPath(source, QStringLiteral("Routing.xml"))));
    // Routing.xml becomes a link to a file outside PROJECTS. Duplicate must refuse it instead of
    // copying the outside file's content.
    QVERIFY(QFile::link(secret, joinPath(source, QStringLiteral("Routing.xml"))));
    const QStringList before = snapshot(f.dir.path());
    const ConfigurationResult r = duplicateConfiguration(f.projects(), QStringLiteral("Pump Station"), QStringLiteral("Copy"));
    QVERIFY(!r.ok);
    // The outer message names the configuration and embeds the inner reason, which names the
    // offending document.
    QCOMPARE(r.message, Str(StringId::ConfigurationCouldNotCopied).arg(QStringLiteral("Pump Station"), Str(StringId::DocumentNotRegularFile).arg(QStringLiteral("Routing.xml"))));
    QCOMPARE(snapshot(f.dir.path()), before);
    // Export refuses it the same way.
    const ConfigurationResult e =
        exportConfiguration(f.projects(), QStringLiteral("Pump Station"), f.dir.filePath(QStringLiteral("out.zip")));
    QVERIFY(!e.ok);
    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("out.zip"))));
#endif
}

void TestConfigurations::renameFollowers_data()
{
    QTest::addColumn<QString>("active");       // empty: none
    QTest::addColumn<QString>("remembered");   // in Quiltor.xml; empty: no settings document
    QTest::addColumn<QString>("activeAfter");
    QTest::addColumn<QString>("rememberedAfter");

    // The active configuration and the remembered one are followed independently. A row that names
    // neither keeps both as they were.
    QTest::newRow("active and remembered") << "Pump Station" << "Pump Station" << "Kiln" << "Kiln";
    QTest::newRow("remembered only (quiltor-cli)") << "" << "Pump Station" << "" << "Kiln";
    QTest::newRow("active only") << "Pump Station" << "Other" << "Kiln" << "Other";
    QTest::newRow("neither") << "Other" << "Other" << "Other" << "Other";
    QTest::newRow("no settings document") << "Pump Station" << "" << "Kiln" << "";
}

void TestConfigurations::renameFollowers()
{
    QFETCH(QString, active);
    QFETCH(QString, remembered);
    QFETCH(QString, activeAfter);
    QFETCH(QString, rememberedAfter);
    Fixture f;
    QVERIFY(QDir().mkpath(f.folder(QStringLiteral("Other"))));
    f.ws.Set_Active_Config(active);
    Settings settings;
    settings.projectName = remembered;
    settings.ipAddress = QStringLiteral("10.0.0.7");
    settings.language = QStringLiteral("Deutsch");
    settings.internetEnabled = true;
    // A settings document exists only when a name is remembered. The "no settings document" row
    // then checks that rename creates none.
    if (!remembered.isEmpty())
        QVERIFY(writeSettingsFile(f.ws.settingsFilePath(), settings, nullptr));

    const ConfigurationResult r = renameConfiguration(f.ws, QStringLiteral("Pump Station"), QStringLiteral("Kiln"));
    // A successful rename reports no message at all, not even a warning.
    QVERIFY2(r.ok && r.message.isEmpty(), qPrintable(r.message));
    QVERIFY(QFileInfo(joinPath(f.folder(QStringLiteral("Kiln")), QStringLiteral("history"))).isDir());
    QVERIFY(!QFileInfo::exists(f.folder(QStringLiteral("Pump Station"))));

    QCOMPARE(f.ws.ActiveConfigName, activeAfter);
    // The folder and the document paths of the workspace must follow the new name too, not only
    // the name itself.
    QCOMPARE(f.ws.ConfigFolder, activeAfter.isEmpty() ? QString() : f.folder(activeAfter));
    if (!activeAfter.isEmpty())
        QCOMPARE(f.ws.ParGenFile, joinPath(f.folder(activeAfter), QStringLiteral("ParGen.xml")));
    if (rememberedAfter.isEmpty()) {
        QVERIFY(!QFileInfo::exists(f.ws.settingsFilePath()));
    } else {
        settings.projectName = rememberedAfter;
        // The whole settings record is compared, so the address, language and internet flag must
        // survive the rewrite unchanged.
        QCOMPARE(readSettingsFile(f.ws.settingsFilePath()), settings);   // the other settings kept
    }
}

void TestConfigurations::renameChangesLetterCase()
{
    Fixture f;
    f.ws.Set_Active_Config(QStringLiteral("Pump Station"));
    // The rename changes only letter case. Where file names ignore case, source and target are the
    // same folder, and the rename must not be refused as taken.
    const ConfigurationResult r = renameConfiguration(f.ws, QStringLiteral("Pump Station"), QStringLiteral("PUMP station"));
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(listConfigurations(f.projects()), QStringList {"PUMP station"});
    QCOMPARE(f.ws.ActiveConfigName, QStringLiteral("PUMP station"));
    QVERIFY(QFileInfo(joinPath(f.folder(QStringLiteral("PUMP station")), QStringLiteral("var.xml"))).isFile());
}

void TestConfigurations::deleteMovesToTrash()
{
#if !defined(Q_OS_LINUX)
    QSKIP("the trash of this test is the desktop's trash folder of Linux");
#else
    Fixture f;
    // The guard points HOME and the data folder into the test's folder, so the trash used is
    // `home.data`/Trash and is removed with the fixture.
    TrashHome home(f.dir.path(), true);
    f.ws.Set_Active_Config(QStringLiteral("Pump Station"));
    const ConfigurationResult r = moveConfigurationToTrash(f.ws, QStringLiteral("Pump Station"));
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(!QFileInfo::exists(f.folder(QStringLiteral("Pump Station"))));
    // In the trash, whole, where the user can restore it from.
    const QString trashed = QDir(home.data).filePath(QStringLiteral("Trash/files/Pump Station"));
    QCOMPARE(readFile(joinPath(trashed, QStringLiteral("var.xml"))), kVarThreeRows);
    QVERIFY(QFileInfo(QDir(home.data).filePath(QStringLiteral("Trash/info/Pump Station.trashinfo"))).isFile());
    // Trashing the active configuration leaves no active configuration behind.
    QVERIFY(f.ws.ActiveConfigName.isEmpty());
    QVERIFY(f.ws.ConfigFolder.isEmpty());
#endif
}

void TestConfigurations::deleteWithoutTrash()
{
#if !defined(Q_OS_LINUX)
    QSKIP("a system without a trash folder is made here by pointing the desktop's data folder nowhere");
#else
    // Qt alone would move the folder into "files" below the working folder and report success.
    Fixture f;
    TrashHome home(f.dir.path(), false);
    const QString work = f.dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    const QString cwd = QDir::currentPath();
    // The working folder is moved inside the snapshot's folder, so any move into a "files" folder
    // below it shows up as a change.
    QVERIFY(QDir::setCurrent(work));
    f.ws.Set_Active_Config(QStringLiteral("Pump Station"));
    const QStringList before = snapshot(f.dir.path());
    const ConfigurationResult r = moveConfigurationToTrash(f.ws, QStringLiteral("Pump Station"));
    // The working folder is restored before the checks, so that a failing check does not leave it
    // changed for the tests that follow.
    QDir::setCurrent(cwd);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, Str(StringId::ConfigurationNotDeletedNo).arg(QStringLiteral("Pump Station"), QStringLiteral("there is no trash folder on this system")));
    QCOMPARE(snapshot(f.dir.path()), before);
    // A failed delete keeps the configuration active.
    QCOMPARE(f.ws.ActiveConfigName, QStringLiteral("Pump Station"));
#endif
}

void TestConfigurations::deleteWithoutTrashFunction()
{
    // Whatever the platform's trash says, a refusal leaves everything in place and says so.
    Fixture f;
    const QStringList before = snapshot(f.dir.path());
    // A trash function is passed in and refuses with a reason. The result must carry that reason
    // inside the refusal message.
    const ConfigurationResult r =
        moveConfigurationToTrash(f.ws, QStringLiteral("Pump Station"), [](const QString &, QString *reason) {
            *reason = QStringLiteral("no recycle bin on this volume");
            return false;
        });
    QVERIFY(!r.ok);
    QCOMPARE(r.message, Str(StringId::ConfigurationNotDeletedNo).arg(QStringLiteral("Pump Station"), QStringLiteral("no recycle bin on this volume")));
    QCOMPARE(snapshot(f.dir.path()), before);
    // A name that is no configuration reaches no trash at all.
    bool asked = false;
    const ConfigurationResult outside =
        moveConfigurationToTrash(f.ws, QStringLiteral(".."), [&asked](const QString &, QString *) {
            asked = true;
            return true;
        });
    QVERIFY(!outside.ok);
    QVERIFY(!asked);
}

// Deleting for good removes the configuration's folder and all in it; a link inside (or the
// configuration's name itself a link) goes as a link, and what it leads to stays.
void TestConfigurations::permanentDeleteNeverFollowsALink()
{
    Fixture f;
    const QString outside = f.dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(joinPath(outside, QStringLiteral("keep.txt")), "x"));
    // Links inside bin and inside a history entry both point to a folder outside PROJECTS, whose
    // file must survive the delete.
    QVERIFY(QFile::link(outside, joinPath(f.folder(QStringLiteral("Pump Station")), QStringLiteral("bin/linked"))));
    QVERIFY(QFile::link(outside, joinPath(f.folder(QStringLiteral("Pump Station")), QStringLiteral("history/2025-03-01T10-15-00.000Z/x"))));
    f.ws.Set_Active_Config(QStringLiteral("Pump Station"));
    const ConfigurationResult r = deleteConfigurationPermanently(f.ws, QStringLiteral("Pump Station"));
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(!QFileInfo::exists(f.folder(QStringLiteral("Pump Station"))));
    QVERIFY(f.ws.ActiveConfigName.isEmpty());
    QCOMPARE(readFile(joinPath(outside, QStringLiteral("keep.txt"))), QByteArray("x"));

    // This time the configuration's own name is a link to the outside folder.
    QVERIFY(QFile::link(outside, f.folder(QStringLiteral("Linked"))));
    const ConfigurationResult linked = deleteConfigurationPermanently(f.ws, QStringLiteral("Linked"));
    // Either the link itself is gone or the delete was refused. In both cases, the file it leads
    // to must be untouched.
    QVERIFY(!QFileInfo(f.folder(QStringLiteral("Linked"))).isSymLink() || !linked.ok);
    QCOMPARE(readFile(joinPath(outside, QStringLiteral("keep.txt"))), QByteArray("x"));
}

void TestConfigurations::freeNameIsOffered_data()
{
    QTest::addColumn<QStringList>("existing");   // besides "Pump Station"
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("offered");
    QTest::newRow("free as it is") << QStringList() << "Kiln" << "Kiln";
    // The counter starts at (2): a taken "Pump Station" is offered as "Pump Station (2)", and with
    // that taken too, "Pump Station (3)".
    QTest::newRow("taken") << QStringList() << "Pump Station" << "Pump Station (2)";
    QTest::newRow("(2) taken too") << QStringList {"Pump Station (2)"} << "Pump Station" << "Pump Station (3)";
    // A trailing number is counted on from, so "(7)" leads to "(8)" and never to "(7) (2)".
    QTest::newRow("counted on from its own (n)") << QStringList {"Pump Station (7)"} << "Pump Station (7)"
                                                 << "Pump Station (8)";
    // Blanks around the name are dropped before the name is checked.
    QTest::newRow("blanks around") << QStringList() << "  Pump Station " << "Pump Station (2)";
    // "(B)" is no number, so it stays part of the name and counting starts at (2).
    QTest::newRow("a (n) that is part of the name") << QStringList {"Line (B)"} << "Line (B)" << "Line (B) (2)";
}

// Duplicate and Import offer a name that can be taken, instead of the source's own, which
// always clashes.
void TestConfigurations::freeNameIsOffered()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, base);
    QFETCH(QString, offered);
    Fixture f;
    for (const QString &name : existing)
        QVERIFY(QDir().mkpath(f.folder(name)));
    QCOMPARE(freeConfigurationName(f.projects(), base), offered);
}

void TestConfigurations::summaries_data()
{
    QTest::addColumn<QByteArray>("parGen");   // empty: no document
    QTest::addColumn<QByteArray>("var");      // empty: no document
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rows");

    // Without any document the summary gives zeros and no valid time of last change.
    QTest::newRow("new configuration") << QByteArray() << QByteArray() << 0 << 0 << 0;
    QTest::newRow("Wi-Fi, NAT, three rows") << kParGenWifiNat << kVarThreeRows << 1 << 1 << 3;
    QTest::newRow("Device_Select 2 is the Wi-Fi gateway")
        << QByteArray("<General_Parameter><MODE>2</MODE><Device_Select>2</Device_Select></General_Parameter>")
        << QByteArray("<TCP_TO_RTU/>") << 1 << 0 << 0;
    QTest::newRow("declaration before the root")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- c --><General_Parameter><Device_Select>0</Device_Select>"
                      "<MODE>1</MODE></General_Parameter>")
        << QByteArray("<?xml version=\"1.0\"?><TCP_TO_RTU><row/></TCP_TO_RTU>") << 0 << 1 << 1;
    // Values that are no numbers fall back to 0, as does a MODE whose content is another element.
    QTest::newRow("values that are no numbers")
        << QByteArray("<General_Parameter><Device_Select>one</Device_Select><MODE><b>1</b></MODE></General_Parameter>")
        << QByteArray() << 0 << 0 << 0;
    // A root of another name yields the defaults, even though the values inside would be valid.
    QTest::newRow("another root name: the defaults")
        << QByteArray("<Other><Device_Select>1</Device_Select><MODE>1</MODE></Other>") << QByteArray() << 0 << 0 << 0;
    // Documents that do not parse give -1 for every field.
    QTest::newRow("broken documents") << QByteArray("<General_Parameter><Device_Sel") << QByteArray("<TCP_TO_RTU><row>")
                                      << -1 << -1 << -1;
}

void TestConfigurations::summaries()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, var);
    QFETCH(int, variant);
    QFETCH(int, mode);
    QFETCH(int, rows);
    Fixture f;
    const QString folder = f.folder(QStringLiteral("C"));
    QVERIFY(QDir().mkpath(joinPath(folder, QStringLiteral("bin"))));
    // A null array means the document is not written at all. Only `QByteArray()` is null here, so
    // an empty string literal would still be written.
    if (!parGen.isNull())
        QVERIFY(writeFile(joinPath(folder, QStringLiteral("ParGen.xml")), parGen));
    if (!var.isNull())
        QVERIFY(writeFile(joinPath(folder, QStringLiteral("var.xml")), var));
    const ConfigurationSummary s = readConfigurationSummary(f.projects(), QStringLiteral("C"));
    QCOMPARE(s.name, QStringLiteral("C"));
    QCOMPARE(s.deviceVariant, variant);
    QCOMPARE(s.mode, mode);
    QCOMPARE(s.tableRows, rows);
    // The time of last change is valid exactly when at least one document was written.
    QCOMPARE(s.lastChange.isValid(), !parGen.isNull() || !var.isNull());
    QVERIFY(!s.lastSend.isValid());
}

void TestConfigurations::summaryFollowsChanges()
{
    // What was read is kept only while the document is unchanged.
    Fixture f;
    const QString var = joinPath(f.folder(QStringLiteral("Pump Station")), QStringLiteral("var.xml"));
    // This first read gives the fixture's three rows and keeps the summary in the cache.
    QCOMPARE(readConfigurationSummary(f.projects(), QStringLiteral("Pump Station")).tableRows, 3);
    QByteArray one = "<TCP_TO_RTU><row DATA_TYPE=\"3\"/></TCP_TO_RTU>";
    QVERIFY(writeFile(var, one));
    QFile file(var);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The modification time is moved back, so the changed document looks older than before. The
    // summary must still read it again rather than keep the cached row count.
    QVERIFY(file.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC), QFileDevice::FileModificationTime));
    file.close();
    const ConfigurationSummary s = readConfigurationSummary(f.projects(), QStringLiteral("Pump Station"));
    // Only one row now remains, so the kept summary was not used.
    QCOMPARE(s.tableRows, 1);
    // The newest of the four documents.
    QVERIFY(s.lastChange > QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
}

void TestConfigurations::lastSendFromHistory()
{
    Fixture f;
    const QString pump = f.folder(QStringLiteral("Pump Station"));
    const QString history = joinPath(pump, QStringLiteral("history"));
    auto summary = [&] { return readConfigurationSummary(f.projects(), QStringLiteral("Pump Station")); };
    ConfigurationSummary s = summary();
    // The time and outcome come from the send record written by the Fixture.
    QCOMPARE(s.lastSend, QDateTime(QDate(2025, 3, 1), QTime(10, 15), Qt::UTC));
    QCOMPARE(s.lastSendOutcome, QStringLiteral("succeeded"));

    // A newer send: its own time and outcome. (Whether a kept summary is still good is decided by the
    // folder's modification time, which may not move within one clock tick of the file system.)
    const QDateTime april(QDate(2025, 4, 2), QTime(8, 9, 10, 250), Qt::UTC);
    QVERIFY(writeSendRecordFiles(pump, april, QStringLiteral("exit-code"), QStringLiteral("The updater ended with code 3.")));
    clearConfigurationSummaryCache();
    s = summary();
    QCOMPARE(s.lastSend, april);
    QCOMPARE(s.lastSendOutcome, QStringLiteral("exit-code"));
    QCOMPARE(s.lastSendMessage, QStringLiteral("The updater ended with code 3."));

    // Neither a newer record of what a restore replaced, nor a record still being written, nor a folder of
    // another name is a send.
    QVERIFY(writeSendRecordFiles(pump, april.addDays(1), QStringLiteral(""), QString(), QStringLiteral("before-restore")));
    // A dot-named ".partial" folder stands for a record still being written; the folder after it
    // has a name that is no time.
    QVERIFY(writeFile(joinPath(history, QStringLiteral(".2025-05-01T00-00-00.000Z.1234.partial/send.json")),
                      R"({"kind": "send", "time": "2025-05-01T00:00:00.000Z"})"));
    QVERIFY(writeFile(joinPath(history, QStringLiteral("zz notes/send.json")),
                      R"({"kind": "send", "time": "2025-06-01T00:00:00.000Z"})"));
    clearConfigurationSummaryCache();
    // None of the three may count, so the last send is still the April one.
    QCOMPARE(summary().lastSend, april);

    // Without a history folder the column is blank.
    QVERIFY(QDir(history).removeRecursively());
    QVERIFY(!summary().lastSend.isValid());
}

void TestConfigurations::archiveRoundTrip()
{
    Fixture f;
    const QString zip = f.dir.filePath(QStringLiteral("mail/Pump Station.zip"));
    QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("mail"))));
    const ConfigurationResult e = exportConfiguration(f.projects(), QStringLiteral("Pump Station"), zip);
    QVERIFY2(e.ok, qPrintable(e.message));

    ConfigurationArchive archive;
    QVERIFY(readConfigurationArchive(zip, &archive).ok);
    QCOMPARE(archive.application, QStringLiteral("Quiltor"));
    // An export records the version of this build in its manifest.
    QCOMPARE(archive.version, SoftwareVersion);
    QCOMPARE(archive.name, QStringLiteral("Pump Station"));

    QString imported;
    const ConfigurationResult i = importConfiguration(f.projects(), zip, QStringLiteral("Pump Station (mailed)"), &imported);
    QVERIFY2(i.ok, qPrintable(i.message));
    QCOMPARE(imported, QStringLiteral("Pump Station (mailed)"));
    const QString copy = f.folder(imported);
    // Every copied document must read back byte for byte equal to the source's.
    for (const QString &document : copiedDocumentNames())
        QCOMPARE(readFile(joinPath(copy, document)), readFile(joinPath(f.folder(QStringLiteral("Pump Station")), document)));
    // Documents only: an empty bin, no history, no stray files.
    QCOMPARE(QDir(copy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 5);
    QVERIFY(QDir(joinPath(copy, QStringLiteral("bin"))).isEmpty());

    // The same archive once more without a name: the name it was written under is taken, and that clashes.
    const ConfigurationResult again = importConfiguration(f.projects(), zip, QString());
    QVERIFY(!again.ok);
    // Without a given name, import takes the name stored in the archive, which the source still
    // holds.
    QCOMPARE(again.message, Str(StringId::ConfigurationNamedAlreadyExists).arg(QStringLiteral("Pump Station")));

    // One made with New and never saved holds no document: its export says so and writes nothing,
    // rather than an archive of the manifest alone that no import takes.
    const QString fresh = f.folder(QStringLiteral("Fresh"));
    // This configuration holds only an empty bin, as one made with New holds before any save.
    QVERIFY(QDir().mkpath(joinPath(fresh, QStringLiteral("bin"))));
    const QString freshZip = f.dir.filePath(QStringLiteral("mail/Fresh.zip"));
    const ConfigurationResult none = exportConfiguration(f.projects(), QStringLiteral("Fresh"), freshZip);
    QVERIFY(!none.ok);
    QCOMPARE(none.message, Str(StringId::ConfigurationCouldNotExported).arg(QStringLiteral("Fresh"), Str(StringId::ConfigurationHoldsNoDocumentYet)));
    QVERIFY(!QFileInfo::exists(freshZip));
}

void TestConfigurations::importNamesClash()
{
    Fixture f;
    const QString zip = f.dir.filePath(QStringLiteral("x.zip"));
    QVERIFY(exportConfiguration(f.projects(), QStringLiteral("Pump Station"), zip).ok);
    QVERIFY(QDir().mkpath(f.folder(QStringLiteral("Taken"))));
    const QStringList before = snapshot(f.dir.path());
    const ConfigurationResult r = importConfiguration(f.projects(), zip, QStringLiteral("Taken"));
    // The literal text relies on the default strings loaded in initTestCase.
    QCOMPARE(r.message, QStringLiteral("A configuration named \"Taken\" already exists. Choose another name."));
    QCOMPARE(snapshot(f.dir.path()), before);
}

void TestConfigurations::hostileArchives_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("message");

    const QByteArray par = kParGenWifiNat;
    const ZipEntry man {"Quiltor-Configuration.xml", manifest()};
    auto zip = [&](QList<ZipEntry> entries) { return makeZip(entries); };

    // Each path form must be refused with a message that names the entry exactly as it is stored.
    QTest::newRow("climbs with ..") << zip({man, {"../evil.xml", par}})
                                    << Str(StringId::ArchiveHoldsEntryPoints).arg(QStringLiteral("../evil.xml"));
    QTest::newRow("climbs inside a path") << zip({man, {"bin/../../evil.xml", par}})
                                          << Str(StringId::ArchiveHoldsEntryPoints).arg(QStringLiteral("bin/../../evil.xml"));
    QTest::newRow("absolute path") << zip({man, {"/tmp/evil.xml", par}}) << Str(StringId::ArchiveHoldsEntryPoints).arg(QStringLiteral("/tmp/evil.xml"));
    QTest::newRow("drive") << zip({man, {"C:/evil.xml", par}}) << Str(StringId::ArchiveHoldsEntryPoints).arg(QStringLiteral("C:/evil.xml"));
    QTest::newRow("backslashes") << zip({man, {"..\\evil.xml", par}}) << Str(StringId::ArchiveHoldsEntryPoints).arg(QStringLiteral("..\\evil.xml"));
    QTest::newRow("link") << zip({man, {"ParGen.xml", "/etc/passwd", true}}) << Str(StringId::ArchiveHoldsLink).arg(QStringLiteral("ParGen.xml"));
    // One byte over the document limit is enough to refuse the entry.
    QTest::newRow("huge entry") << zip({man, {"var.xml", QByteArray(kMaxConfigurationDocumentBytes + 1, ' ')}})
                                << Str(StringId::ArchiveHoldsEntryLarger).arg(QStringLiteral("var.xml"), QString::number(kMaxConfigurationDocumentBytes));
    // A second name that differs only in case would be the same file where names ignore case, so
    // the second one is refused.
    QTest::newRow("a document in other letter case") << zip({man, {"ParGen.xml", par}, {"PARGEN.xml", par}})
                                                     << Str(StringId::ArchiveHoldsEntryNot).arg(QStringLiteral("PARGEN.xml"));
    // libzip writes no name twice; the second name is patched into the first after writing.
    QByteArray twice = zip({man, {"ParGen.xml", par}, {"XarGen.xml", par}});
    // Both names are ten bytes long and replace() changes every occurrence, in the local header as
    // in the central directory, so the archive's offsets stay valid. An empty expected message
    // means any refusal is accepted.
    twice.replace("XarGen.xml", "ParGen.xml");
    QTest::newRow("entry twice") << twice << QString();
    QTest::newRow("a file that is no document") << zip({man, {"notes.txt", "x"}}) << Str(StringId::ArchiveHoldsEntryNot).arg(QStringLiteral("notes.txt"));
    QTest::newRow("a folder") << zip({man, {"bin/", ""}}) << Str(StringId::ArchiveHoldsEntryNot).arg(QStringLiteral("bin/"));
    // The message names "hostile.zip" because hostileArchives writes every row under that name.
    QTest::newRow("no manifest") << zip({{"ParGen.xml", par}}) << Str(StringId::NotConfigurationArchive).arg(QStringLiteral("hostile.zip"));
    QTest::newRow("another application's manifest")
        << zip({{"Quiltor-Configuration.xml", manifest("Other")}, {"ParGen.xml", par}})
        << Str(StringId::NotConfigurationArchive).arg(QStringLiteral("hostile.zip"));
    QList<ZipEntry> many{man};
    // Together with the manifest the archive holds 100001 entries. The message compares that count
    // with the document names plus one.
    for (int i = 0; i < 100000; ++i)
        many.append({"entry" + QByteArray::number(i), QByteArray()});
    QTest::newRow("100,000 entries") << zip(many)
                                     << Str(StringId::HoldsEntriesConfigurationArchive).arg(QStringLiteral("hostile.zip"), QStringLiteral("100001"),
                                                      QString::number(copiedDocumentNames().size() + 1));
    QTest::newRow("not a zip") << QByteArray("<General_Parameter/>") << Str(StringId::NotConfigurationArchive).arg(QStringLiteral("hostile.zip"));
    // A non-null empty array writes an empty file, unlike the null result of a failed makeZip.
    QTest::newRow("empty file") << QByteArray("") << Str(StringId::NotConfigurationArchive).arg(QStringLiteral("hostile.zip"));
}

void TestConfigurations::hostileArchives()
{
    QFETCH(QByteArray, zip);
    QFETCH(QString, message);
    // A null array means makeZip failed, which must not pass as an archive that was refused.
    QVERIFY(!zip.isNull());
    Fixture f;
    const QString path = f.dir.filePath(QStringLiteral("hostile.zip"));
    QVERIFY(writeFile(path, zip));
    const QStringList before = snapshot(f.dir.path());
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(f.projects()));   // a relative entry name would land here
    const ConfigurationResult r = importConfiguration(f.projects(), path, QStringLiteral("Imported"));
    // The working folder is restored before the checks, so that a failing check cannot leave it
    // inside PROJECTS.
    QDir::setCurrent(cwd);
    QVERIFY(!r.ok);
    if (!message.isEmpty())   // empty: any refusal
        QCOMPARE(QString(r.message).replace(QDir::toNativeSeparators(f.dir.path()) + QDir::separator(), QString()),
                 message);
    QCOMPARE(snapshot(f.dir.path()), before);
}

void TestConfigurations::importRefusesWhatWouldNotOpen_data()
{
    QTest::addColumn<QByteArray>("zip");
    QTest::addColumn<QString>("named");   // what the message must name
    const ZipEntry man {"Quiltor-Configuration.xml", manifest()};
    const QByteArray par = kParGenWifiNat;
    auto zip = [&](QList<ZipEntry> entries) { return makeZip(entries); };
    QByteArray attributes;
    // 200000 attributes on one element, meant to trip the read limits of opening.
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("only the manifest") << zip({man}) << Str(StringId::ArchiveHoldsNoDocument);
    // Each garbage row is expected to be refused with a message that names the broken document.
    QTest::newRow("garbage ParGen.xml") << zip({man, {"ParGen.xml", "\x01garbage"}}) << QStringLiteral("ParGen.xml");
    QTest::newRow("garbage var.xml") << zip({man, {"ParGen.xml", par}, {"var.xml", "<TCP_TO_RTU><row>"}})
                                     << QStringLiteral("var.xml");
    QTest::newRow("garbage EnableFunctions.xml") << zip({man, {"EnableFunctions.xml", "x"}})
                                                 << QStringLiteral("EnableFunctions.xml");
    QTest::newRow("garbage Routing.xml") << zip({man, {"ParGen.xml", par}, {"Routing.xml", "<a><b></a>"}})
                                         << QStringLiteral("Routing.xml");
    // 60000 levels of nesting in a single document.
    QTest::newRow("nested 60000 levels")
        << zip({man, {"ParGen.xml", QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000)}})
        << QStringLiteral("ParGen.xml");
    QTest::newRow("200000 attributes") << zip({man, {"ParGen.xml", "<General_Parameter" + attributes + "/>"}})
                                       << QStringLiteral("ParGen.xml");
    // Refused by the size the entry declares, before it is unpacked.
    QTest::newRow("a document beyond the read limit")
        << zip({man, {"var.xml", "<TCP_TO_RTU>" + QByteArray(kMaxDocumentBytes, ' ') + "</TCP_TO_RTU>"}})
        << QStringLiteral("var.xml");
}

// Import runs the read checks of opening a configuration: what would not open is refused, with
// the document and the reason, and nothing is written.
void TestConfigurations::importRefusesWhatWouldNotOpen()
{
    QFETCH(QByteArray, zip);
    QFETCH(QString, named);
    Fixture f;
    const QString path = f.dir.filePath(QStringLiteral("hostile.zip"));
    QVERIFY(writeFile(path, zip));
    const QStringList before = snapshot(f.dir.path());
    const ConfigurationResult r = importConfiguration(f.projects(), path, QStringLiteral("Imported"));
    QVERIFY(!r.ok);
    // Only the document's name is required in the message, whatever wording gives the reason.
    QVERIFY2(r.message.contains(named), qPrintable(r.message));
    QCOMPARE(snapshot(f.dir.path()), before);
}

void TestConfigurations::archiveFileLimits()
{
    Fixture f;
    ConfigurationArchive archive;
    // Not a file: refused without reading.
    ConfigurationResult r = readConfigurationArchive(f.projects(), &archive);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, Str(StringId::CouldNotRead).arg(QDir::toNativeSeparators(f.projects()), QStringLiteral("not a file")));
    // Larger than any archive of documents: refused before it is read.
    const QString big = f.dir.filePath(QStringLiteral("big.zip"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize gives the file a size one byte over the limit without writing any content, so it is
    // refused by its size alone.
    QVERIFY(file.resize(kMaxConfigurationArchiveBytes + 1));
    file.close();
    r = readConfigurationArchive(big, &archive);
    QCOMPARE(r.message, Str(StringId::ArchiveLargerBytes).arg(QString::number(kMaxConfigurationArchiveBytes)));
}

// A main without widgets, since these tests open no window.
QTEST_GUILESS_MAIN(TestConfigurations)
#include "tst_configurations.moc"
