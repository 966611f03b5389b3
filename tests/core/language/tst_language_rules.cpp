/*
 * Checks the string table that every caption and message is read from: the defaults, how one
 * language-file line changes one entry, how file bytes are decoded, how Init_Lang resets and falls
 * back, and that the written template and the command-line program's output read back as the same
 * table. Most tests work on a local copy from defaultStringTable() through applyLanguageText.
 * Init_Lang, Load_Lang_File and StringTable::assign change the shared table that Str reads, so
 * within a test the order of loads decides what Str returns.
 */
#include "BankSet.h"
#include "Configuration.h"
#include "BuildImages.h"
#include "ConfigurationArchive.h"
#include "Configurations.h"
#include "DefaultStrings.h"
#include "EnabledFunctions.h"
#include "IcmpEcho.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#include <functional>

// Makes a message in the given folder.
using MessageMaker = std::function<QString(const QString &)>;
// Registering the std::function type lets QTest carry a whole message-building step as a data
// column, so each row can create its own failure inside the folder the test function hands it.
Q_DECLARE_METATYPE(MessageMaker)

class TestLanguageRules : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void lineRules_data();
    void lineRules();
    void laterLineWins();
    void encodings_data();
    void encodings();
    void initLangFallback();
    void unreadableFileKeepsDefaults();
    void templateReadsBack();
    void cliJsonMatchesTable();
    void cliErrors();
    void cliOutputReadsBack_data();
    void cliOutputReadsBack();
    void hugeAndHostileFiles();
    void coreMessagesComeFromTheTable_data();
    void coreMessagesComeFromTheTable();
};

