// quiltor-cli table export|import and lint, run as a process as scripts run them.
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds one var.xml row with the serial Slave ID always 1 and the serial Address equal to the TCP
// address. varRow(3, 1, 0, 10, "x") gives `<row DATA_TYPE="3" TCP_ADD_DEV="1" TCP_ADDRESS="0"
// RTU_ADD_DEV="1" RTU_ADDRESS="0" N_POINT="10" MNEMONIC="x"/>`. The mnemonic is inserted
// unescaped, so it must be valid XML attribute text.
QByteArray varRow(int type, int unit, int address, int npoint, const char *mnemonic = "")
{
    return "  <row DATA_TYPE=\"" + QByteArray::number(type) + "\" TCP_ADD_DEV=\"" + QByteArray::number(unit)
        + "\" TCP_ADDRESS=\"" + QByteArray::number(address) + "\" RTU_ADD_DEV=\"1\" RTU_ADDRESS=\""
        + QByteArray::number(address) + "\" N_POINT=\"" + QByteArray::number(npoint) + "\" MNEMONIC=\"" + mnemonic
        + "\"/>\n";
}

// Wraps rows in the root element followed by the version comment, the same trailer import writes
// for an emptied table.
QByteArray varXml(const QByteArray &rows)
{
    return "<TCP_TO_RTU>\n" + rows + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

CliRun cli(const QStringList &args)
{
    return runProgram(cliPath(), args);
}

} // namespace

class TestCliTable : public QObject
{
    Q_OBJECT
private slots:
    void exportThenImportGivesTheSameDocument();
    void exportToStandardOutput();
    void importRefusesBadLines();
    void importRefusesWhatCannotBeReadBack_data();
    void importRefusesWhatCannotBeReadBack();
    void exportGuardsFormulas();
    void usage_data();
    void usage();
    void lint_data();
    void lint();
    void lintJson();
};

// The target starts with a different one-row table, so an import that wrote nothing would fail the
// byte comparison. The same CSV path is overwritten on each pass of the loop.
void TestCliTable::exportThenImportGivesTheSameDocument()
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    QDir().mkpath(from);
    QDir().mkpath(to);
    const QByteArray original = readFile(QStringLiteral(QUILTOR_FIXTURES "/tables/mnemonics.xml"));
    QVERIFY(writeFile(QDir(from).filePath(QStringLiteral("var.xml")), original));
    QVERIFY(writeFile(QDir(to).filePath(QStringLiteral("var.xml")), varXml(varRow(3, 9, 9, 9, "old"))));

    for (const QString &separator : {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("tab")}) {
        const QString csv = dir.filePath(QStringLiteral("table.csv"));
        const CliRun exported = cli({QStringLiteral("table"), QStringLiteral("export"), from, csv,
                                     QStringLiteral("--separator"), separator});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        // A file export starts with the UTF-8 byte-order mark EF BB BF right before the header.
        QVERIFY(readFile(csv).startsWith("\xEF\xBB\xBF" "Data Type"));
        const CliRun imported = cli({QStringLiteral("table"), QStringLiteral("import"), to, csv});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        // The message gives the row count and the var.xml path in native separators.
        QCOMPARE(imported.out, QStringLiteral("7 rows written to \"%1\".\n")
                                   .arg(QDir::toNativeSeparators(QDir(to).filePath(QStringLiteral("var.xml")))));
        QCOMPARE(readFile(QDir(to).filePath(QStringLiteral("var.xml"))), original);
    }
}

void TestCliTable::exportToStandardOutput()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("var.xml")), varXml(varRow(3, 1, 0, 10, "Boiler; north"))));
    const CliRun r = cli({QStringLiteral("table"), QStringLiteral("export"), dir.path()});
    QCOMPARE(r.exitCode, 0);
    // A pipe gets no byte-order mark; the default separator is the comma.
    QCOMPARE(r.out, QStringLiteral("Data Type,Slave ID TCP,Address TCP,Slave ID,Address,NPoint,Mnemonic\r\n"
                                   "Holding Register,1,0,1,0,10,Boiler; north\r\n"));

    // A configuration without a table exports the header alone.
    QTemporaryDir empty;
    const CliRun none = cli({QStringLiteral("table"), QStringLiteral("export"), empty.path()});
    QCOMPARE(none.exitCode, 0);
    // Exactly one CRLF, meaning the header alone.
    QCOMPARE(none.out.count(QStringLiteral("\r\n")), 1);
}

