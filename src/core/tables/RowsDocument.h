#pragma once
// Writer of the two row documents of a configuration: a root, one empty `row`
// element per entry with its attributes in a fixed order, the version comment after
// the root. The DOM keeps attributes unordered, so these documents are written
// here, in one pass.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

class RowsDocumentWriter
{
public:
    RowsDocumentWriter(QLatin1StringView rootName, int rowsHint);

    void beginRow();
    void attribute(QLatin1StringView name, QStringView value);
    void endRow();

    // The whole document, UTF-8, without XML declaration.
    QByteArray finish();

private:
    QLatin1StringView m_root;
    QString m_out;
    int m_rows = 0;
};

// Saves a row document through the atomic save, but only when the readers will take it back: a
// document past their size limit would leave the configuration with a table nothing can open, so it
// is refused before anything is written (false, the reason, the old file untouched).
bool saveRowsDocument(const QString &path, const QByteArray &bytes, QString *error);
