// Every writer of the program against real faults: a disk that fills up (a tmpfs and an
// ext4 loop mount made here), links planted at the names written, and a process killed
// between writing and replacing.
#include "EnabledFunctions.h"
#include "ParGenDocument.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UpdaterDocument.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// One writer of the program: writes version `v` (0 or 1) of its file at `path`.
using Writer = std::function<bool(const QString &path, int v, QString *error)>;

// Pairs a document's file name with its writer; the name serves both as the data row's label and
// as the file written.
struct NamedWriter
{
    const char *file;
    Writer write;
};

// Each writer's two versions differ in a single value, so a test can tell the old file from the
// new one by its bytes.
QList<NamedWriter> writers()
{
    return {
        {"Quiltor.xml",
         [](const QString &path, int v, QString *error) {
             Settings s;
             s.projectName = v ? QStringLiteral("Line 2") : QStringLiteral("Line 1");
             return writeSettingsFile(path, s, error);
         }},
        {"ParGen.xml",
         [](const QString &path, int v, QString *error) {
             ParameterSet set = defaultParameters();
             // Version 0 writes port 502 and version 1 writes port 503.
             set.setText(Par::TCP_PORT, v ? QStringLiteral("503") : QStringLiteral("502"));
             return saveParameterFile(set, path, error);
         }},
        {"var.xml",
         [](const QString &path, int v, QString *error) {
             TranslateTable t;
             for (int r = 1; r <= 200; ++r) {
                 t.setCell(r, ColDataType, QStringLiteral("Holding Register"));
                 // The TCP slave ID is 1 in version 0 and 2 in version 1, across all 200 rows.
                 t.setCell(r, ColSlaveIdTcp, QString::number(1 + v));
                 t.setCell(r, ColAddressTcp, QString::number(r));
                 t.setCell(r, ColSlaveId, QStringLiteral("1"));
                 t.setCell(r, ColAddress, QString::number(r));
                 t.setCell(r, ColNPoint, QStringLiteral("1"));
             }
             return saveTranslateTable(t, path, error);
         }},
        {"EnableFunctions.xml",
         [](const QString &path, int v, QString *error) {
             EnabledFunctions f;
             // Row 3 is enabled only in version 0.
             f.row(3).enabled = v == 0;
             return saveEnabledFunctions(f, path, error);
         }},
        {"Ethernet_Update.xml",
         [](const QString &path, int v, QString *error) {
             UpdaterInputs in;
             in.deviceAddress = v ? QStringLiteral("127.0.0.2") : QStringLiteral("127.0.0.1");
             in.masterFolder = QStringLiteral("/m");
             in.configFolder = QStringLiteral("/c");
             return writeUpdaterDocument(path, UpdaterForm::Plain, in, error);
         }},
    };
}

// Names in `folder` other than `keep`: what a writer left behind.
QStringList leftovers(const QString &folder, const QString &keep)
{
    // Hidden and system entries are listed too, so a leftover whose name starts with a dot is not
    // missed.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    // Files named .filler* and ext4's lost+found belong to the file system set up for the test,
    // not to the writer, so they are dropped.
    names.removeIf([](const QString &n) { return n.startsWith(QLatin1String(".filler")) || n == "lost+found"; });
    return names;
}

} // namespace

class TestWriters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void linksAtTheNameAreReplaced_data();
    void linksAtTheNameAreReplaced();
    void killBeforeTheReplaceKeepsTheOldFile();
};

void TestWriters::initTestCase()
{
    Load_Default_Strings();
}

void TestWriters::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("kind");
    // Each writer gets two rows, one for tmpfs and one for ext4; the writer is passed by index
    // because the test rebuilds the list.
    const QList<NamedWriter> all = writers();
    for (int w = 0; w < all.size(); ++w) {
        QTest::addRow("%s on tmpfs", all[w].file) << w << int(SmallFileSystem::Kind::Tmpfs);
        QTest::addRow("%s on ext4", all[w].file) << w << int(SmallFileSystem::Kind::Ext4);
    }
}

