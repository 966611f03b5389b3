#pragma once
// The name rule every new configuration name passes, whether New, Duplicate, Rename or Import asks for it:
// one table for all of them. The folder "Pump Station" exists beforehand.

#include <QtTest>

// Columns: name, message (the string-table index of the refusal; 0 when the name is accepted).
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
    QTest::newRow("valid, blanks inside") << "Kiln  2" << 0;
    QTest::newRow("valid, not ASCII") << "Kühlhaus Süd" << 0;
    QTest::newRow("valid, dots inside") << "v1.2 Line.3" << 0;
    QTest::newRow("valid, longest") << QString(64, QLatin1Char('k')) << 0;
    // Windows device names, in any case, with any extension: no folder can have them there.
    QTest::newRow("CON") << "CON" << 1087;
    QTest::newRow("nul") << "nul" << 1087;
    QTest::newRow("COM1.txt") << "COM1.txt" << 1087;
    QTest::newRow("Lpt9.tar.gz") << "Lpt9.tar.gz" << 1087;
    QTest::newRow("aux, blank before the dot") << "aux .x" << 1087;
    // Windows drops blanks and dots at the end; a blank at the start only confuses.
    QTest::newRow("ends with a dot") << "Line 3." << 1088;
    QTest::newRow("ends with a blank") << "Line 3 " << 1088;
    QTest::newRow("begins with a blank") << " Kiln" << 1088;
    QTest::newRow("blanks at both ends") << " Kiln " << 1088;
    // Characters that are not seen but change what is seen.
    QTest::newRow("DEL") << QStringLiteral("Line\x7F" "3") << 1089;
    QTest::newRow("right-to-left override") << QString::fromUtf16(u"Line\u202E3.exe") << 1089;
    QTest::newRow("bidi isolate") << QString::fromUtf16(u"\u2066Line 3") << 1089;
    QTest::newRow("zero-width space") << QString::fromUtf16(u"Line\u200B3") << 1089;
    QTest::newRow("C1 control") << QString::fromUtf16(u"Line\u00853") << 1089;
    // Hidden, so never listed.
    QTest::newRow("begins with a dot") << ".hidden" << 1090;
    // 300 characters once reached the file system first, which printed its raw complaint.
    QTest::newRow("300 characters") << QString(300, QLatin1Char('n')) << 1091;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('n')) << 1091;
    // "Pump Station" exists: on Windows this is the same folder.
    QTest::newRow("another case of an existing name") << "pump STATION" << 1092;
}
