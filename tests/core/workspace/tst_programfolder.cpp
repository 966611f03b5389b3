/*
 * Tests how the program folder is chosen, prepared and filled with shipped language files.
 * chooseProgramFolder turns a ProgramFolderInputs (option, environment variable, executable
 * folder, per-user folder) into a ProgramFolderChoice holding a source and a native-separator
 * path. prepareProgramFolder takes such a choice plus a shipped language folder and reports
 * through ProgramFolderStatus whether the folder is ready or why not. copyShippedLanguages merges
 * shipped .lng files into a user's LANGUAGE folder without overwriting the user's edits. Each test
 * builds its own tree under a QTemporaryDir, and read-only cases are skipped where a ReadOnlyGuard
 * cannot take effect.
 */
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "ULanguage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A shipped language folder holding English and German, and a user's language folder beside it (not made).
struct LanguageFolders
{
    // Owns the whole temporary tree, which is removed when the struct is destroyed.
    QTemporaryDir root;
    // Only paths: QDir does not create these folders.
    QDir shipped{root.filePath(QStringLiteral("shipped"))};
    QDir language{root.filePath(QStringLiteral("user/LANGUAGE"))};
    // Members are initialised in declaration order, so root exists before the two files are
    // written; a constructor cannot use QVERIFY, so success is kept here for each test to check.
    const bool written = writeFile(shipped.filePath(QStringLiteral("English.lng")), "1=Hello\n")
                         && writeFile(shipped.filePath(QStringLiteral("Deutsch.lng")), "1=Hallo\n");
};

} // namespace

// Each slot builds a fresh temporary tree, so no test depends on files left by another.
class TestProgramFolder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void choice_data();
    void choice();
    void firstStartOfPerUserFolder();
    void shippedLanguagesNeverOverwriteTheUsers();
    void settledCopiesStillSeeChanges();
    void problems_data();
    void problems();
    void relativeFolderIsMadeAbsoluteAtStart_data();
    void relativeFolderIsMadeAbsoluteAtStart();
};

void TestProgramFolder::initTestCase()
{
    // QtTest runs initTestCase before any other test function or data function, so the strings
    // that Str() reads in problems_data and that problemText uses are loaded first.
    Load_Default_Strings();
}

void TestProgramFolder::choice_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("variable");
    QTest::addColumn<QString>("plant");       // file planted beside the executable
    QTest::addColumn<QString>("installed");   // "share": ../share/quiltor/LANGUAGE beside the executable's
                                              // folder; "setup": the Windows setup program's marker in it
    QTest::addColumn<bool>("readOnly");       // the executable's folder cannot be written
    // The expected ProgramFolderSource is stored as an int, so the column needs no metatype for
    // the enum.
    QTest::addColumn<int>("expected");

    using S = ProgramFolderSource;
    // Priority runs option, then environment variable, then executable folder, then per-user
    // folder: with both option and variable set, Option wins.
    QTest::newRow("option before variable") << true << true << "" << "" << false << int(S::Option);
    QTest::newRow("variable before executable") << false << true << "" << "" << false << int(S::Environment);
    QTest::newRow("writable executable folder") << false << false << "" << "" << false << int(S::Executable);
    QTest::newRow("read-only, holds Quiltor.xml") << false << false << "Quiltor.xml" << "" << true << int(S::Executable);
    QTest::newRow("read-only, portable marker") << false << false << "portable" << "" << true << int(S::Executable);
    // A read-only executable folder with no Quiltor.xml and no portable file falls back to the
    // per-user folder.
    QTest::newRow("read-only, nothing") << false << false << "" << "" << true << int(S::PerUser);
    QTest::newRow("installed, read-only") << false << false << "" << "share" << true << int(S::PerUser);
    // Root can write /usr/bin: that must not make it the program folder.
    QTest::newRow("installed, writable bin") << false << false << "" << "share" << false << int(S::PerUser);
    // A portable file outweighs the share install: the executable folder is chosen even though
    // share/quiltor/LANGUAGE exists.
    QTest::newRow("installed, made portable") << false << false << "portable" << "share" << false << int(S::Executable);
    // A per-user install on Windows lies in a folder the user can write (AppData\Local\Programs).
    QTest::newRow("setup program's copy, writable") << false << false << "" << "setup" << false << int(S::PerUser);
    QTest::newRow("setup program's copy, made portable") << false << false << "portable" << "setup" << false
                                                         << int(S::Executable);
    // Only a file is the marker: a folder of that name once made the folder portable.
    QTest::newRow("read-only, folder named portable") << false << false << "portable/" << "" << true << int(S::PerUser);
    QTest::newRow("installed, folder named Quiltor.xml") << false << false << "Quiltor.xml/" << "share" << false
                                                         << int(S::PerUser);
    // A folder named installed beside a writable executable does not stop the executable folder
    // from being chosen.
    QTest::newRow("writable, folder named installed") << false << false << "installed/" << "" << false
                                                      << int(S::Executable);
}

