// The configuration model: the one device-variant rule as every consumer sees it, and the
// read limits of its documents.

#include "BankFiles.h"
#include "BankInspect.h"
#include "BuildImages.h"
#include "Configuration.h"
#include "Configurations.h"
#include "ParGenDocument.h"
#include "TestSupport.h"
#include "UComon.h"
#include "UpdaterDocument.h"
#include "XmlDocs.h"
#include "StringIds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TestConfiguration : public QObject
{
    Q_OBJECT
private slots:
    void variantAgrees_data();
    void variantAgrees();
    void refusedDocuments_data();
    void refusedDocuments();
    void hostileSummaries_data();
    void hostileSummaries();
    void failureFillsArgumentsOnce();
};

void TestConfiguration::variantAgrees_data()
{
    QTest::addColumn<QByteArray>("parGen");   // empty: no parameter document
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("nat");
    auto doc = [](const QByteArray &device, const QByteArray &before = QByteArray()) {
        return before + "<General_Parameter><MODE>1</MODE>" + device + "<BAUD>7</BAUD></General_Parameter>\n"
             + "<!--SW_VERSION = 2.711-->";
    };
    QTest::newRow("-1") << doc("<Device_Select>-1</Device_Select>") << 0 << true;
    QTest::newRow("0") << doc("<Device_Select>0</Device_Select>") << 0 << true;
    QTest::newRow("1") << doc("<Device_Select>1</Device_Select>") << 1 << true;
    QTest::newRow("2") << doc("<Device_Select>2</Device_Select>") << 1 << true;
    QTest::newRow("3") << doc("<Device_Select>3</Device_Select>") << 1 << true;
    QTest::newRow("5") << doc("<Device_Select>5</Device_Select>") << 1 << true;
    QTest::newRow("+1") << doc("<Device_Select>+1</Device_Select>") << 1 << true;
    QTest::newRow("beyond 32 bits") << doc("<Device_Select>4294967297</Device_Select>") << 0 << true;
    QTest::newRow("text") << doc("<Device_Select>Wi-Fi</Device_Select>") << 0 << true;
    QTest::newRow("blanks around 1") << doc("<Device_Select> 1 </Device_Select>") << 0 << true;
    QTest::newRow("empty") << doc("<Device_Select/>") << 0 << true;
    QTest::newRow("missing") << doc("") << 0 << true;
    QTest::newRow("declaration before the root")
        << doc("<Device_Select>1</Device_Select>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << 1 << true;
    QTest::newRow("comment before the root") << doc("<Device_Select>1</Device_Select>", "<!--x-->\n") << 1 << true;
    QTest::newRow("no MODE") << QByteArray("<General_Parameter><Device_Select>1</Device_Select></General_Parameter>")
                             << 1 << false;
    QTest::newRow("another root") << QByteArray("<P><MODE>1</MODE><Device_Select>1</Device_Select></P>") << 0
                                  << false;
    QTest::newRow("no document") << QByteArray() << 0 << false;
}

// Every consumer of the variant asks the model, so all of them name the same gateway for the same
// document: the bank build, the updater document's form, `list` and the Open dialog, inspect's
// naming of the bank files built, the main window, the editor's list.
void TestConfiguration::variantAgrees()
{
    QFETCH(QByteArray, parGen);
    QFETCH(int, variant);
    QFETCH(bool, nat);
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.filePath(QStringLiteral("program")));
    const QString folder = joinPath(ws.ProjectsFolder, QStringLiteral("C"));
    QVERIFY(QDir().mkpath(folder));
    const QString parGenFile = joinPath(folder, QStringLiteral("ParGen.xml"));
    if (!parGen.isEmpty())
        QVERIFY(writeFile(parGenFile, parGen));

    const Result<Configuration> model = Configuration::read(folder);
    QVERIFY2(model, qPrintable(model.message()));
    QCOMPARE(model->deviceVariant(), variant);
    QCOMPARE(model->natMode(), nat);

    // The bank build, its file names and what inspect makes of them.
    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(folder, &error);
    QVERIFY2(images, qPrintable(error));
    QCOMPARE(images->DeviceVariant, variant);
    QCOMPARE(bankFileNames(images->DeviceVariant), model->bankFileNames());
    QCOMPARE(model->bankFileNames().size(), variant == kWiFiVariant ? 2 : 6);
    const BankInspection bank2 = inspectBankFile(QStringLiteral("bank2.bin"), bankFileBytes(*images, QStringLiteral("bank2.bin")));
    QCOMPARE(bank2.kind, variant == kWiFiVariant ? QStringLiteral("bank2_wifi") : QStringLiteral("bank2"));

    // The updater document's form.
    QCOMPARE(updaterFormForVariant(images->DeviceVariant), variant == kWiFiVariant ? UpdaterForm::WiFi : UpdaterForm::Plain);

    // The Open dialog's and `list`'s summary, in the core and as the command prints it.
    clearConfigurationSummaryCache();
    const ConfigurationSummary summary = readConfigurationSummary(ws.ProjectsFolder, QStringLiteral("C"));
    QCOMPARE(summary.deviceVariant, variant);
    QCOMPARE(summary.mode, nat ? 1 : 0);
    const CliRun list = runProgram(cliPath(), {QStringLiteral("list"), QStringLiteral("--program-folder"),
                                               ws.ProgramFolder, QStringLiteral("--json")});
    QVERIFY2(list.exitCode == 0, qPrintable(list.err));
    const QJsonArray rows = QJsonDocument::fromJson(list.rawOut).array();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).toObject().value(QStringLiteral("deviceVariant")).toInt(-1), variant);

    // The main window's steps and variant.
    const ConfigurationFlags flags = readConfigurationFlags(parGenFile);
    QCOMPARE(flags.version893Wifi, variant);
    QCOMPARE(flags.translateTableEnabled, nat);

    // The editor shows the Wi-Fi gateway exactly when the build builds for it (a root of another name
    // is read by the editor whatever it is called, so that row is left out).
    if (!parGen.isEmpty() && !parGen.contains("<P>")) {
        const LoadedDocument loaded = loadXmlDocument(parGenFile);
        QCOMPARE(loaded.status, LoadStatus::Ok);
        QCOMPARE(readParameters(loaded.doc).isWiFiDevice(), variant == kWiFiVariant);
    }
}

