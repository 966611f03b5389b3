// The translate table as CSV: what spreadsheets write is read back row for row, every
// bad line is named, and a table exported and imported again saves the same document.
#include "TableCsv.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "ULanguage.h"

#include <QDirIterator>
#include <QLocale>
#include <QtTest>

using Rows = QList<QStringList>;
// Registers the row-list type with Qt's meta-type system, which QTest::addColumn<Rows> and QFETCH
// need in order to carry whole tables as test data.
Q_DECLARE_METATYPE(Rows)

namespace {

const QByteArray kBom("\xEF\xBB\xBF");
const QByteArray kHeader("Data Type;Slave ID TCP;Address TCP;Slave ID;Address;NPoint;Mnemonic\r\n");

// Turns the reader's TranslateRow cells into plain string lists so QCOMPARE can match them against
// the expected Rows and print both on a mismatch.
Rows rowsOf(const std::vector<TranslateRow> &rows)
{
    Rows out;
    for (const TranslateRow &r : rows)
        out << QStringList(r.cells.begin(), r.cells.end());
    return out;
}

// Builds a table through setCell, which takes 1-based row and column numbers; an empty inner list
// sets nothing, so that row stays empty in the table.
TranslateTable tableOf(const Rows &rows)
{
    TranslateTable t;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t.setCell(r + 1, c + 1, rows[r][c]);
    return t;
}

// Takes the row by value so shared rows such as boiler stay unchanged; index 6 is the seventh
// column, Mnemonic, and the row must have at least seven entries.
QStringList withMnemonic(QStringList row, const QString &text)
{
    row[6] = text;
    return row;
}

// Copies the string's UTF-16 code units as they sit in memory, so the bytes follow the host's byte
// order and match the prefix only where that order is little-endian.
QByteArray utf16WithBom(const QString &text)
{
    return QByteArray("\xFF\xFE", 2)
        + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);   // little-endian machines
}

// Header plus count data lines; line i has Address TCP and Address both i and Slave ID 2. For i =
// 5 it holds ";2;5;", and no other line does, which rowLimit relies on.
QByteArray dataLines(int count)
{
    QByteArray bytes = kHeader;
    for (int i = 0; i < count; ++i)
        bytes += "Holding Register;1;" + QByteArray::number(i) + ";2;" + QByteArray::number(i) + ";1;m\r\n";
    return bytes;
}

} // namespace

class TestTableCsv : public QObject
{
    Q_OBJECT
private slots:
    // Default strings give the English header and message texts that kHeader and the expected
    // errors are written in.
    void initTestCase() { Load_Default_Strings(); }
    void read_data();
    void read();
    void rowLimit();
    void separatorForLocale();
    void write();
    void exportImportIdentity_data();
    void exportImportIdentity();
    void clipboardBlock();
    void formulaGuard_data();
    void formulaGuard();
};

