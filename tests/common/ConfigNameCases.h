#pragma once
// The name rule every new configuration name passes, whether New, Duplicate, Rename or Import asks for it:
// one table for all of them. The folder "Pump Station" exists beforehand.

#include <QtTest>

// Columns: name, message (the string-table index of the refusal; 0 when the name is taken).
inline void addConfigNameCases()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");

    QTest::newRow("empty") << "" << 32;
    QTest::newRow("existing") << "Pump Station" << 31;
    QTest::newRow("separator") << "a/b" << 30;
    QTest::newRow("backslash") << "..\\evil" << 30;
    QTest::newRow("dot dot") << ".." << 30;
    QTest::newRow("colon") << "Line:3" << 30;
    QTest::newRow("question mark") << "Line?" << 30;
    QTest::newRow("control character") << "Line\t3" << 30;
    QTest::newRow("the program's staging name") << ".quiltor-staging-x" << 30;
    QTest::newRow("valid") << "Line 3 (north)" << 0;
    QTest::newRow("valid, blanks kept") << " Kiln " << 0;
    QTest::newRow("valid, not ASCII") << "Kühlhaus Süd" << 0;
}