void TestLanguageRules::defaults()
{
    // Spot checks of entries across the table; entry 381 is expected empty, so an empty default is
    // a valid entry of the table.
    const QStringList t = defaultStringTable();
    QCOMPARE(t.size(), kStringCount);
    QCOMPARE(t.at(0), QStringLiteral("Begin"));
    QCOMPARE(t.at(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(t.at(55), QStringLiteral(" to "));
    QCOMPARE(t.at(140), QStringLiteral("Error  Modbus TCP Slave!! PORT must be between 0 and 65535"));
    QCOMPARE(t.at(381), QString());
    QCOMPARE(t.at(506), QStringLiteral("Mnemonic"));
    QCOMPARE(t.at(517), QStringLiteral("Function 23 / Read Write Multiple Registers"));
    QCOMPARE(t.at(611), QStringLiteral("Error Secondary DNS!! DNS 4 must be between 0 and 255"));
    // Below kFirstOwnString, an entry of one blank counts as a filler and any other non-empty
    // entry as a text; empty entries such as 381 fall in neither count, so the two counts need not
    // add up to kFirstOwnString.
    int fillers = 0;
    int texts = 0;
    for (int i = 0; i < kFirstOwnString; ++i) {
        if (t.at(i) == QLatin1String(" "))
            ++fillers;
        else if (!t.at(i).isEmpty())
            ++texts;
    }
    QCOMPARE(fillers, 171);
    QCOMPARE(texts, 528);
}

// Each line applied alone to the defaults: which entry changes and to what (-1: nothing changes).
void TestLanguageRules::lineRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    // U+00B6, the pilcrow: the rows below show it marks where a text's kept part begins and ends,
    // so a lone one gives an empty entry and a pair keeps leading and trailing blanks that
    // trimming would drop.
    const QString p = QString(QChar(0x00B6));
    QTest::newRow("plain") << "STR0 = Anfang" << 0 << "Anfang";
    QTest::newRow("blanks around line") << "   STR0 = Anfang \t " << 0 << "Anfang";
    // The STR prefix is matched case-sensitively, and a line starting with # is skipped whole.
    QTest::newRow("lower case") << "str0 = Anfang" << -1 << "";
    QTest::newRow("behind #") << "#STR0 = Anfang" << -1 << "";
    QTest::newRow("no equals") << "STR0 Anfang" << -1 << "";
    // Indexes outside 0 to kStringCount-1 leave the table alone; it never grows.
    QTest::newRow("index past the table") << QStringLiteral("STR%1 = x").arg(kStringCount) << -1 << "";
    QTest::newRow("index -1") << "STR-1 = x" << -1 << "";
    QTest::newRow("index 699") << "STR699 = last" << 699 << "last";
    QTest::newRow("second equals in text") << "STR5 = a = b" << 5 << "a = b";
    // Everything from /#/ on is a note and is dropped with the blank before it; a text that is
    // only a note, or nothing at all, leaves the entry unchanged instead of emptying it, which
    // only the pilcrow does.
    QTest::newRow("note") << "STR7 = Schritt 7 /#/ step label" << 7 << "Schritt 7";
    QTest::newRow("only a note") << "STR7 = /#/ step label" << -1 << "";
    QTest::newRow("empty text") << "STR7 =" << -1 << "";
    QTest::newRow("empty text with blank") << "STR7 = " << -1 << "";
    QTest::newRow("lone pilcrow empties") << "STR7 = " + p << 7 << "";
    QTest::newRow("pilcrows keep blanks") << "STR55 = " + p + " zu " + p << 55 << " zu ";
    QTest::newRow("leading pilcrow only") << "STR9 = " + p + "  Keine" << 9 << "  Keine";
    QTest::newRow("pilcrow inside cuts") << "STR9 = ab" + p + "cd" << 9 << "ab";
    // Texts of our own may break lines; the first table's entries have no escape.
    QTest::newRow("line break in an own text") << "STR820 = a\\nb" << 820 << "a\nb";
    QTest::newRow("no escape below 701") << "STR50 = a\\nb" << 50 << "a\\nb";
    // The expected values show the character just before '=' is never part of the index: STR12=x
    // sets entry 1, STR5=x leaves no digits and changes nothing, and in STR 3 = x the blanks
    // around 3 are ignored.
    QTest::newRow("no blank before equals") << "STR12=x" << 1 << "x";
    QTest::newRow("single digit no blank") << "STR5=x" << -1 << "";
    QTest::newRow("nothing before equals") << "STR = x" << -1 << "";
    QTest::newRow("not a number") << "STRa1 = x" << -1 << "";
    QTest::newRow("blank inside index") << "STR 3 = x" << 3 << "x";
    // A bracketed header line is not an entry line.
    QTest::newRow("header line") << "[Deutsch]" << -1 << "";
}

void TestLanguageRules::lineRules()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    // The line is applied to a fresh copy of the defaults, so comparing with before isolates that
    // single line's effect.
    QStringList table = defaultStringTable();
    const QStringList before = table;
    applyLanguageText(table, line);
    // Every entry is checked, not only the expected one; for index -1 no i matches, so the row
    // passes only if the table is unchanged.
    for (int i = 0; i < kStringCount; ++i) {
        if (i == index)
            QCOMPARE(table.at(i), text);
        else
            QCOMPARE(table.at(i), before.at(i));
    }
}

void TestLanguageRules::laterLineWins()
{
    QStringList table = defaultStringTable();
    // CRLF and LF endings and an empty line in one text: STR1 is set twice and the later value is
    // kept, while STR2 keeps its own.
    applyLanguageText(table, QStringLiteral("STR1 = Eins\r\nSTR2 = Zwei\r\n\r\nSTR1 = Uno\n"));
    QCOMPARE(table.at(1), QStringLiteral("Uno"));
    QCOMPARE(table.at(2), QStringLiteral("Zwei"));
    QCOMPARE(table.size(), kStringCount);
}

void TestLanguageRules::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The pilcrow at the end keeps the blank before it, which is why expected ends in a blank.
    const QString text = QStringLiteral("STR0 = Café Größe € ¶");
    const QString expected = QStringLiteral("Café Größe € ");
    QByteArray le("\xFF\xFE", 2);
    QByteArray be("\xFE\xFF", 2);
    // Each QChar here is one UTF-16 code unit, as every character is in the Basic Multilingual
    // Plane; writing it low byte first or high byte first after the matching byte-order mark gives
    // the two UTF-16 rows.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        le.append(char(u & 0xFF)).append(char(u >> 8));
        be.append(char(u >> 8)).append(char(u & 0xFF));
    }
    QTest::newRow("utf-16 le") << le << expected;
    QTest::newRow("utf-16 be") << be << expected;
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << expected;
    // Written on a Windows workstation without a byte-order mark: Windows-1252.
    QTest::newRow("cp1252") << QByteArray("STR0 = Caf\xE9 Gr\xF6\xDF" "e \x80 \xB6") << expected;
}