void TestTableCsv::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("errors");

    // Shared expected rows; each data row below must come out as exactly these seven strings.
    const QStringList boiler = {"Holding Register", "1", "0", "1", "0", "10", "Boiler"};
    const QStringList pumps = {"Coil Status", "2", "0", "3", "0", "16", "Pumps"};

    QTest::newRow("semicolon, BOM, CRLF") << kBom + kHeader + "Holding Register;1;0;1;0;10;Boiler\r\n"
                                             "Coil Status;2;0;3;0;16;Pumps\r\n"
                                          << Rows{boiler, pumps} << QStringList();
    // The last line has no line end and must still be read.
    QTest::newRow("comma, no BOM, LF") << QByteArray("Data Type,Slave ID TCP,Address TCP,Slave ID,Address,NPoint,Mnemonic\n"
                                                     "Holding Register,1,0,1,0,10,Boiler\nCoil Status,2,0,3,0,16,Pumps")
                                       << Rows{boiler, pumps} << QStringList();
    // Without a header the first line is read as data, not skipped.
    QTest::newRow("no header line") << QByteArray("Holding Register;1;0;1;0;10;Boiler\n") << Rows{boiler}
                                    << QStringList();
    // A header worded in another language must still be skipped rather than reported as a bad data
    // line.
    QTest::newRow("header in another language")
        << QByteArray("Datentyp;Slave-ID TCP;Adresse TCP;Slave-ID;Adresse;Punkte;Bezeichnung\nCoil Status;2;0;3;0;16;Pumps\n")
        << Rows{pumps} << QStringList();
    // Inside quotes the separator, a doubled quote (read as one quote) and a CRLF all stay in the
    // cell; the quoted CRLF is kept as CRLF, not turned into LF.
    QTest::newRow("quoted mnemonic, semicolon file")
        << QByteArray("Coil Status;2;0;3;0;16;\"Pumps; \"\"north\"\"\r\nwing, left\"\r\n")
        << Rows{{"Coil Status", "2", "0", "3", "0", "16", "Pumps; \"north\"\r\nwing, left"}} << QStringList();
    QTest::newRow("quoted mnemonic, comma file")
        << QByteArray("Coil Status,2,0,3,0,16,\"Pumps, north\nwing; left\"\nHolding Register,1,0,1,0,10,Boiler\n")
        << Rows{{"Coil Status", "2", "0", "3", "0", "16", "Pumps, north\nwing; left"}, boiler} << QStringList();
    QTest::newRow("every field quoted") << QByteArray("\"Holding Register\";\"1\";\"0\";\"1\";\"0\";\"10\";\"Boiler\"")
                                        << Rows{boiler} << QStringList();
    // The type field ignores case and outer blanks, and the expected rows map codes 3, 4, 1 and 2
    // to Holding Register, Input Register, Coil Status and Input Status.
    QTest::newRow("data types by name and code")
        << QByteArray("holding REGISTER;1;0;1;0;1;\n3;1;1;1;1;1;\n4;1;2;1;2;1;\n1;1;3;1;3;1;\n2;1;4;1;4;1;\n"
                      " input status ;1;5;1;5;1;\n")
        << Rows{{"Holding Register", "1", "0", "1", "0", "1", ""},
                {"Holding Register", "1", "1", "1", "1", "1", ""},
                {"Input Register", "1", "2", "1", "2", "1", ""},
                {"Coil Status", "1", "3", "1", "3", "1", ""},
                {"Input Status", "1", "4", "1", "4", "1", ""},
                {"Input Status", "1", "5", "1", "5", "1", ""}}
        << QStringList();
    // Numeric fields are trimmed, but the mnemonic keeps its leading, inner and trailing blanks
    // exactly.
    QTest::newRow("numbers with blanks, mnemonic kept as written")
        << QByteArray("Holding Register; 1 ;0 ; 1;0;10;  two  blanks \n") << Rows{{"Holding Register", "1", "0", "1",
                                                                                  "0", "10", "  two  blanks "}}
        << QStringList();
    // Six fields mean an empty mnemonic; a blank line and a line of empty fields are skipped;
    // empty fields after the seventh are accepted, unlike the filled eighth field in the bad-lines
    // case.
    QTest::newRow("missing mnemonic, spare empty columns, blank lines")
        << QByteArray("Holding Register;1;0;1;0;10\n\n;;;;;;\r\nCoil Status;2;0;3;0;16;Pumps;;;\n")
        << Rows{withMnemonic(boiler, ""), pumps} << QStringList();
    // These bytes are not valid UTF-8; the row expects them read as Windows-1252, giving the
    // characters shown in the expected cell.
    QTest::newRow("Windows-1252 from a plain CSV save")
        << QByteArray("Holding Register;1;0;1;0;10;Caf\xe9 \x80 \x93ok\x94\n")
        << Rows{withMnemonic(boiler, QString::fromUtf16(u"Caf\u00e9 \u20ac \u201cok\u201d"))} << QStringList();
    // UTF-16 input must be recognised, and the tab separator detected in it.
    QTest::newRow("UTF-16 with tabs") << utf16WithBom(QStringLiteral("Holding Register\t1\t0\t1\t0\t10\tBoiler\r\n"))
                                      << Rows{boiler} << QStringList();
    // Line numbers are the file's: the header is line 1, a quoted line end takes a line.
    QTest::newRow("bad lines with their numbers")
        << kHeader + "Holding Register;1;0;1;0;10;Boiler\r\n"       // 2
                     "Holding Register;1;0;300;0;10;Boiler\r\n"     // 3
                     "Holding Regster;1;0;1;0;10;Boiler\r\n"        // 4
                     "Holding Register;1;0\r\n"                     // 5
                     "Coil Status;2;0;3;0;16;\"two\r\nlines\"\r\n"  // 6-7
                     "Input Register;1;0;1;0;128;\r\n"              // 8
                     "\r\n"                                         // 9
                     "Coil Status;;0;3;0;16;no unit\r\n"            // 10
                     "Coil Status;2;65536;3;0;16;\r\n"              // 11
                     "Coil Status;2;0;3;0;256;x;extra\r\n"          // 12
        << Rows{}   // nothing is imported
        << QStringList{"Line 3: Slave ID must be between 1 and 247",
                       "Line 4: Data Type must be Coil Status or Input Status or Holding Register or Input Register",
                       "Line 5: the line has 3 fields; a row has 7 (Data Type, Slave ID TCP, Address TCP, Slave ID, "
                       "Address, NPoint, Mnemonic).",
                       "Line 8: NPoint must be between 1 and 127",
                       "Line 10: Slave ID TCP must be between 1 and 247",
                       "Line 11: Address TCP must be between 0 and 65535",
                       "Line 12: the line has 8 fields; a row has 7 (Data Type, Slave ID TCP, Address TCP, Slave ID, "
                       "Address, NPoint, Mnemonic)."};
    QTest::newRow("unclosed quote") << kHeader + "Coil Status;2;0;3;0;16;Pumps\r\nCoil Status;2;0;3;0;16;\"open\r\nmore\r\n"
                                    << Rows{}
                                    << QStringList{"Line 3: a quoted field begins on this line and is never closed."};
    // Empty or header-only inputs give no rows and no errors, so they count as a successful import
    // of nothing.
    QTest::newRow("header only") << kBom + kHeader << Rows{} << QStringList();
    QTest::newRow("empty file") << QByteArray() << Rows{} << QStringList();
    QTest::newRow("header alone") << kHeader << Rows{} << QStringList();
    // 5000 line ends with no data: every line is blank and skipped.
    QTest::newRow("blank lines") << QByteArray(5000, '\n') << Rows{} << QStringList();
    // Export's guard against formulas comes off again.
    QTest::newRow("guarded formula") << QByteArray("Holding Register;1;0;1;0;10;'=1+2\n")
                                     << Rows{withMnemonic(boiler, "=1+2")} << QStringList();
    // Escaping grows a mnemonic up to six times in the document: one of 840,000 "&" once made a
    // table over the readers' limit from a 840 KB file.
    QTest::newRow("longest mnemonic") << "Holding Register;1;0;1;0;10;" + QByteArray(255, '&') + "\n"
                                      << Rows{withMnemonic(boiler, QString(255, QLatin1Char('&')))} << QStringList();
    QTest::newRow("mnemonic too long")
        << kHeader + "Holding Register;1;0;1;0;10;Boiler\n" + "Holding Register;1;0;1;0;10;" + QByteArray(840000, '&') + "\n"
        << Rows{} << QStringList{"Line 3: the mnemonic holds 840000 characters; at most 255 are allowed."};
}