void TestCliTable::importRefusesBadLines()
{
    QTemporaryDir dir;
    const QString var = dir.filePath(QStringLiteral("var.xml"));
    const QByteArray original = varXml(varRow(3, 1, 0, 10, "keep me"));
    QVERIFY(writeFile(var, original));
    const QString csv = dir.filePath(QStringLiteral("bad.csv"));
    QVERIFY(writeFile(csv, "Data Type;Slave ID TCP;Address TCP;Slave ID;Address;NPoint;Mnemonic\r\n"
                           "Holding Register;1;0;1;0;10;fine\r\n"
                           "Holding Register;1;0;1;0;500;too many points\r\n"
                           "Register;1;0;1;0;10;no such type\r\n"));
    const CliRun r = cli({QStringLiteral("table"), QStringLiteral("import"), dir.path(), csv});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("\nLine 3: NPoint must be between 1 and 127\n")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("\nLine 4: Data Type must be")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("Line 2")));
    // Nothing is written when lines are refused.
    QCOMPARE(readFile(var), original);

    // 2001 lines: refused as a whole, nothing written.
    QByteArray many;
    for (int i = 0; i < 2001; ++i)
        many += "Coil Status;1;" + QByteArray::number(i) + ";1;0;1;\n";
    QVERIFY(writeFile(csv, many));
    const CliRun over = cli({QStringLiteral("table"), QStringLiteral("import"), dir.path(), csv});
    QCOMPARE(over.exitCode, 1);
    QVERIFY2(over.err.contains(QStringLiteral("holds 2001 rows")), qPrintable(over.err));
    QCOMPARE(readFile(var), original);
}

void TestCliTable::importRefusesWhatCannotBeReadBack_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");   // on stdout for 0, stderr otherwise
    QTest::addColumn<bool>("emptied");

    // 840,000 "&" in one mnemonic: escaped, a var.xml of 4.2 MB that check, build, export and lint
    // then refused, with exit 0 and the old table gone.
    QTest::newRow("mnemonic bomb") << "Holding Register;1;0;1;0;10;" + QByteArray(840000, '&') + "\n" << QStringList()
                                   << 1 << "Line 1: the mnemonic holds 840000 characters; at most 255 are allowed."
                                   << false;
    // An empty file, a header alone and blank lines are all refused with exit 1, leaving var.xml
    // as it was.
    QTest::newRow("empty file") << QByteArray() << QStringList() << 1 << "holds no rows" << false;
    QTest::newRow("header alone") << QByteArray("Data Type;Slave ID TCP;Address TCP;Slave ID;Address;NPoint;Mnemonic\r\n")
                                  << QStringList() << 1 << "--allow-empty" << false;
    QTest::newRow("a million blank lines") << QByteArray(1000000, '\n') << QStringList() << 1 << "was left as it is"
                                           << false;
    // With --allow-empty an empty file succeeds, and stdout reports the one row that was there
    // before.
    QTest::newRow("empty file, allowed") << QByteArray() << QStringList{"--allow-empty"} << 0
                                         << "is now empty; it held 1 rows." << true;
}

void TestCliTable::importRefusesWhatCannotBeReadBack()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, emptied);
    QTemporaryDir dir;
    const QString var = dir.filePath(QStringLiteral("var.xml"));
    const QByteArray original = varXml(varRow(3, 1, 0, 10, "keep me"));
    QVERIFY(writeFile(var, original));
    const QString file = dir.filePath(QStringLiteral("in.csv"));
    QVERIFY(writeFile(file, csv));
    const CliRun r = cli(QStringList{QStringLiteral("table"), QStringLiteral("import"), dir.path(), file} + options);
    QCOMPARE(r.exitCode, code);
    // Success messages go to stdout, refusals to stderr.
    QVERIFY2((code == 0 ? r.out : r.err).contains(message), qPrintable(r.out + r.err));
    if (emptied) {
        // An emptied table is written as a self-closing root plus the version trailer.
        QCOMPARE(readFile(var), QByteArray("<TCP_TO_RTU/>\n<!--SW_VERSION = 2.711-->\n"));
    } else {
        QCOMPARE(readFile(var), original);
        // The untouched table must still export after a refused import.
        const CliRun check = cli({QStringLiteral("table"), QStringLiteral("export"), dir.path()});
        QCOMPARE(check.exitCode, 0);
    }
}