void TestLanguageRules::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
#ifdef Q_OS_WIN
    // Without a byte-order mark the workstation's ANSI code page decides.
    if (QByteArray(QTest::currentDataTag()) == "cp1252" && GetACP() != 1252)
        QSKIP(qPrintable(QStringLiteral("this workstation's ANSI code page is %1, not 1252").arg(GetACP())));
#endif
    // decodeLanguageFile chooses the encoding from the bytes alone and applyLanguageText works on
    // the decoded text, so every row must arrive at the same entry 0.
    QStringList table = defaultStringTable();
    applyLanguageText(table, decodeLanguageFile(bytes));
    QCOMPARE(table.at(0), expected);
}

void TestLanguageRules::initLangFallback()
{
    // Init_Folders sets LanguageFolder from the temporary folder's path, and both language files
    // are written there.
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    QVERIFY(writeFile(joinPath(ws.LanguageFolder, QStringLiteral("English.lng")), "STR0 = Start here\n"));
    QVERIFY(writeFile(joinPath(ws.LanguageFolder, QStringLiteral("Deutsch.lng")), "STR1 = Schritt 1\n"));

    // Init_Lang returns the name of the language it loaded, checked before the entries it left.
    QCOMPARE(Init_Lang(ws.LanguageFolder, QStringLiteral("Deutsch")), QStringLiteral("Deutsch"));
    QCOMPARE(Str(1), QStringLiteral("Schritt 1"));
    QCOMPARE(Str(0), QStringLiteral("Begin"));   // defaults first: nothing of another language stays

    // A language without a file falls back to English: English.lng is applied on top of the
    // defaults, so entry 0 comes from the file and entry 1, which the file does not set, keeps its
    // default Step 1.
    QCOMPARE(Init_Lang(ws.LanguageFolder, QStringLiteral("Klingon")), QStringLiteral("English"));
    QCOMPARE(Str(0), QStringLiteral("Start here"));
    QCOMPARE(Str(1), QStringLiteral("Step 1"));
}

void TestLanguageRules::unreadableFileKeepsDefaults()
{
    // A "file" that cannot be read (here a folder with the file's name) leaves the table as it was.
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    const QString path = joinPath(ws.LanguageFolder, QStringLiteral("Broken.lng"));
    QVERIFY(QDir().mkpath(path));
    // The shared table is reset first, so the comparison shows the failed load changed nothing
    // whatever an earlier test loaded.
    Load_Default_Strings();
    // Load_Lang_File reports the unreadable path by returning false.
    QVERIFY(!Load_Lang_File(path));
    QCOMPARE(StringTable::entries(), defaultStringTable());
}

void TestLanguageRules::templateReadsBack()
{
    QStringList table = defaultStringTable();
    // Three entries that plain trimming or splitting on '=' would damage: leading blanks, a second
    // '=', and a line break in an own entry, which the template must write as an escape.
    table[3] = QStringLiteral("  two leading");
    table[4] = QStringLiteral("a = b");
    table[820] = QStringLiteral("first line\nsecond line");
    const QString text = languageFileText(table);
    // Starting every entry as x means an entry the template left out would stay x and fail the
    // comparison; entries empty in the defaults, such as 381, must therefore also be written in a
    // form that reads back empty.
    QStringList back(kStringCount, QStringLiteral("x"));
    // applyLanguageText returns how many lines it applied; since every entry changed from x and
    // the count is kStringCount, each entry was written exactly once.
    QCOMPARE(applyLanguageText(back, text), kStringCount);
    QCOMPARE(back, table);
}

