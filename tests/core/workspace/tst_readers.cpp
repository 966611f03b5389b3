// Every reader of the program's documents: whatever precedes the root element is
// skipped, and files beyond the read limits (or that are not regular files) are refused
// at once, naming the limit.
#include "EnabledFunctions.h"
#include "Configuration.h"
#include "ParGenDocument.h"
#include "ReadLimits.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "USaveBincc.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

// Windows keeps no devices or FIFOs among its files: those cases are this system's.
#ifdef Q_OS_WIN
constexpr bool kSpecialFiles = false;
#else
constexpr bool kSpecialFiles = true;
#endif

const QString kFixtures = QStringLiteral(QUILTOR_FIXTURES "/image/");
const QStringList kDocuments = {"ParGen.xml", "var.xml", "EnableFunctions.xml"};

// A configuration folder holding the fixture documents of `variant` ("plain", "wifi"),
// each with `prelude` before its first byte.
QString configuration(const QTemporaryDir &dir, const QString &variant, const QByteArray &prelude)
{
    const QString folder = dir.filePath(variant + QString::number(qHash(prelude)));
    QDir().mkpath(folder);
    for (const QString &name : kDocuments)
        writeFile(QDir(folder).filePath(name), prelude + readFile(kFixtures + variant + "/" + name));
    return folder;
}

// Every bank file a build writes, by name; empty with `error` set when the build failed.
QMap<QString, QByteArray> build(const QString &folder, QString *error)
{
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(folder, error);
    if (!images)
        return {};
    QMap<QString, QByteArray> out;
    for (const QString &name : bankFileNames(images->DeviceVariant))
        out.insert(name, bankFileBytes(*images, name));
    return out;
}

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

QByteArray manyAttributes(const char *root, int count)
{
    QByteArray row = "<" + QByteArray(root) + "><row";
    for (int i = 0; i < count; ++i)
        row += " a" + QByteArray::number(i) + "=\"1\"";
    return row + "/></" + root + ">";
}

} // namespace

class TestReaders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void preludeBeforeTheRootIsSkipped_data();
    void preludeBeforeTheRootIsSkipped();
    void checkAndBuildReadTheSameRoot();
    void hostileDocumentsAreRefused_data();
    void hostileDocumentsAreRefused();
    void hostileLanguageFilesAreRefused_data();
    void hostileLanguageFilesAreRefused();
    void realDocumentsAreWellWithinTheLimits();
    void wholeNumbersAtTheEdges_data();
    void wholeNumbersAtTheEdges();
    void filesHoldingMoreThanTheirSizeAreReadWhole_data();
    void filesHoldingMoreThanTheirSizeAreReadWhole();
};

void TestReaders::initTestCase()
{
    Load_Default_Strings();
}

void TestReaders::preludeBeforeTheRootIsSkipped_data()
{
    QTest::addColumn<QByteArray>("prelude");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    QTest::newRow("comment") << QByteArray("<!-- kept by hand -->\n");
    QTest::newRow("processing instruction") << QByteArray("<?editor saved?>\n");
    QTest::newRow("all of them and a doctype")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- a -->\n<?b c?>\n<!DOCTYPE anything>\n");
}

// A document with a prelude reads exactly as the same document without one, in every reader.
void TestReaders::preludeBeforeTheRootIsSkipped()
{
    QFETCH(QByteArray, prelude);
    QTemporaryDir dir;
    for (const QString &variant : {QStringLiteral("plain"), QStringLiteral("wifi")}) {
        const QString bare = configuration(dir, variant, QByteArray());
        const QString withPrelude = configuration(dir, variant, prelude);
        auto in = [](const QString &folder, const char *name) { return QDir(folder).filePath(QLatin1String(name)); };

        const ParameterLoad parameters = loadParameterFile(in(withPrelude, "ParGen.xml"));
        QCOMPARE(parameters.status, LoadStatus::Ok);
        QVERIFY(parameters.values == loadParameterFile(in(bare, "ParGen.xml")).values);
        QVERIFY(!(parameters.values == defaultParameters()));

        const ConfigurationFlags flags = readConfigurationFlags(in(withPrelude, "ParGen.xml"));
        const ConfigurationFlags bareFlags = readConfigurationFlags(in(bare, "ParGen.xml"));
        QCOMPARE(flags.translateTableEnabled, bareFlags.translateTableEnabled);
        QCOMPARE(flags.version893Wifi, bareFlags.version893Wifi);

        const TranslateTableLoad table = loadTranslateTable(in(withPrelude, "var.xml"));
        QVERIFY2(!table.failed(), qPrintable(translateTableError(table, "var.xml")));
        QCOMPARE(table.table.usedRows(), 3);
        QVERIFY(table.table == loadTranslateTable(in(bare, "var.xml")).table);

        const EnabledFunctionsLoad functions = loadEnabledFunctions(in(withPrelude, "EnableFunctions.xml"));
        QVERIFY(!functions.failed());
        QVERIFY(functions.functions == loadEnabledFunctions(in(bare, "EnableFunctions.xml")).functions);

        QString error;
        const QMap<QString, QByteArray> banks = build(withPrelude, &error);
        QVERIFY2(!banks.isEmpty(), qPrintable(error));
        QVERIFY(banks == build(bare, &error));
    }

    QTemporaryDir settingsDir;
    const QString settings = settingsDir.filePath(QStringLiteral("Quiltor.xml"));
    QVERIFY(writeFile(settings, prelude + "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>"));
    QCOMPARE(readSettingsFile(settings).language, QStringLiteral("Deutsch"));
}

