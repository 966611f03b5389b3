#pragma once
// A configuration diff as lines for a reader, in the user's language.

#include <QList>
#include <QString>
#include <QStringList>

struct ConfigDiff;

struct DiffLine
{
    QString text;       // as the editors name things: captions and the entries of lists
    QString document;   // a parameter's line as its document holds it ("TIME_OUT: "1000" → "1500""); empty otherwise
    QString terminal;   // for a terminal: a parameter's line names its element too ("… › TimeOut (TIME_OUT): …")
};

// A heading per part that changed and one line per change; one line saying so when
// nothing changed.
QList<DiffLine> describeConfigDiffLines(const ConfigDiff &diff);
// The lines for a terminal.
QStringList describeConfigDiff(const ConfigDiff &diff);