void TestLanguageRules::cliJsonMatchesTable()
{
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    // A UTF-8 file with a byte-order mark and a non-ASCII file name; STR55 uses pilcrows, so its
    // blanks must survive both the command-line program and Init_Lang.
    const QByteArray file = QByteArray("\xEF\xBB\xBF") + QStringLiteral("STR0 = Début\nSTR55 = ¶ à ¶\nSTR381 = Type\n").toUtf8();
    const QString path = joinPath(ws.LanguageFolder, QStringLiteral("Français.lng"));
    QVERIFY(writeFile(path, file));

    QProcess cli;
    // The strings command with --json prints the whole table as a JSON array of strings, entry i
    // at position i.
    cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), {QStringLiteral("strings"), QStringLiteral("--language"), path, QStringLiteral("--json")});
    // Waits up to 20 seconds, so a program that hangs fails the test instead of blocking the run.
    QVERIFY(cli.waitForFinished(20000));
    QCOMPARE(cli.exitCode(), 0);
    const QJsonArray arr = QJsonDocument::fromJson(cli.readAllStandardOutput()).array();

    // The same file is loaded in-process by its language name, so each array element must equal
    // Str at the same index.
    Init_Lang(ws.LanguageFolder, QStringLiteral("Français"));
    QCOMPARE(arr.size(), kStringCount);
    for (int i = 0; i < kStringCount; ++i)
        QCOMPARE(arr.at(i).toString(), Str(i));
    QCOMPARE(Str(55), QStringLiteral(" à "));
}

void TestLanguageRules::cliErrors()
{
    QProcess cli;
    cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), {QStringLiteral("strings"), QStringLiteral("--language"), QStringLiteral("/nonexistent/x.lng")});
    QVERIFY(cli.waitForFinished(20000));
    // Exit code 1 when the language file cannot be read, with the file's name in the error output.
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(cli.readAllStandardError().contains("x.lng"));

    // The same QProcess is started again once the first run has finished.
    cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), {QStringLiteral("strings"), QStringLiteral("--bogus")});
    QVERIFY(cli.waitForFinished(20000));
    // An unknown option gives exit code 2, apart from the unreadable-file case.
    QCOMPARE(cli.exitCode(), 2);
}