// On a full disk a save fails with the reason and leaves the old file whole.
void TestWriters::fullDiskKeepsTheOldFile()
{
    QFETCH(int, writer);
    QFETCH(int, kind);
    const NamedWriter w = writers().at(writer);
    // Ext4 gets 4096 and tmpfs gets 512 as the size argument.
    SmallFileSystem fs(SmallFileSystem::Kind(kind), kind == int(SmallFileSystem::Kind::Ext4) ? 4096 : 512);
    // When the file system cannot be mounted here the row is skipped, giving the reason.
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    const QString path = QDir(fs.path()).filePath(QLatin1String(w.file));
    QString error;
    // Version 0 is written while there is still room, and becomes the file that must survive.
    QVERIFY2(w.write(path, 0, &error), qPrintable(error));
    const QByteArray before = readFile(path);
    QVERIFY(before.size() > 0);

    QVERIFY(fs.fill());
    // Clearing the error means the comparison below sees only this write's message.
    error.clear();
    // On the filled disk version 1 must fail with the disk-full message, leave the old bytes in
    // place and leave no stray file behind.
    QVERIFY(!w.write(path, 1, &error));
    QCOMPARE(error, Str(StringId::DiskFullFileLeft));
    QCOMPARE(readFile(path), before);
    QCOMPARE(leftovers(fs.path(), QLatin1String(w.file)), QStringList());

    // With room again the new version goes in.
    fs.release();
    QVERIFY2(w.write(path, 1, &error), qPrintable(error));
    // The bytes now differ from version 0, so version 1 really replaced it.
    QVERIFY(readFile(path) != before);
}

void TestWriters::linksAtTheNameAreReplaced_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("symbolic link to a file elsewhere") << "symbolic";
    QTest::newRow("dangling symbolic link") << "dangling";
    QTest::newRow("hard link to a file elsewhere") << "hard";
}

// A link planted at a document's name is replaced by the document; the file it led to
// elsewhere is never written, nor created.
void TestWriters::linksAtTheNameAreReplaced()
{
    QFETCH(QString, link);
#ifdef Q_OS_WIN
    // On Windows only the hard-link row runs.
    if (link != QLatin1String("hard"))
        QSKIP("symbolic links take a privilege on Windows; QFile::link makes a shortcut there, which nothing follows");
#endif
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(elsewhere));
    const QString victim = QDir(elsewhere).filePath(QStringLiteral("victim"));
    const QString path = QDir(config).filePath(QStringLiteral("ParGen.xml"));
    // For the dangling case the victim is never created, so the link points at nothing.
    if (link != QLatin1String("dangling"))
        QVERIFY(writeFile(victim, "precious"));
    if (link == QLatin1String("hard"))
        QVERIFY(makeHardLink(victim, path));
    else
        QVERIFY(QFile::link(victim, path));

    QString error;
    QVERIFY2(saveParameterFile(defaultParameters(), path, &error), qPrintable(error));
    // The name is no longer a link: the save put a new file in its place.
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readFile(path), parameterFileBytes(defaultParameters()));
    // A dangling target must not have been created; a linked target, including one sharing the
    // file through a hard link, keeps "precious".
    if (link == QLatin1String("dangling"))
        QVERIFY(!QFileInfo::exists(victim));
    else
        QCOMPARE(readFile(victim), QByteArray("precious"));
    // The configuration folder holds only the document, with no temporary file left over.
    QCOMPARE(leftovers(config, QStringLiteral("ParGen.xml")), QStringList());
}

// A process killed after writing its new document but before replacing the old one
// leaves the old one whole (quiltor-cli writing the updater's document).
void TestWriters::killBeforeTheReplaceKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(config));
    const QString document = QDir(program).filePath(QStringLiteral("Ethernet_Update.xml"));
    QVERIFY(writeFile(document, "<Ethernet_Update>old</Ethernet_Update>"));

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This setting has the command-line program killed once the new document has been written and
    // before it replaces the old one.
    env.insert(QStringLiteral("QUILTOR_FAULT"), QStringLiteral("kill@save-written"));
    cli.setProcessEnvironment(env);
    // --program-folder sends the document into the temporary folder, and --skip-ping avoids
    // contacting the address.
    cli.start(cliPath(), {QStringLiteral("update"), config, QStringLiteral("--ip"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--skip-ping"), QStringLiteral("--program-folder"), program});
    QVERIFY(cli.waitForFinished(60000));
    // A crash exit shows the kill really happened; a normal exit would mean the fault point was
    // never reached.
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);
    // The old document is still byte for byte what was planted.
    QCOMPARE(readFile(document), QByteArray("<Ethernet_Update>old</Ethernet_Update>"));
}

QTEST_GUILESS_MAIN(TestWriters)
#include "tst_writers.moc"
