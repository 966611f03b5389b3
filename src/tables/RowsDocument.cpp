/*
 * Streams the rows with QXmlStreamWriter and two-space indents: the root element, one empty row
 * element per entry with attributes in list order, then the version comment.
 */
#include "RowsDocument.h"

#include "XmlDocs.h"

#include <QXmlStreamWriter>

QByteArray rowsDocumentBytes(const QString &rootName, const QList<RowAttributes> &rows)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartElement(rootName);
    for (const RowAttributes &row : rows) {
        w.writeEmptyElement(QStringLiteral("row"));
        for (const auto &[name, value] : row)
            w.writeAttribute(name, value);
    }
    // The root is closed before the comment, so the comment stands after the root element at the
    // document's end.
    w.writeEndElement();
    w.writeComment(QLatin1String(kSwVersionComment));
    bytes.append('\n');
    // The formatter opens with a line break; the root stands first.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}