void TestLanguageRules::cliOutputReadsBack_data()
{
    QTest::addColumn<QString>("language");   // a shipped language file; empty: the English template
    QTest::newRow("English template") << QString();
    // Shipped language files are read from the languages folder found relative to the fixtures
    // folder.
    for (const char *name : {"Français", "Deutsch", "Italiano", "Español"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// What "strings" prints, saved as a language file, is read by the program as the table it printed.
void TestLanguageRules::cliOutputReadsBack()
{
    QFETCH(QString, language);
    QStringList args {QStringLiteral("strings")};
    if (!language.isEmpty())
        args << QStringLiteral("--language") << QStringLiteral(QUILTOR_FIXTURES "/../../languages/") + language + ".lng";
    // The plain output and the JSON output come from two runs with the same arguments; the JSON
    // array is the reference for the table printed.
    const CliRun printed = runProgram(cliPath(), args);
    QCOMPARE(printed.exitCode, 0);
    const CliRun json = runProgram(cliPath(), args + QStringList {QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    QStringList expected;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.out.toUtf8()).array())
        expected << v.toString();
    QCOMPARE(expected.size(), kStringCount);

    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    // rawOut, the bytes as printed, is saved unchanged, so the encoding and line endings the
    // program writes are what Init_Lang must read.
    QVERIFY(writeFile(joinPath(ws.LanguageFolder, QStringLiteral("Saved.lng")), printed.rawOut));
    QString problem;
    // Init_Lang must load the saved file under its own name and leave problem empty.
    QCOMPARE(Init_Lang(ws.LanguageFolder, QStringLiteral("Saved"), &problem), QStringLiteral("Saved"));
    QCOMPARE(problem, QString());
    for (int i = 0; i < kStringCount; ++i)
        QCOMPARE(Str(i), expected.at(i));
}

void TestLanguageRules::hugeAndHostileFiles()
{
    // 100000 lines: every one applies in order, the table keeps its size.
    QString text;
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("STR%1 = line %2\n").arg(i % 800).arg(i);
    QStringList table = defaultStringTable();
    applyLanguageText(table, text);
    QCOMPARE(table.size(), kStringCount);
    QCOMPARE(table.at(699), QStringLiteral("line 99899"));

    // Binary noise, NUL characters and text outside Latin-1.
    QByteArray noise(65536, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 24);
    table = defaultStringTable();
    applyLanguageText(table, decodeLanguageFile(noise));
    QCOMPARE(table.size(), kStringCount);
    // The explicit length keeps the bytes after the embedded NUL; a NUL inside a text and a
    // byte-order mark at a line's end must be taken without failing, and nothing is checked about
    // the result.
    applyLanguageText(table, decodeLanguageFile(QByteArray("STR1 = a\0b\nSTR2 = \xEF\xBB\xBF", 22)));
    table = defaultStringTable();
    // Cyrillic and CJK text and a dash outside Latin-1, UTF-8 with a byte-order mark, must come
    // through unchanged.
    applyLanguageText(table, decodeLanguageFile(QByteArray("\xEF\xBB\xBF") + QStringLiteral("STR3 = Шаг 3 — 步骤\n").toUtf8()));
    QCOMPARE(table.at(3), QStringLiteral("Шаг 3 — 步骤"));
}

// Messages that core functions build are read from the table like every caption: with each entry
// replaced by a marker that keeps its placeholders, a message is nothing but markers and what was
// filled in ("…" stands for a text of Qt's own, such as the XML parser's).
void TestLanguageRules::coreMessagesComeFromTheTable_data()
{
    QTest::addColumn<MessageMaker>("make");
    QTest::addColumn<QString>("expected");   // %D: the test's folder, native separators

    // Writes an XML document cut off inside a start tag, which the XML parser rejects.
    auto malformed = [](const QString &path) { return writeFile(path, "<ROWS>\n<ROW"); };
    // Markers nest as messages do: entry 720 here is filled with the path and with entry 704's
    // message, itself filled with 2 and a parser text matched by the ellipsis.
    QTest::newRow("translate table, malformed") << MessageMaker([=](const QString &d) {
        malformed(d + "/var.xml");
        return translateTableError(loadTranslateTable(d + "/var.xml"), d + "/var.xml");
    }) << QStringLiteral("\u00AB720 %D/var.xml \u00AB704 2 …\u00BB\u00BB");
    QTest::newRow("translate table, folder in the way") << MessageMaker([](const QString &d) {
        // A folder with the document's name makes the save fail; its reason lands in why and then
        // in the save error.
        QDir().mkpath(d + "/var.xml");
        QString why;
        saveTranslateTable(TranslateTable(), d + "/var.xml", &why);
        return translateTableSaveError(d + "/var.xml", why);
    }) << QStringLiteral("\u00AB722 %D/var.xml \u00AB750\u00BB\u00BB");
    QTest::newRow("enabled functions, malformed") << MessageMaker([=](const QString &d) {
        malformed(d + "/EnableFunctions.xml");
        return enabledFunctionsError(loadEnabledFunctions(d + "/EnableFunctions.xml"), d + "/EnableFunctions.xml");
    }) << QStringLiteral("\u00AB724 %D/EnableFunctions.xml \u00AB704 2 …\u00BB\u00BB");
    QTest::newRow("enabled functions, folder in the way") << MessageMaker([](const QString &d) {
        QDir().mkpath(d + "/EnableFunctions.xml");
        QString why;
        saveEnabledFunctions(EnabledFunctions(), d + "/EnableFunctions.xml", &why);
        return enabledFunctionsSaveError(d + "/EnableFunctions.xml", why);
    }) << QStringLiteral("\u00AB726 %D/EnableFunctions.xml \u00AB750\u00BB\u00BB");
    // The expected message names gone/bin under a configuration folder that was never created.
    QTest::newRow("bank files, no configuration folder") << MessageMaker([](const QString &d) {
        QString why;
        publishBankSet(d + "/gone", {}, &why);
        return why;
    }) << QStringLiteral("\u00AB745 %D/gone/bin \u00AB747\u00BB\u00BB");
    QTest::newRow("bank files, no configuration") << MessageMaker([](const QString &) {
        QString why;
        // An empty configuration path gives entry 754 with nothing filled in.
        BuildConfigurationImages(QString(), &why);
        return why;
    }) << QStringLiteral("\u00AB754\u00BB");
    QTest::newRow("bank files, malformed parameters") << MessageMaker([=](const QString &d) {
        malformed(d + "/ParGen.xml");
        QString why;
        BuildConfigurationImages(d, &why);
        return why;
    }) << QStringLiteral("\u00AB753 %D/ParGen.xml \u00AB704 2 …\u00BB\u00BB");
    QTest::newRow("connection check, no address") << MessageMaker([](const QString &) {
        return runConnectionCheck(QStringLiteral("gateway")).error;   // refused before anything is sent
    }) << QStringLiteral("\u00AB734 gateway\u00BB");
    QTest::newRow("new configuration, no projects folder") << MessageMaker([](const QString &d) {
        QString why;
        // PROJECTS is never created under d, so making the staging folder there fails.
        ConfigurationFiles::makeStagingFolder(d + "/PROJECTS", &why);
        return why;
    }) << QStringLiteral("\u00AB735 %D/PROJECTS\u00BB");
    QTest::newRow("import, not a file") << MessageMaker([](const QString &d) {
        ConfigurationArchive archive;
        // d is a folder, not an archive file, so the read fails with entry 744 inside entry 1058.
        return readConfigurationArchive(d, &archive).message;
    }) << QStringLiteral("\u00AB1058 %D \u00AB744\u00BB\u00BB");
    QTest::newRow("language file, missing") << MessageMaker([](const QString &d) {
        QString text;
        QString why;
        // The missing file's message is entry 756 alone, with no path in it.
        readLanguageFile(d + "/Klingon.lng", &text, &why);
        return why;
    }) << QStringLiteral("\u00AB756\u00BB");
}

void TestLanguageRules::coreMessagesComeFromTheTable()
{
    QFETCH(MessageMaker, make);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    // Each entry becomes its index after an opening guillemet, then the placeholders it holds in
    // order, then a closing guillemet: an entry with %1 and %2 becomes «n %1 %2», so filling it
    // leaves «n path detail», and text not taken from the table would show as unmarked words.
    QStringList marked = defaultStringTable();
    for (int i = 0; i < marked.size(); ++i) {
        QString m = QStringLiteral("\u00AB%1").arg(i);
        for (auto it = placeholder.globalMatch(marked.at(i)); it.hasNext();)
            m += QLatin1Char(' ') + it.next().captured();
        marked[i] = m + QChar(0x00BB);
    }
    // StringTable::assign replaces the shared table the core reads from, so the message is built
    // from markers.
    StringTable::assign(marked);
    const QString message = make(dir.path());
    // Defaults come back right after the message is made and before any check, so a failing row
    // does not leave the marked table for later tests.
    Load_Default_Strings();

    // %D becomes the test's folder, then the whole expected text is turned to native separators,
    // as the core shows paths.
    expected = QDir::toNativeSeparators(expected.replace(QStringLiteral("%D"), dir.path()));
    QString pattern;
    // Each part between ellipses is escaped and the parts are joined by .+, so an ellipsis matches
    // at least one character of Qt's text; the anchored pattern must cover the whole message, and
    // DotMatchesEverything lets that text span lines.
    for (const QString &part : expected.split(QChar(0x2026)))
        pattern += (pattern.isEmpty() ? QString() : QStringLiteral(".+")) + QRegularExpression::escape(part);
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern),
                                   QRegularExpression::DotMatchesEverythingOption);
    // The message is printed on failure so its unmatched markers can be read.
    QVERIFY2(whole.match(message).hasMatch(), qPrintable(message));
}

// These tests need no GUI, so the GUI-less QTest main runs them.
QTEST_GUILESS_MAIN(TestLanguageRules)
#include "tst_language_rules.moc"