// Messages must match in order, one per bad line. ok() must be true exactly when no line error is
// expected; rows are compared only then, because a failed import is expected to carry no rows.
void TestTableCsv::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    QFETCH(QStringList, errors);
    const TranslateCsvImport import = readTranslateCsv(bytes);
    QStringList messages;
    for (const CsvLineError &e : import.errors)
        messages << csvLineErrorMessage(e);
    QCOMPARE(messages, errors);
    QCOMPARE(import.ok(), errors.isEmpty());
    if (errors.isEmpty())
        QCOMPARE(rowsOf(import.rows), rows);
}

void TestTableCsv::rowLimit()
{
    // Exactly TranslateTable::kRows data lines (2000, as the message below shows) is still
    // accepted.
    const TranslateCsvImport full = readTranslateCsv(dataLines(TranslateTable::kRows));
    QVERIFY(full.ok());
    QCOMPARE(int(full.rows.size()), TranslateTable::kRows);

    // One line too many refuses the file as a whole, with one message rather than 2001.
    QByteArray over = dataLines(TranslateTable::kRows + 1);
    // Puts Slave ID 999 on the data line for i = 5. The refusal below still has no line errors, so
    // the row count is checked first and the line values are not reported.
    over.replace(";2;5;", ";999;5;");
    const TranslateCsvImport refused = readTranslateCsv(over);
    QVERIFY(!refused.ok());
    QVERIFY(refused.tooManyRows());
    QVERIFY(refused.errors.isEmpty());
    QCOMPARE(csvImportErrorMessage(refused, QStringLiteral("plant.csv")),
             QStringLiteral("\"plant.csv\" holds 2001 rows; a translate table holds at most 2000. Nothing was imported."));

    // Many bad lines: the message lists the first ones and counts the rest.
    QByteArray bad = kHeader;
    for (int i = 0; i < 25; ++i)
        bad += "Coil Status;0;0;1;0;1;\r\n";
    const TranslateCsvImport many = readTranslateCsv(bad);
    const QString message = csvImportErrorMessage(many, QStringLiteral("plant.csv"), 20);
    QVERIFY(message.startsWith(QStringLiteral("Nothing was imported from \"plant.csv\". These lines are wrong:\nLine 2: ")));
    QVERIFY(message.contains(QStringLiteral("\nLine 21: ")));
    QVERIFY(!message.contains(QStringLiteral("Line 22: ")));
    QVERIFY(message.endsWith(QStringLiteral("\n… and 5 more.")));
}

