// Rows the checks let through but that are almost always mistakes: one small table per
// finding, and tables that must give none.
#include "TableLint.h"
#include "ULanguage.h"

#include <QtTest>

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace {

// Data type, Slave ID TCP, Address TCP, NPoint; serial side and mnemonic fixed unless given.
QStringList row(const QString &type, int unit, int address, int npoint, int serialAddress = 0,
                const QString &mnemonic = QString())
{
    return {type, QString::number(unit), QString::number(address), QStringLiteral("1"), QString::number(serialAddress),
            QString::number(npoint), mnemonic};
}

TranslateTable tableOf(const Rows &rows)
{
    TranslateTable t;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            t.setCell(r + 1, c + 1, rows[r][c]);
    return t;
}

} // namespace

class TestTableLint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Load_Default_Strings(); }
    void lint_data();
    void lint();
    void fullTableOfDistinctRows();
};

void TestTableLint::lint_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("switchedOff");   // function codes
    QTest::addColumn<QStringList>("findings");

    const QString hr = QStringLiteral("Holding Register");
    const QString ir = QStringLiteral("Input Register");
    const QString cs = QStringLiteral("Coil Status");
    const QString is = QStringLiteral("Input Status");

    QTest::newRow("overlap") << Rows{row(hr, 1, 100, 10), row(hr, 1, 105, 10, 50)} << QList<int>{}
                             << QStringList{"Rows 1 and 2: the Holding Register ranges of Slave ID TCP 1 overlap at "
                                            "addresses 105–109; which row answers is undefined."};
    QTest::newRow("overlap found in a later row's order")
        << Rows{row(cs, 4, 50, 5), row(hr, 1, 0, 1), row(cs, 4, 0, 100, 9)} << QList<int>{}
        << QStringList{"Rows 1 and 3: the Coil Status ranges of Slave ID TCP 4 overlap at addresses 50–54; which row "
                       "answers is undefined."};
    QTest::newRow("both overlap one long range")
        << Rows{row(ir, 2, 0, 100), row(ir, 2, 10, 5, 1), row(ir, 2, 99, 1, 2)} << QList<int>{}
        << QStringList{"Rows 1 and 2: the Input Register ranges of Slave ID TCP 2 overlap at addresses 10–14; which "
                       "row answers is undefined.",
                       "Rows 1 and 3: the Input Register ranges of Slave ID TCP 2 overlap at addresses 99–99; which "
                       "row answers is undefined."};
    QTest::newRow("adjacent ranges") << Rows{row(hr, 1, 100, 10), row(hr, 1, 110, 10)} << QList<int>{} << QStringList{};
    QTest::newRow("same range, other unit") << Rows{row(hr, 1, 100, 10), row(hr, 2, 100, 10)} << QList<int>{}
                                            << QStringList{};
    QTest::newRow("same range, other data type") << Rows{row(hr, 1, 100, 10), row(ir, 1, 100, 10), row(cs, 1, 100, 10),
                                                         row(is, 1, 100, 10)}
                                                 << QList<int>{} << QStringList{};

    QTest::newRow("TCP range past 65535") << Rows{row(hr, 1, 65530, 10)} << QList<int>{}
                                          << QStringList{"Row 1: the TCP range 65530–65539 runs past 65535."};
    QTest::newRow("serial range past 65535") << Rows{row(cs, 1, 0, 255, 65535)} << QList<int>{}
                                             << QStringList{"Row 1: the serial range 65535–65789 runs past 65535."};
    QTest::newRow("ranges ending at 65535") << Rows{row(hr, 1, 65526, 10, 65526), row(cs, 1, 65535, 1, 65535)}
                                            << QList<int>{} << QStringList{};

    QTest::newRow("read function off") << Rows{row(cs, 1, 0, 8), row(hr, 1, 0, 8), row(is, 1, 0, 8)} << QList<int>{1, 2}
                                       << QStringList{"Row 1: Coil Status cannot be read, because function 1 is "
                                                      "switched off in Enabled Functions.",
                                                      "Row 3: Input Status cannot be read, because function 2 is "
                                                      "switched off in Enabled Functions."};
    QTest::newRow("write functions off") << Rows{row(cs, 1, 0, 8), row(hr, 1, 0, 8)} << QList<int>{5, 6, 15, 16, 23}
                                         << QStringList{};

    QTest::newRow("identical rows")
        << Rows{row(hr, 1, 0, 4, 0, "A"), row(cs, 1, 0, 4), row(hr, 1, 0, 4, 0, "A")} << QList<int>{}
        << QStringList{"Rows 1 and 3 are identical."};
    QTest::newRow("identical however spelled")
        << Rows{row(hr, 1, 0, 4), {" holding register", "1", "0", "1", "0", "4", ""}} << QList<int>{}
        << QStringList{"Rows 1 and 2 are identical."};
    QTest::newRow("same addresses, other mnemonic")
        << Rows{row(hr, 1, 0, 4, 0, "A"), row(hr, 1, 0, 4, 0, "B")} << QList<int>{}
        << QStringList{"Rows 1 and 2: the Holding Register ranges of Slave ID TCP 1 overlap at addresses 0–3; which "
                       "row answers is undefined."};

    QTest::newRow("several findings in row order")
        << Rows{row(hr, 1, 65535, 2), row(hr, 1, 65535, 2)} << QList<int>{3}
        << QStringList{"Row 1: the TCP range 65535–65536 runs past 65535.",
                       "Row 1: Holding Register cannot be read, because function 3 is switched off in Enabled Functions.",
                       "Row 2: the TCP range 65535–65536 runs past 65535.",
                       "Row 2: Holding Register cannot be read, because function 3 is switched off in Enabled Functions.",
                       "Rows 1 and 2 are identical."};

    // What the checks report is not linted; rows past the end of the table are named as lost on saving,
    // and are not linted either.
    QTest::newRow("rows failing the checks") << Rows{row(hr, 1, 0, 10), row(hr, 1, 0, 200), row(hr, 300, 0, 10)}
                                             << QList<int>{} << QStringList{};
    QTest::newRow("a row after the end") << Rows{row(hr, 1, 0, 10), {}, row(hr, 1, 0, 10)} << QList<int>{}
                                         << QStringList{"Row 3 comes after the empty row 2 and would not be saved."};
    QTest::newRow("rows after the end, one blank among them")
        << Rows{row(hr, 1, 0, 10), {}, {}, row(hr, 1, 0, 10), {}, row(ir, 1, 0, 10)} << QList<int>{}
        << QStringList{"Rows 4–6 come after the empty row 2 and would not be saved."};
    QTest::newRow("empty table") << Rows{} << QList<int>{1, 2, 3, 4} << QStringList{};
}

void TestTableLint::lint()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, switchedOff);
    QFETCH(QStringList, findings);
    EnabledFunctions functions;
    for (const int code : switchedOff)
        functions.row(EnabledFunctions::rowOf(code)).enabled = false;
    QStringList messages;
    for (const TableFinding &f : lintTranslateTable(tableOf(rows), functions))
        messages << tableFindingMessage(f);
    QCOMPARE(messages, findings);
}

void TestTableLint::fullTableOfDistinctRows()
{
    // 2000 rows side by side over every unit and data type: nothing to report.
    static const char *const types[] = {"Holding Register", "Input Register", "Coil Status", "Input Status"};
    Rows rows;
    for (int r = 0; r < TranslateTable::kRows; ++r)
        rows << row(QLatin1String(types[r % 4]), 1 + (r / 4) % 247, (r / 988) * 100, 100, r * 10);
    QVERIFY(lintTranslateTable(tableOf(rows), EnabledFunctions()).isEmpty());
}

QTEST_APPLESS_MAIN(TestTableLint)
#include "tst_table_lint.moc"
