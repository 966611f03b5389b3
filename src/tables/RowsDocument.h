#pragma once
// Writer of the two row documents of a configuration: a root, one empty `row`
// element per entry with its attributes in a fixed order, the version comment after
// the root. The DOM keeps attributes unordered, so these documents are streamed.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using RowAttributes = QList<QPair<QString, QString>>;

// UTF-8, no XML declaration.
QByteArray rowsDocumentBytes(const QString &rootName, const QList<RowAttributes> &rows);