void TestTableCsv::separatorForLocale()
{
    // Locales whose lists usually use ';' get ';', and US English gets ','.
    QCOMPARE(csvSeparatorForLocale(QLocale(QLocale::German)), QLatin1Char(';'));
    QCOMPARE(csvSeparatorForLocale(QLocale(QLocale::Italian)), QLatin1Char(';'));
    QCOMPARE(csvSeparatorForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), QLatin1Char(','));
}

void TestTableCsv::write()
{
    // Rows up to the last filled one, an empty row kept as empty fields; quoting only where needed.
    const TranslateTable t = tableOf({{"Holding Register", "1", "0", "1", "0", "10", "Boiler; \"north\""},
                                      {},
                                      {"Coil Status", "2", "0", "3", "0", "16", "two\nlines, here"}});
    // The last argument chooses the byte order mark: true starts the bytes with kBom, false leaves
    // it out. The empty middle row becomes seven empty fields; a field is quoted only when it
    // holds the separator, a quote or a line end, and a line end inside a field stays LF while
    // rows end in CRLF.
    const QByteArray bytes = translateCsvBytes(t, translateCsvHeaders(), QLatin1Char(';'), true);
    QCOMPARE(bytes, kBom + kHeader
                        + "Holding Register;1;0;1;0;10;\"Boiler; \"\"north\"\"\"\r\n"
                          ";;;;;;\r\n"
                          "Coil Status;2;0;3;0;16;\"two\nlines, here\"\r\n");
    const QByteArray comma = translateCsvBytes(t, translateCsvHeaders(), QLatin1Char(','), false);
    QVERIFY(comma.startsWith("Data Type,Slave ID TCP,"));
    QVERIFY(comma.contains(",\"two\nlines, here\"\r\n"));
    QVERIFY(comma.contains(",\"Boiler; \"\"north\"\"\"\r\n"));
    // The header follows the language; a blank table is the header alone.
    StringTable::set(175, QStringLiteral("Bezeichnung"));
    QCOMPARE(translateCsvBytes(TranslateTable(), translateCsvHeaders(), QLatin1Char(','), false),
             QByteArray("Data Type,Slave ID TCP,Address TCP,Slave ID,Address,NPoint,Bezeichnung\r\n"));
    // Puts the English strings back so later tests again see kHeader and the English messages.
    Load_Default_Strings();
}

void TestTableCsv::exportImportIdentity_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QChar>("separator");
    // One test row per XML fixture in the tables folder, times three separators.
    QDirIterator it(QStringLiteral(QUILTOR_FIXTURES "/tables"), {QStringLiteral("*.xml")});
    while (it.hasNext()) {
        const QString path = it.next();
        // A tab is named "tab" in the row name because the character itself would not show.
        for (const QChar sep : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')})
            QTest::addRow("%s %s", qPrintable(QFileInfo(path).fileName()), sep == QLatin1Char('\t') ? "tab" : qPrintable(QString(sep)))
                << path << sep;
    }
}

void TestTableCsv::exportImportIdentity()
{
    QFETCH(QString, fixture);
    QFETCH(QChar, separator);
    const QByteArray original = readFile(fixture);
    const TranslateTableLoad load = readTranslateDocument(original);
    QVERIFY(!load.failed());
    // A fixture with no used rows would make the round trip prove nothing.
    QVERIFY(load.table.usedRows() > 0);

    // Document, then table, then CSV with the mark, then rows: the CSV reader must accept what the
    // writer produced for every separator.
    const TranslateCsvImport import = readTranslateCsv(translateCsvBytes(load.table, translateCsvHeaders(), separator, true));
    QVERIFY2(import.ok(), qPrintable(csvImportErrorMessage(import, fixture)));
    TranslateTable back;
    // Table rows are 1-based, so CSV row i goes to table row i + 1.
    for (size_t i = 0; i < import.rows.size(); ++i)
        back.row(int(i) + 1) = import.rows[i];
    // The rebuilt table must save to exactly the fixture's text, so nothing is lost or altered on
    // the way through CSV.
    QCOMPARE(QString::fromUtf8(translateDocumentBytes(back)), QString::fromUtf8(original));
}