void TestProgramFolder::choice()
{
    QFETCH(bool, option);
    QFETCH(bool, variable);
    QFETCH(QString, plant);
    QFETCH(QString, installed);
    QFETCH(bool, readOnly);
    QFETCH(int, expected);

    QTemporaryDir root;
    // bin sits under prefix, so prefix/share is the ../share that the installed rows look for.
    const QString bin = root.filePath(QStringLiteral("prefix/bin"));
    QVERIFY(QDir().mkpath(bin));
    QStringList beside;   // what lies beside the executable before the choice
    if (installed == QLatin1String("share"))
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("prefix/share/quiltor/LANGUAGE"))));
    if (installed == QLatin1String("setup")) {
        // The marker is expected to stay beside the executable, so it is listed in beside.
        QVERIFY(writeFile(QDir(bin).filePath(QLatin1String(kInstalledMarker)), QByteArray()));
        beside << QLatin1String(kInstalledMarker);
    }
    // A trailing slash in plant asks for a folder rather than a file; chopping it makes the name
    // in beside match what entryList returns.
    if (plant.endsWith(QLatin1Char('/'))) {
        plant.chop(1);
        QVERIFY(QDir(bin).mkdir(plant));
    } else if (!plant.isEmpty()) {
        QVERIFY(writeFile(QDir(bin).filePath(plant), QByteArray()));
    }
    if (!plant.isEmpty())
        beside << plant;
    // Sorted so that it can be compared with the name-sorted entryList at the end.
    beside.sort();
    // Held until the end of the function, so bin stays read-only while the choice is made.
    std::unique_ptr<ReadOnlyGuard> guard;
    if (readOnly) {
        guard = std::make_unique<ReadOnlyGuard>(bin);
        // Where the folder stays writable despite the guard, a read-only row would test nothing,
        // so it is skipped.
        if (!guard->active())
            QSKIP("a read-only folder cannot be made here");
    }

    ProgramFolderInputs in;
    // The "/./" part checks that the chosen path is cleaned: it is expected back as chosen/work.
    in.option = option ? root.filePath(QStringLiteral("chosen/./work")) : QString();
    in.environment = variable ? root.filePath(QStringLiteral("from-variable")) : QString();
    in.executableFolder = bin;
    // The per-user folder is never created here; choosing it must not require it to exist.
    in.perUserFolder = root.filePath(QStringLiteral("home/.local/share/Quiltor"));
    const ProgramFolderChoice c = chooseProgramFolder(in);

    QCOMPARE(int(c.source), expected);
    const QString expectedFolder = expected == int(ProgramFolderSource::Option)        ? root.filePath("chosen/work")
                                   : expected == int(ProgramFolderSource::Environment) ? root.filePath("from-variable")
                                   : expected == int(ProgramFolderSource::Executable)  ? bin
                                                                                       : in.perUserFolder;
    // The result is compared in native separators, so on Windows bin's slashes become backslashes.
    QCOMPARE(c.folder, QDir::toNativeSeparators(expectedFolder));
    // Deciding writes nothing beside the executable.
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), beside);
}