void TestCliTable::exportGuardsFormulas()
{
    // Mnemonics a spreadsheet would run as formulas leave with a leading apostrophe and come back
    // without it: the table is the same after export and import.
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from"));
    const QString to = dir.filePath(QStringLiteral("to"));
    QDir().mkpath(from);
    QDir().mkpath(to);
    const QByteArray original = readFile(QStringLiteral(QUILTOR_FIXTURES "/tables/formulas.xml"));
    QVERIFY(writeFile(QDir(from).filePath(QStringLiteral("var.xml")), original));
    const QString csv = dir.filePath(QStringLiteral("table.csv"));
    const CliRun exported = cli({QStringLiteral("table"), QStringLiteral("export"), from, csv});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    const QString text = QString::fromUtf8(readFile(csv));
    QVERIFY2(text.contains(QStringLiteral(",\"'=HYPERLINK(")), qPrintable(text));
    // Cells starting with =, +, -, @, a tab or a CR get one apostrophe, and a mnemonic that
    // already starts with apostrophes gets one more, so import strips exactly one. Quoted cells
    // keep the apostrophe inside the quotes.
    for (const char *cell : {",'=cmd|", ",'+1+2", ",'-2+3", ",\"'@SUM(", ",'\t=1+2", ",\"'\r=1+2\"", ",''=already", ",'''two"})
        QVERIFY2(text.contains(QString::fromLatin1(cell)), cell);
    QVERIFY(text.contains(QStringLiteral(",'quoted'\r\n")));
    const CliRun imported = cli({QStringLiteral("table"), QStringLiteral("import"), to, csv});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    // Byte-equal to the fixture, so the apostrophes were removed on import.
    QCOMPARE(readFile(QDir(to).filePath(QStringLiteral("var.xml"))), original);
}

void TestCliTable::usage_data()
{
    QTest::addColumn<QStringList>("args");   // "DIR" stands for a configuration folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");

    // Exit 2 marks a command-line mistake; exit 1 marks a missing path or an unreadable table.
    QTest::newRow("no action") << QStringList{"table"} << 2 << "ACTION is missing";
    QTest::newRow("unknown action") << QStringList{"table", "merge", "DIR"} << 2 << "ACTION must be";
    QTest::newRow("import without file") << QStringList{"table", "import", "DIR"} << 2 << "FILE is missing";
    QTest::newRow("bad separator") << QStringList{"table", "export", "DIR", "--separator", "|"} << 2 << "--separator";
    QTest::newRow("not a folder") << QStringList{"table", "export", "DIR/nowhere"} << 1 << "is not a folder: nothing of that name exists.";
    QTest::newRow("missing file") << QStringList{"table", "import", "DIR", "DIR/none.csv"} << 1 << "none.csv";
    QTest::newRow("malformed table") << QStringList{"table", "export", "DIR"} << 1 << "var.xml";
    QTest::newRow("lint: not a folder") << QStringList{"lint", "DIR/nowhere"} << 1 << "is not a folder: nothing of that name exists.";
    QTest::newRow("lint: malformed table") << QStringList{"lint", "DIR"} << 1 << "var.xml";
}