void TestTableCsv::clipboardBlock()
{
    const Rows block = {{"Holding Register", "1", "tab\there"}, {"", "quote \"x\"", "line\r\nend"}, {"a", "", ""}};
    const QString text = tabSeparatedBlock(block);
    // Fields holding a tab, a quote or a line end are quoted with doubled quotes; empty fields are
    // kept as separators; every row, including the last, ends in CRLF.
    QCOMPARE(text, QStringLiteral("Holding Register\t1\t\"tab\there\"\r\n\t\"quote \"\"x\"\"\"\t\"line\r\nend\"\r\na\t\t\r\n"));
    QCOMPARE(parseTabSeparatedBlock(text), block);
    // What spreadsheets put there: LF or CRLF line ends, a last line end or none.
    QCOMPARE(parseTabSeparatedBlock(QStringLiteral("1\t2\n3\t4\n")), (Rows{{"1", "2"}, {"3", "4"}}));
    QCOMPARE(parseTabSeparatedBlock(QStringLiteral("1\t2\r\n3\t4")), (Rows{{"1", "2"}, {"3", "4"}}));
    QCOMPARE(parseTabSeparatedBlock(QStringLiteral("only")), (Rows{{"only"}}));
}

void TestTableCsv::formulaGuard_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("exported");   // the field as the CSV line holds it (',' separator)

    // The apostrophe goes inside the CSV quotes, which the cell's own quote characters force.
    QTest::newRow("=") << "=HYPERLINK(\"http://x\",\"click\")" << "\"'=HYPERLINK(\"\"http://x\"\",\"\"click\"\")\"";
    QTest::newRow("= with pipe") << "=cmd|'/C notepad'!A1" << "'=cmd|'/C notepad'!A1";
    QTest::newRow("+") << "+1+2" << "'+1+2";
    QTest::newRow("-") << "-2+3" << "'-2+3";
    QTest::newRow("@") << "@SUM(1)" << "'@SUM(1)";
    // With ',' as separator a tab needs no quoting, but a carriage return does.
    QTest::newRow("tab") << "\t=1" << "'\t=1";
    QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
    // The rows below require an apostrophe to be added to a cell that starts with one only when
    // the character after that apostrophe is a formula sign or another apostrophe. Then import's
    // single strip gives the cell back; "'quoted'" and "'" are left as they are.
    QTest::newRow("already guarded") << "'=1" << "''=1";
    QTest::newRow("two apostrophes") << "''x" << "'''x";
    QTest::newRow("apostrophe before text") << "'quoted'" << "'quoted'";
    QTest::newRow("apostrophe alone") << "'" << "'";
    QTest::newRow("formula sign inside") << "a=b" << "a=b";
}

void TestTableCsv::formulaGuard()
{
    QFETCH(QString, cell);
    QFETCH(QString, exported);
    const TranslateTable t = tableOf({{"Holding Register", "1", "0", "1", "0", "10", cell}});
    const QString text = QString::fromUtf8(translateCsvBytes(t, translateCsvHeaders(), QLatin1Char(','), false));
    // Cuts off the header at its CRLF, which comes before any line end inside the data line.
    const QString line = text.mid(text.indexOf(QStringLiteral("\r\n")) + 2);
    QCOMPARE(line, QStringLiteral("Holding Register,1,0,1,0,10,") + exported + QStringLiteral("\r\n"));
    // Import gives back the cell as it was.
    const TranslateCsvImport back = readTranslateCsv(text.toUtf8());
    QVERIFY(back.ok());
    // Reading the unquoted line back must undo the guard, so import and export together leave
    // every cell unchanged.
    QCOMPARE(back.rows.at(0).cell(ColMnemonic), cell);
    // The guard functions on their own must also round-trip, apart from the CSV quoting.
    QCOMPARE(unguardCsvCell(guardCsvCell(cell)), cell);
}

// Runs the tests without creating an application object. The .moc include follows because the
// Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(TestTableCsv)
#include "tst_table_csv.moc"