void TestProgramFolder::firstStartOfPerUserFolder()
{
    QTemporaryDir root;
    // Shaped like an install's share/quiltor/LANGUAGE; prepareProgramFolder receives it as the
    // shipped folder.
    const QString shipped = root.filePath(QStringLiteral("share/quiltor/LANGUAGE"));
    QVERIFY(writeFile(QDir(shipped).filePath(QStringLiteral("English.lng")), "1=Hello\n"));
    QVERIFY(writeFile(QDir(shipped).filePath(QStringLiteral("Français.lng")), "1=Bonjour\n"));
    // A bitmap holding a zero byte checks that the copy is byte for byte, not text.
    QVERIFY(writeFile(QDir(shipped).filePath(QStringLiteral("Français.bmp")), QByteArray("BM\0\1", 4)));
    // Neither .lng nor .bmp, so it must not be copied.
    QVERIFY(writeFile(QDir(shipped).filePath(QStringLiteral("notes.txt")), "not a language"));

    const QString folder = root.filePath(QStringLiteral("home/.local/share/Quiltor"));
    const ProgramFolderStatus status =
        prepareProgramFolder({QDir::toNativeSeparators(folder), ProgramFolderSource::PerUser}, shipped);
    QVERIFY2(status.ready(), qPrintable(status.problemText()));
    QVERIFY(status.problemText().isEmpty());
    for (const char *sub : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(QDir(folder).filePath(QLatin1String(sub))).isDir(), sub);
    const QDir language(QDir(folder).filePath(QStringLiteral("LANGUAGE")));
    // Only .lng and .bmp files arrive, and the non-ASCII names survive the copy.
    QCOMPARE(language.entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files, QDir::Name),
             (QStringList {"English.lng", "Français.bmp", "Français.lng"}));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Français.bmp"))), QByteArray("BM\0\1", 4));
    QVERIFY(!language.exists(QStringLiteral("notes.txt")));
}

void TestProgramFolder::shippedLanguagesNeverOverwriteTheUsers()
{
    LanguageFolders folders;
    QVERIFY(folders.written);
    const QDir &shipped = folders.shipped, &language = folders.language;
    // Italian ships too, but the user already holds their own Italiano.lng.
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("Italiano.lng")), "1=Ciao\n"));
    // The user's own Italian before the first copy, and a language of their own.
    QVERIFY(writeFile(language.filePath(QStringLiteral("Italiano.lng")), "1=Ciao, mondo\n"));
    QVERIFY(writeFile(language.filePath(QStringLiteral("Mine.lng")), "1=Howdy\n"));

    QString error;
    // First copy: English is added, and the user's earlier Italiano.lng is kept rather than
    // replaced.
    QVERIFY2(copyShippedLanguages(shipped.path(), language.path(), &error), qPrintable(error));
    QCOMPARE(readFile(language.filePath(QStringLiteral("English.lng"))), QByteArray("1=Hello\n"));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Italiano.lng"))), QByteArray("1=Ciao, mondo\n"));

    // The user edits the German copy; a new version ships new texts for all three and a new language.
    QVERIFY(writeFile(language.filePath(QStringLiteral("Deutsch.lng")), "1=Servus\n"));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("English.lng")), "1=Hello\n2=New text\n"));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("Deutsch.lng")), "1=Hallo\n2=Neuer Text\n"));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("Italiano.lng")), "1=Ciao\n2=Testo nuovo\n"));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("Polski.lng")), "1=Cześć\n"));
    // Second copy: English was never edited and so takes the new text; German was edited and
    // stays; Italian was the user's before any copy and stays; Polski is new and is added.
    QVERIFY2(copyShippedLanguages(shipped.path(), language.path(), &error), qPrintable(error));

    QCOMPARE(readFile(language.filePath(QStringLiteral("English.lng"))), QByteArray("1=Hello\n2=New text\n"));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Deutsch.lng"))), QByteArray("1=Servus\n"));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Italiano.lng"))), QByteArray("1=Ciao, mondo\n"));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Mine.lng"))), QByteArray("1=Howdy\n"));
    // The expected bytes are the UTF-8 form of the non-ASCII literal.
    QCOMPARE(readFile(language.filePath(QStringLiteral("Polski.lng"))), QString("1=Cześć\n").toUtf8());

    // The copy lying in the shipped folder itself (a portable copy) is left as it is.
    QVERIFY(copyShippedLanguages(shipped.path(), shipped.path(), &error));
    // Copying a folder onto itself leaves no .shipped record in it.
    QVERIFY(!shipped.exists(QStringLiteral(".shipped")));
}

