#pragma once
// What a configuration's checks let through but is almost always a mistake, in its parameter
// document and its translate table: the one list that `quiltor-cli lint` prints, the send asks
// about before it starts and the editors show on OK.

#include "Result.h"

#include <QList>
#include <QString>

struct ConfigurationFinding
{
    QString document;   // "ParGen.xml" or "var.xml"
    QString kind;       // a short name for scripts ("mask-not-contiguous", ...)
    QString message;    // in the user's language
    QString element;    // parameter findings: the element's name
    int row = 0;        // table findings: the row, and the row it clashes with
    int otherRow = 0;
};

// The findings of the documents in `configFolder`, parameters first, each in document order.
// Fails naming the first document that cannot be read.
Result<QList<ConfigurationFinding>> lintConfiguration(const QString &configFolder);

// One finding a line, "document: message", at most `shown` of them and then how many more.
QString findingLines(const QList<ConfigurationFinding> &findings, int shown = 20);
// The same for findings already worded (an editor's own list).
QString findingLines(const QStringList &messages, int shown = 20);