void TestConfiguration::refusedDocuments_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("plant");   // what is put at the document's name
    for (const char *doc : {"ParGen.xml", "var.xml", "EnableFunctions.xml"}) {
        const QString d = QString::fromLatin1(doc);
        QTest::newRow(qPrintable(d + " link to an outside file")) << d << QStringLiteral("link");
        QTest::newRow(qPrintable(d + " dangling link")) << d << QStringLiteral("dangling");
        QTest::newRow(qPrintable(d + " link to /dev/zero")) << d << QStringLiteral("zero");
        QTest::newRow(qPrintable(d + " FIFO")) << d << QStringLiteral("fifo");
        QTest::newRow(qPrintable(d + " too large")) << d << QStringLiteral("large");
        QTest::newRow(qPrintable(d + " nested too deep")) << d << QStringLiteral("deep");
        QTest::newRow(qPrintable(d + " too many attributes")) << d << QStringLiteral("attributes");
        QTest::newRow(qPrintable(d + " malformed")) << d << QStringLiteral("malformed");
    }
}

// A document that would not open fails the read at once (no read through a link, of a device
// or a FIFO, no parse beyond the limits) with a message that names the file.
void TestConfiguration::refusedDocuments()
{
    QFETCH(QString, document);
    QFETCH(QString, plant);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("C"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = joinPath(folder, document);
    const QString outside = dir.filePath(QStringLiteral("outside.xml"));
    QVERIFY(writeFile(outside, "<General_Parameter><Device_Select>1</Device_Select></General_Parameter>"));
    if (plant == QLatin1String("link") || plant == QLatin1String("dangling") || plant == QLatin1String("zero")
        || plant == QLatin1String("fifo")) {
#ifdef Q_OS_WIN
        QSKIP("links, devices and FIFOs are the POSIX cases");
#else
        const QString target = plant == QLatin1String("link")       ? outside
                             : plant == QLatin1String("dangling") ? dir.filePath(QStringLiteral("none"))
                                                                  : QStringLiteral("/dev/zero");
        if (plant == QLatin1String("fifo"))
            QVERIFY(makeFifo(path));
        else
            QVERIFY(QFile::link(target, path));
#endif
    } else if (plant == QLatin1String("large")) {
        QVERIFY(writeFile(path, "<General_Parameter>" + QByteArray(5 * 1024 * 1024, ' ') + "</General_Parameter>"));
    } else if (plant == QLatin1String("deep")) {
        QVERIFY(writeFile(path, QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000)));
    } else if (plant == QLatin1String("attributes")) {
        QByteArray attributes;
        for (int i = 0; i < 200000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        QVERIFY(writeFile(path, "<General_Parameter" + attributes + "/>"));
    } else {
        QVERIFY(writeFile(path, "<General_Parameter><MODE>1</General_Parameter>"));
    }

    const Result<Configuration> read = Configuration::read(folder);
    QVERIFY(!read);
    QCOMPARE(read.failure().entry, int(StringId::CannotRead));
    QVERIFY2(read.message().contains(QDir::toNativeSeparators(path)), qPrintable(read.message()));
    // The same through the record form of the read.
    const QString p = joinPath(folder, QStringLiteral("ParGen.xml"));
    const QString v = joinPath(folder, QStringLiteral("var.xml"));
    const QString e = joinPath(folder, QStringLiteral("EnableFunctions.xml"));
    QVERIFY(!Configuration::readFiles(p, v, e));
    // The outside file's content never reaches the value.
    const Configuration loaded = Configuration::load(folder);
    QCOMPARE(loaded.deviceVariant(), kPlainVariant);
}

void TestConfiguration::hostileSummaries_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("plant");
    QTest::newRow("ParGen.xml with 200000 attributes") << QStringLiteral("ParGen.xml") << QStringLiteral("attributes");
    QTest::newRow("ParGen.xml linked outside") << QStringLiteral("ParGen.xml") << QStringLiteral("link");
    QTest::newRow("var.xml nested 60000 levels") << QStringLiteral("var.xml") << QStringLiteral("deep");
    QTest::newRow("var.xml linked outside") << QStringLiteral("var.xml") << QStringLiteral("link");
}