// Files unchanged for a while are not read again at every start, but a change of the same size is still seen.
void TestProgramFolder::settledCopiesStillSeeChanges()
{
    LanguageFolders folders;
    QVERIFY(folders.written);
    const QDir &shipped = folders.shipped, &language = folders.language;
    QVERIFY(QDir().mkpath(language.path()));
    QString error;
    QVERIFY2(copyShippedLanguages(shipped.path(), language.path(), &error), qPrintable(error));
    // Dating the files an hour back makes them count as settled on the next copy.
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QDir &dir : {shipped, language})
        for (const char *name : {"English.lng", "Deutsch.lng"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            // setFileTime needs an open file, so each file is opened for reading and writing
            // first.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
    QVERIFY2(copyShippedLanguages(shipped.path(), language.path(), &error), qPrintable(error));
    // After this copy the user's folder must hold a .shipped record containing the text the check
    // matches.
    QVERIFY(readFile(language.filePath(QStringLiteral(".shipped"))).contains("\n= "));

    // Same sizes: a new shipped English replaces our copy; the user's edit of the German copy stays.
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("English.lng")), "1=Hullo\n"));
    QVERIFY(writeFile(shipped.filePath(QStringLiteral("Deutsch.lng")), "1=Hallä\n"));
    // The user's German edit is 8 bytes, the same size as the copied "1=Hallo\n", yet it must
    // still be recognised as the user's own and kept.
    QVERIFY(writeFile(language.filePath(QStringLiteral("Deutsch.lng")), "1=Hello\n"));
    QVERIFY2(copyShippedLanguages(shipped.path(), language.path(), &error), qPrintable(error));
    QCOMPARE(readFile(language.filePath(QStringLiteral("English.lng"))), QByteArray("1=Hullo\n"));
    QCOMPARE(readFile(language.filePath(QStringLiteral("Deutsch.lng"))), QByteArray("1=Hello\n"));
}

void TestProgramFolder::problems_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("reason");

    // reason is the translated text that the problem message must contain; the source decides
    // whether a missing folder is an error or is created.
    QTest::newRow("named folder missing") << "missing" << int(ProgramFolderSource::Option) << Str(StringId::ProgramFolderMissing);
    QTest::newRow("per-user folder under a read-only one")
        << "read-only parent" << int(ProgramFolderSource::PerUser) << Str(StringId::ProgramFolderCannotCreate);
    QTest::newRow("named folder read-only") << "read-only" << int(ProgramFolderSource::Environment) << Str(StringId::NoFileCreated);
    QTest::newRow("read-only executable folder with Quiltor.xml")
        << "read-only" << int(ProgramFolderSource::Executable) << Str(StringId::NoFileCreated);
    // The reason text takes the name of the subfolder that could not be made.
    QTest::newRow("LANGUAGE is a file") << "language file" << int(ProgramFolderSource::PerUser)
                                        << Str(StringId::ProgramFolderParentCannotCreate).arg(QStringLiteral("LANGUAGE"));
    // A file named as the folder was once reported as missing.
    QTest::newRow("named folder is a file") << "file" << int(ProgramFolderSource::Option) << Str(StringId::File);
    // A file standing where the per-user folder should be is reported, not replaced.
    QTest::newRow("per-user folder is a file") << "file" << int(ProgramFolderSource::PerUser) << Str(StringId::File);
    // As root, MASTER, PROJECTS and LANGUAGE were made in "/".
    QTest::newRow("root of the file system") << "root" << int(ProgramFolderSource::Option) << Str(StringId::RootFileSystemWhere);
    // The root of the file system is refused whether it comes from the option or from the
    // variable.
    QTest::newRow("root from the variable") << "root" << int(ProgramFolderSource::Environment) << Str(StringId::RootFileSystemWhere);
}