void TestCliTable::usage()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    QTemporaryDir dir;
    // The data tag picks the cases that need an unclosed var.xml in the folder.
    if (QByteArray(QTest::currentDataTag()).contains("malformed"))
        QVERIFY(writeFile(dir.filePath(QStringLiteral("var.xml")), "<TCP_TO_RTU><row"));
    // Every argument is rewritten, so "DIR/nowhere" becomes a path inside the temporary folder.
    for (QString &a : args)
        a.replace(QLatin1String("DIR"), dir.path());
    const CliRun r = cli(args);
    QCOMPARE(r.exitCode, code);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestCliTable::lint_data()
{
    // A null QByteArray means the file is not written at all, unlike an empty one.
    QTest::addColumn<QByteArray>("parGen");     // children of the root; null: no document
    QTest::addColumn<QByteArray>("var");        // rows; null: no document
    QTest::addColumn<QByteArray>("functions");  // null: no document
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    // An empty folder has nothing to lint: no output and exit 0.
    QTest::newRow("new configuration") << QByteArray() << QByteArray() << QByteArray() << 0 << "";
    QTest::newRow("clean table") << QByteArray() << varRow(3, 1, 0, 10) + varRow(3, 1, 10, 10) << QByteArray() << 0 << "";
    QTest::newRow("parameters and table")
        << QByteArray("<TCP_IP1>0</TCP_IP1><TCP_SUB2>0</TCP_SUB2>")
        << varRow(3, 1, 0, 10) + varRow(3, 1, 5, 10) + varRow(1, 2, 0, 8)
        << QByteArray("<EnabledFunctions><row FunNum=\"1\" Enabled=\"N\" Mnemonic=\"\"/></EnabledFunctions>") << 1
        << "ParGen.xml: Modbus TCP Slave: the address 0.168.0.10 begins with 0.\n"
           "ParGen.xml: Modbus TCP Slave: the subnet mask 255.0.255.0 is not contiguous.\n"
           "var.xml: Rows 1 and 2: the Holding Register ranges of Slave ID TCP 1 overlap at addresses 5–9; which row "
           "answers is undefined.\n"
           "var.xml: Row 3: Coil Status cannot be read, because function 1 is switched off in Enabled Functions.\n";
}

void TestCliTable::lint()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, var);
    QFETCH(QByteArray, functions);
    QFETCH(int, code);
    QFETCH(QString, out);
    QTemporaryDir dir;
    if (!parGen.isNull())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")), "<General_Parameter>" + parGen + "</General_Parameter>"));
    if (!var.isNull())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("var.xml")), varXml(var)));
    if (!functions.isNull())
        QVERIFY(writeFile(dir.filePath(QStringLiteral("EnableFunctions.xml")), functions));
    const CliRun r = cli({QStringLiteral("lint"), dir.path()});
    // The output is compared before the exit code, so a failure shows the findings text first.
    QCOMPARE(r.out, out);
    QCOMPARE(r.exitCode, code);
}

void TestCliTable::lintJson()
{
    QTemporaryDir dir;
    // Device_Select 1 with WiFi_Type 1 and no SSID yields the station-without-ssid finding.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("ParGen.xml")),
                      "<General_Parameter><Device_Select>1</Device_Select><WiFi_Type>1</WiFi_Type></General_Parameter>"));
    // Two identical rows at 65530 with 10 points end at 65539, past 65535. varRow makes the serial
    // address equal, so each row fails both the TCP and the serial range, and row 2 is reported
    // identical to row 1.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("var.xml")), varXml(varRow(4, 1, 65530, 10) + varRow(4, 1, 65530, 10))));
    const CliRun r = cli({QStringLiteral("lint"), dir.path(), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 1);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(r.out));
    const QJsonArray findings = doc.object().value(QStringLiteral("findings")).toArray();
    QStringList seen;
    for (const QJsonValue &v : findings) {
        const QJsonObject o = v.toObject();
        QVERIFY(!o.value(QStringLiteral("message")).toString().isEmpty());
        // An empty element leaves a double space, and a missing row or otherRow reads as 0 through
        // toInt().
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(o.value(QStringLiteral("document")).toString(), o.value(QStringLiteral("kind")).toString(),
                         o.value(QStringLiteral("element")).toString())
                    .arg(o.value(QStringLiteral("row")).toInt())
                    .arg(o.value(QStringLiteral("otherRow")).toInt());
    }
    QCOMPARE(seen, (QStringList{"ParGen.xml station-without-ssid WiFi_SSID 0 0", "var.xml tcp-range-past-65535  1 0",
                                "var.xml serial-range-past-65535  1 0", "var.xml tcp-range-past-65535  2 0",
                                "var.xml serial-range-past-65535  2 0", "var.xml identical  2 1"}));

    // No finding: an empty list and exit 0.
    QTemporaryDir clean;
    // A folder with no documents gives an empty findings list and exit 0.
    const CliRun none = cli({QStringLiteral("lint"), clean.path(), QStringLiteral("--json")});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(none.out.toUtf8()).object().value(QStringLiteral("findings")).toArray().size(), 0);
}

QTEST_MAIN(TestCliTable)
#include "tst_cli_table.moc"