// quiltor-cli check reads the parameters the build compiles: with a declaration before
// the root, a port out of range is refused by the check, and it is the value the build
// would have written (cut to 16 bits).
void TestReaders::checkAndBuildReadTheSameRoot()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<?xml version=\"1.0\"?>\n<General_Parameter><TCP_PORT>70000</TCP_PORT></General_Parameter>"));
    const CliRun check = runProgram(cliPath(), {QStringLiteral("check"), dir.path()});
    QCOMPARE(check.exitCode, 1);
    QCOMPARE(check.out.trimmed(), Str(140));
    QString error;
    const QMap<QString, QByteArray> banks = build(dir.path(), &error);
    QVERIFY2(!banks.isEmpty(), qPrintable(error));
    const QByteArray record = banks.value(QStringLiteral("bank1.bin"));
    QCOMPARE(quint8(record.at(0x036)) | quint8(record.at(0x037)) << 8, 70000 & 0xFFFF);
}

void TestReaders::hostileDocumentsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: a special file, named by `special`
    QTest::addColumn<QString>("special");
    QTest::addColumn<QString>("says");
    const QString depth = Str(StringId::ElementsNestedMoreLevels).arg(kMaxDocumentDepth).section(QLatin1Char('('), 0, 0);
    const QString attributes = Str(StringId::ElementHoldsMoreAttributes).arg(kMaxAttributesPerElement).section(QLatin1Char('('), 0, 0);
    QTest::newRow("nested 100000 deep") << nested(100000) << QString() << depth;
    QTest::newRow("nested 33 deep") << nested(kMaxDocumentDepth + 1) << QString() << depth;
    QTest::newRow("200000 attributes on a row") << manyAttributes("TCP_TO_RTU", 200000) << QString() << attributes;
    QTest::newRow("65 attributes on a row") << manyAttributes("TCP_TO_RTU", kMaxAttributesPerElement + 1)
                                           << QString() << attributes;
    QTest::newRow("one byte over the size")
        << (QByteArray("<a>") + QByteArray(kMaxDocumentBytes - 6, ' ') + "</a>") << QString()
        << Str(StringId::FileBytesLongFile).arg(kMaxDocumentBytes + 1).arg(kMaxDocumentBytes);
    QTest::newRow("a device") << QByteArray() << "device" << Str(StringId::NotRegularFileNot);
    QTest::newRow("a FIFO") << QByteArray() << "fifo" << Str(StringId::NotRegularFileNot);
}

// Each reader refuses at once, with a message naming the limit; the build names the file too.
void TestReaders::hostileDocumentsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, special);
    if (!kSpecialFiles && !special.isEmpty())
        QSKIP("no device files or FIFOs on Windows");
    QFETCH(QString, says);
    for (const QString &name : kDocuments + QStringList {QStringLiteral("Quiltor.xml")}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (special == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (special == QLatin1String("fifo"))
            QVERIFY(makeFifo(path));
        else
            QVERIFY(writeFile(path, bytes));

        // A configuration's documents are read through the model, with links refused (the build's
        // rule, and the editors' since they read through it): the device is reached through a link
        // here, so they name the link rather than what it leads to. The settings document is not
        // a configuration's and is read like any file.
        const QString modelSays = special == QLatin1String("device") ? Str(StringId::LinkLinksNotFollowed) : says;
        QString message;
        QString expected = name == QLatin1String("Quiltor.xml") ? says : modelSays;
        if (name == QLatin1String("var.xml")) {
            const TranslateTableLoad load = loadTranslateTable(path);
            QVERIFY(load.failed());
            message = translateTableError(load, path);
        } else if (name == QLatin1String("EnableFunctions.xml")) {
            const EnabledFunctionsLoad load = loadEnabledFunctions(path);
            QVERIFY(load.failed());
            message = enabledFunctionsError(load, path);
        } else {
            const LoadedDocument load = loadXmlDocument(path);
            QCOMPARE(load.status, LoadStatus::Unreadable);
            QVERIFY2(load.error.contains(says), qPrintable(name + ": " + load.error));
            message = load.error;
            if (name == QLatin1String("ParGen.xml")) {
                const ParameterLoad parameters = loadParameterFile(path);
                QCOMPARE(parameters.status, LoadStatus::Unreadable);
                message = parameters.error;
            }
        }
        QVERIFY2(message.contains(expected), qPrintable(name + ": " + message));

        if (name != QLatin1String("Quiltor.xml")) {
            QString error;
            QVERIFY(build(dir.path(), &error).isEmpty());
            // The build reads a configuration's documents with links refused: the device is reached through a
            // link here, so the build names the link rather than what it leads to.
            QVERIFY2(error.contains(QDir::toNativeSeparators(path)) && error.contains(modelSays), qPrintable(error));
        }
    }
}