void TestProgramFolder::problems()
{
    QFETCH(QString, setup);
    QFETCH(int, source);
    QFETCH(QString, reason);

    QTemporaryDir root;
    // Without a setup step, work does not exist: the "missing" case.
    QString folder = root.filePath(QStringLiteral("work"));
    std::unique_ptr<ReadOnlyGuard> guard;
    if (setup == QLatin1String("read-only parent")) {
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("home"))));
        guard = std::make_unique<ReadOnlyGuard>(root.filePath(QStringLiteral("home")));
        folder = root.filePath(QStringLiteral("home/.local/share/Quiltor"));
    } else if (setup == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(folder));
        guard = std::make_unique<ReadOnlyGuard>(folder);
    } else if (setup == QLatin1String("language file")) {
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("LANGUAGE")), "not a folder"));
    } else if (setup == QLatin1String("file")) {
        QVERIFY(writeFile(folder, "a file"));
    } else if (setup == QLatin1String("root")) {
        // The root of the file system itself, which this test must never write into.
        folder = QDir::rootPath();
    }
    // A guard that cannot make the folder read-only would let the write succeed, so the row is
    // skipped.
    if (guard && !guard->active())
        QSKIP("a read-only folder cannot be made here");

    const QString native = QDir::toNativeSeparators(folder);
    // An empty shipped folder is passed; these rows only check that preparation fails and how it
    // is reported.
    const ProgramFolderStatus status = prepareProgramFolder({native, ProgramFolderSource(source)}, QString());
    QVERIFY(!status.ready());
    // The message names the folder and the reason, and tells how to choose another.
    const QString text = status.problemText();
    // The folder appears in the message in quotes and with native separators.
    QVERIFY2(text.contains(QLatin1Char('"') + native + QLatin1Char('"')), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // The message names the command-line option for picking another folder.
    QVERIFY2(text.contains(QLatin1String("--program-folder")), qPrintable(text));
    // Refusing the root must create none of the three subfolders there.
    if (setup == QLatin1String("root")) {
        for (const char *sub : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY2(!QFileInfo(QDir::root().filePath(QLatin1String(sub))).exists(), sub);
    }
}

void TestProgramFolder::relativeFolderIsMadeAbsoluteAtStart_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("relative");
    // ABS stands for the temporary folder, which exists only once the test function runs.
    QTest::newRow("relative option") << true << "work/./here" << true;
    QTest::newRow("relative variable") << false << "work/here" << true;
    QTest::newRow("absolute option") << true << "ABS/work/here" << false;
    QTest::newRow("absolute variable") << false << "ABS/work/here" << false;
}

void TestProgramFolder::relativeFolderIsMadeAbsoluteAtStart()
{
    QFETCH(bool, option);
    QFETCH(QString, given);
    QFETCH(bool, relative);
    QTemporaryDir root;
    // Absolute rows get the temporary path put in place of ABS.
    given.replace(QLatin1String("ABS"), root.path());
    ProgramFolderInputs in;
    (option ? in.option : in.environment) = given;
    in.executableFolder = root.path();
    in.perUserFolder = root.filePath(QStringLiteral("per-user"));
    const ProgramFolderChoice c = chooseProgramFolder(in);
    // Taken from the working folder once, at start, whatever the working folder is later.
    const QString expected = QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(given)));
    QCOMPARE(c.folder, expected);
    QVERIFY(!QDir::isRelativePath(c.folder));
    const QString note = c.relativeNote();
    // Only relative inputs produce a note; absolute ones leave it empty.
    QCOMPARE(note.isEmpty(), !relative);
    if (relative) {
        // The note shows both the path as given and the absolute path it became.
        QVERIFY2(note.contains(QDir::toNativeSeparators(given)) && note.contains(expected), qPrintable(note));
        QVERIFY2(note.contains(QLatin1String("relative")), qPrintable(note));
    }
}

// Runs the tests with a QCoreApplication, since none of them needs a GUI.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