// `list` and the Open dialog show what opening the configuration would find: a document that
// would not open is "unreadable", read within the limits (so in time linear in its size).
void TestConfiguration::hostileSummaries()
{
    QFETCH(QString, document);
    QFETCH(QString, plant);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("C"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = joinPath(folder, document);
    const bool parGen = document == QLatin1String("ParGen.xml");
    if (plant == QLatin1String("attributes")) {
        QByteArray attributes;
        for (int i = 0; i < 200000; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"1\"";
        QVERIFY(writeFile(path, "<General_Parameter" + attributes + "><Device_Select>1</Device_Select></General_Parameter>"));
    } else if (plant == QLatin1String("deep")) {
        QVERIFY(writeFile(path, "<TCP_TO_RTU>" + QByteArray("<a>").repeated(60000) + QByteArray("</a>").repeated(60000)
                                    + "</TCP_TO_RTU>"));
    } else {
#ifdef Q_OS_WIN
        QSKIP("links are the POSIX case");
#else
        const QString outside = dir.filePath(QStringLiteral("outside.xml"));
        QVERIFY(writeFile(outside, parGen ? QByteArray("<General_Parameter><Device_Select>1</Device_Select></General_Parameter>")
                                          : QByteArray("<TCP_TO_RTU><row/></TCP_TO_RTU>")));
        QVERIFY(QFile::link(outside, path));
#endif
    }
    clearConfigurationSummaryCache();
    const ConfigurationSummary s = readConfigurationSummary(dir.path(), QStringLiteral("C"));
    if (parGen)
        QCOMPARE(s.deviceVariant, -1);
    else
        QCOMPARE(s.tableRows, -1);
}

QTEST_MAIN(TestConfiguration)
// A failure's text is filled in one pass: an argument that holds "%2" (a folder may be named so) is shown as
// it is, not filled again by the next argument.
void TestConfiguration::failureFillsArgumentsOnce()
{
    const Failure f = fail(StringId::CannotRead, QStringLiteral("C:/plant %2 %1/ParGen.xml"), QStringLiteral("too deep"));
    const QString shown = f.message();
    QVERIFY2(shown.contains(QStringLiteral("C:/plant %2 %1/ParGen.xml")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("too deep")), qPrintable(shown));
    QCOMPARE(failText(QStringLiteral("50% done")).message(), QStringLiteral("50% done"));
}

#include "tst_configuration.moc"
