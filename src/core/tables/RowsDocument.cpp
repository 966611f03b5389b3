/*
 * Builds a row document as text in one pass. The constructor opens the root tag; beginRow,
 * attribute and endRow add each row element; finish closes the root and appends the version
 * comment. Each row needs beginRow, its attributes, then endRow, and finish comes once at the end.
 */
#include "RowsDocument.h"

#include "ReadLimits.h"
#include "StringTable.h"
#include "XmlDocs.h"

namespace {

// Attribute text as XML: markup characters and the blanks that attribute reading
// would turn into spaces are escaped; control characters that XML 1.0 cannot carry
// are left out, so the document always reads back.
void appendAttributeValue(QString &out, QStringView value)
{
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\t': out += QLatin1String("&#9;"); break;
        case u'\n': out += QLatin1String("&#10;"); break;
        case u'\r': out += QLatin1String("&#13;"); break;
        default:
            // Other characters below 0x20, and the noncharacters U+FFFE and U+FFFF, are dropped.
            if (ch.unicode() >= 0x20 && ch.unicode() != 0xFFFE && ch.unicode() != 0xFFFF)
                out += ch;
            break;
        }
    }
}

} // namespace

RowsDocumentWriter::RowsDocumentWriter(QLatin1StringView rootName, int rowsHint)
    : m_root(rootName)
{
    // This is only a size guess: about 160 characters per row, plus the root.
    m_out.reserve(64 + rowsHint * 160);
    m_out += u'<';
    m_out += m_root;
}

void RowsDocumentWriter::beginRow()
{
    // The root's start tag stays open until the first row, which closes it with >. With no rows,
    // finish() closes it as an empty element instead.
    m_out += (m_rows++ == 0) ? QLatin1String(">\n  <row") : QLatin1String("  <row");
}

void RowsDocumentWriter::attribute(QLatin1StringView name, QStringView value)
{
    m_out += u' ';
    // Names are written unescaped; only values pass through appendAttributeValue.
    m_out += name;
    m_out += QLatin1String("=\"");
    appendAttributeValue(m_out, value);
    m_out += u'"';
}

void RowsDocumentWriter::endRow()
{
    m_out += QLatin1String("/>\n");
}

QByteArray RowsDocumentWriter::finish()
{
    if (m_rows == 0) {
        // With no rows the root ends as an empty element, for example <EnabledFunctions/>.
        m_out += QLatin1String("/>\n");
    } else {
        m_out += QLatin1String("</");
        m_out += m_root;
        m_out += QLatin1String(">\n");
    }
    m_out += QLatin1String("<!--");
    m_out += QLatin1String(kSwVersionComment);
    m_out += QLatin1String("-->\n");
    return m_out.toUtf8();
}

bool saveRowsDocument(const QString &path, const QByteArray &bytes, QString *error)
{
    // The limit is checked on the encoded bytes, before anything is written.
    if (bytes.size() > kMaxDocumentBytes) {
        if (error)
            *error = Str(StringId::TableWouldTakeBytes).arg(bytes.size()).arg(kMaxDocumentBytes);
        return false;
    }
    return saveFileAtomically(path, bytes, error);
}
