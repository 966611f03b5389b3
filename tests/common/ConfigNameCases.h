#pragma once
// The name rule every new configuration name passes, whether New, Duplicate, Rename or Import asks for it:
// one table for all of them. The folder "Pump Station" exists beforehand.

#include <QtTest>

#include "StringIds.h"

// Columns: name, message (the string-table index of the refusal; 0 when the name is accepted).
inline void addConfigNameCases()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");

    QTest::newRow("empty") << "" << int(StringId::ConfigurationNameEmpty);
    QTest::newRow("existing") << "Pump Station" << int(StringId::ConfigurationNameTaken);
    QTest::newRow("separator") << "a/b" << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("backslash") << "..\\evil" << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("dot dot") << ".." << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("colon") << "Line:3" << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("question mark") << "Line?" << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("control character") << "Line\t3" << int(StringId::ConfigurationNameForbidden);
    QTest::newRow("the program's staging name") << ".quiltor-staging-x" << int(StringId::NameMustNotBeginDot);
    QTest::newRow("valid") << "Line 3 (north)" << 0;
    QTest::newRow("valid, blanks inside") << "Kiln  2" << 0;
    QTest::newRow("valid, not ASCII") << "Kühlhaus Süd" << 0;
    QTest::newRow("valid, dots inside") << "v1.2 Line.3" << 0;
    QTest::newRow("valid, longest") << QString(64, QLatin1Char('k')) << 0;
    // Windows device names, in any case, with any extension: no folder can have them there.
    QTest::newRow("CON") << "CON" << int(StringId::NameOneWindowsKeeps);
    QTest::newRow("nul") << "nul" << int(StringId::NameOneWindowsKeeps);
    QTest::newRow("COM1.txt") << "COM1.txt" << int(StringId::NameOneWindowsKeeps);
    QTest::newRow("Lpt9.tar.gz") << "Lpt9.tar.gz" << int(StringId::NameOneWindowsKeeps);
    QTest::newRow("aux, blank before the dot") << "aux .x" << int(StringId::NameOneWindowsKeeps);
    // Windows drops blanks and dots at the end; a blank at the start only confuses.
    QTest::newRow("ends with a dot") << "Line 3." << int(StringId::NameMustNotBegin);
    QTest::newRow("ends with a blank") << "Line 3 " << int(StringId::NameMustNotBegin);
    QTest::newRow("begins with a blank") << " Kiln" << int(StringId::NameMustNotBegin);
    QTest::newRow("blanks at both ends") << " Kiln " << int(StringId::NameMustNotBegin);
    // Characters that are not seen but change what is seen.
    QTest::newRow("DEL") << QStringLiteral("Line\x7F" "3") << int(StringId::NameHoldsControlCharacter);
    QTest::newRow("right-to-left override") << QString::fromUtf16(u"Line\u202E3.exe") << int(StringId::NameHoldsControlCharacter);
    QTest::newRow("bidi isolate") << QString::fromUtf16(u"\u2066Line 3") << int(StringId::NameHoldsControlCharacter);
    QTest::newRow("zero-width space") << QString::fromUtf16(u"Line\u200B3") << int(StringId::NameHoldsControlCharacter);
    QTest::newRow("C1 control") << QString::fromUtf16(u"Line\u00853") << int(StringId::NameHoldsControlCharacter);
    // Hidden, so never listed.
    QTest::newRow("begins with a dot") << ".hidden" << int(StringId::NameMustNotBeginDot);
    // 300 characters once reached the file system first, which printed its raw complaint.
    QTest::newRow("300 characters") << QString(300, QLatin1Char('n')) << int(StringId::NameTooLongMost);
    QTest::newRow("65 characters") << QString(65, QLatin1Char('n')) << int(StringId::NameTooLongMost);
    // "Pump Station" exists: on Windows this is the same folder.
    QTest::newRow("another case of an existing name") << "pump STATION" << int(StringId::ConfigurationWhoseNameDiffers);
}