void TestReaders::hostileLanguageFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("larger than any language file")
        << "large" << Str(StringId::FileBytesLongFile).arg(kMaxLanguageFileBytes + 1).arg(kMaxLanguageFileBytes);
    QTest::newRow("a device") << "device" << Str(StringId::NotRegularFileNot);
    QTest::newRow("a FIFO") << "fifo" << Str(StringId::NotRegularFileNot);
}

// Language files too (and tables to import): refused at once by the program and by
// quiltor-cli, which say why.
void TestReaders::hostileLanguageFilesAreRefused()
{
    QFETCH(QString, kind);
    if (!kSpecialFiles && kind != QLatin1String("large"))
        QSKIP("no device files or FIFOs on Windows");
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Hostile.lng"));
    if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(makeFifo(path));
    else
        QVERIFY(writeFile(path, QByteArray("STR0 = x\n").repeated(int(kMaxLanguageFileBytes / 9) + 1)));

    Load_Default_Strings();
    QString reason;
    QVERIFY(!Load_Lang_File(path, &reason));
    QCOMPARE(reason, says);
    QCOMPARE(StringTable::entries(), defaultStringTable());

    for (const char *command : {"strings", "check"}) {
        QStringList args {QLatin1String(command), QStringLiteral("--language"), path};
        if (QLatin1String(command) == QLatin1String("check"))
            args << dir.path();
        const CliRun r = runProgram(cliPath(), args, 20000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(path) && r.err.contains(says), qPrintable(r.err));
    }
    // A table to import named by the user is read the same way: a device or a FIFO never blocks.
    if (kind != QLatin1String("large")) {
        const CliRun r = runProgram(cliPath(), {QStringLiteral("table"), QStringLiteral("import"), dir.path(), path}, 20000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(path) && r.err.contains(says), qPrintable(r.err));
    }
}

// A full table of 2000 rows with long mnemonics reads unhindered.
// The reader's buffer follows the size the file reports; a file that holds more (one that grew since, or
// one of the system's that reports 0) is still read whole, and still refused past the limit.
void TestReaders::filesHoldingMoreThanTheirSizeAreReadWhole_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a few hundred bytes") << QStringLiteral("/proc/filesystems");
    QTest::newRow("several kilobytes") << QStringLiteral("/proc/self/mountinfo");
}

void TestReaders::filesHoldingMoreThanTheirSizeAreReadWhole()
{
#ifndef Q_OS_LINUX
    QSKIP("needs files whose reported size is 0 (Linux's /proc)");
#else
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    QVERIFY(!whole.isEmpty());
    QCOMPARE(QFileInfo(path).size(), 0);

    QByteArray bytes;
    QString reason;
    QCOMPARE(readRegularFile(path, kMaxDocumentBytes, &bytes, &reason), FileRead::Ok);
    QCOMPARE(bytes, whole);
    QCOMPARE(readRegularFile(path, whole.size(), &bytes, &reason), FileRead::Ok);
    QCOMPARE(bytes, whole);
    QCOMPARE(readRegularFile(path, whole.size() - 1, &bytes, &reason), FileRead::Refused);
    QVERIFY(bytes.isEmpty());
    QVERIFY(!reason.isEmpty());
#endif
}

void TestReaders::realDocumentsAreWellWithinTheLimits()
{
    QTemporaryDir dir;
    TranslateTable t;
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        t.setCell(r, ColDataType, QStringLiteral("Input Register"));
        t.setCell(r, ColSlaveIdTcp, QStringLiteral("247"));
        t.setCell(r, ColAddressTcp, QStringLiteral("65535"));
        t.setCell(r, ColSlaveId, QStringLiteral("247"));
        t.setCell(r, ColAddress, QStringLiteral("65535"));
        t.setCell(r, ColNPoint, QStringLiteral("127"));
        t.setCell(r, ColMnemonic, QString(60, QChar(u'é')));
    }
    const QString var = dir.filePath(QStringLiteral("var.xml"));
    QString error;
    QVERIFY2(saveTranslateTable(t, var, &error), qPrintable(error));
    const TranslateTableLoad load = loadTranslateTable(var);
    QVERIFY(!load.failed());
    QVERIFY(load.table == t);
}

void TestReaders::wholeNumbersAtTheEdges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("18 digits") << "999999999999999999" << true << Q_INT64_C(999999999999999999);
    QTest::newRow("the largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("one more") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("20 digits") << "18446744073709551616" << false << qint64(0);
    QTest::newRow("the largest, negative") << "-9223372036854775807" << true << -std::numeric_limits<qint64>::max();
    QTest::newRow("leading zeros past 18 digits") << "0000000000000000000000042" << true << qint64(42);
    QTest::newRow("signs") << "+7" << true << qint64(7);
    QTest::newRow("a sign alone") << "-" << false << qint64(0);
    QTest::newRow("a letter after 18 digits") << "123456789012345678x" << false << qint64(0);
}

void TestReaders::wholeNumbersAtTheEdges()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 parsed = 0;
    QCOMPARE(parseWholeNumber(text, &parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
}

QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
