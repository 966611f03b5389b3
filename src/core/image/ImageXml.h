#pragma once
// The loaders' own view of the three documents. Each is read in one pass of the same
// XML stream reader the DOM classes use, so the same documents are accepted and the
// same errors reported; only what the loaders read is kept, never a tree of the
// document. Only the image loaders include this.

#include "ParGenElements.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <vector>

// Whether a document could be read, and why not.
struct ImageDocumentState
{
    LoadStatus status = LoadStatus::Missing;
    QString error;   // "line L, column C: reason" (or the reason the file cannot be opened)
};

// False with a reason when `loaded` is a document that exists but cannot be read.
bool documentUsable(const ImageDocumentState &loaded, const QString &path, QString *error);

// ParGen.xml: the value elements directly under the root element.
struct ParameterValues : ImageDocumentState
{
    // The first child element of each name: Missing, a single piece of text (or
    // nothing, which reads as empty text), or Other (anything else).
    enum class Content : quint8 { Missing, Text, Other };
    std::array<Content, Par::kAllElementCount> content {};
    std::array<QString, Par::kAllElementCount> text;
    // The plain loaders read the root element only when it is General_Parameter; the
    // Wi-Fi loader reads the root element whatever its name (a declaration, comment or
    // instruction before it changes nothing).
    bool rootIsGeneralParameter = false;
};

// The attributes of a translate row the loaders read.
namespace Row {
enum Attribute { DataType, TcpAddDev, RtuAddDev, NPoint, TcpAddress, RtuAddress, AttributeCount };
}

// One child of var.xml's first node: an element row, or something else (text, a
// comment) where the loaders expect a row.
struct TableRow
{
    qint64 line = 0;
    qint64 column = 0;
    int value[Row::AttributeCount] {};
    quint8 parsed = 0;   // bit a: attribute a is present and a whole number
    bool element = false;

    bool read(Row::Attribute a, int *out) const
    {
        if (!(parsed & (1u << a)))
            return false;
        *out = value[a];
        return true;
    }
};

// var.xml: the first kMaxTranslateRows children of the document's first node.
struct TableRows : ImageDocumentState
{
    std::vector<TableRow> rows;
    int namedRows = 0;   // elements named "row" among all of the first node's children (what `list` counts)
};

// EnableFunctions.xml: bit n set for each maskable function n switched off.
struct FunctionSwitches : ImageDocumentState
{
    quint32 disabledMask = 0;
};

// One pass over each document, from its start: Ok with the values, or Malformed with
// the reader's line, column and reason (and nothing else).
void parseParameterValues(ParameterValues &d, const QByteArray &bytes);
void parseTableRows(TableRows &d, const QByteArray &bytes);
void parseFunctionSwitches(FunctionSwitches &d, const QByteArray &bytes);

// Any document: Ok when it is well-formed within the depth and attribute limits, else
// Unreadable or Malformed with the reason (for documents no reader takes apart).
void parseAnyDocument(ImageDocumentState &d, const QByteArray &bytes);

// Fuller views of the same documents, for who compares them (diff); the bytes have
// passed the read limits already, and the same reader walks them.
// ParGen.xml: each element directly under the root, the first of each name, in document
// order, with the text it holds (the text of elements inside it included).
struct ElementText
{
    QString name;
    QString text;
};
std::vector<ElementText> parseElementTexts(const QByteArray &bytes);
// var.xml: the named attributes of each element row, as written (absent: empty), at most
// kMaxTranslateRows rows.
std::vector<std::vector<QString>> parseRowAttributeTexts(const QByteArray &bytes, const QList<QLatin1StringView> &names);

// Each document from its file: only a regular file is read (a link at the name, a device
// or a FIFO is Unreadable with the reason), within kMaxDocumentBytes; an empty name or
// nothing there is Missing.
// `bytes` gets what was read (empty unless Ok or Malformed).
void readParameterValues(ParameterValues &d, const QString &path, QByteArray *bytes = nullptr);
void readTableRows(TableRows &d, const QString &path, QByteArray *bytes = nullptr);
void readFunctionSwitches(FunctionSwitches &d, const QString &path, QByteArray *bytes = nullptr);

// Reads the value elements of a parameter document by their ids in the parameter
// table; a value that cannot be read gives the loaders' fallback of the table.
class ParameterReader
{
public:
    // The plain loaders look for the element named General_Parameter at the top level.
    static ParameterReader generalParameter(const ParameterValues &values)
    {
        return ParameterReader(values, values.status == LoadStatus::Ok && values.rootIsGeneralParameter);
    }
    // The Wi-Fi loader takes the document element as the root, whatever its name.
    static ParameterReader root(const ParameterValues &values)
    {
        return ParameterReader(values, values.status == LoadStatus::Ok);
    }

    // Text of an element: empty when it has no content, false when it is missing or
    // holds anything but one piece of text.
    bool text(Par::Id id, QString *out) const
    {
        if (!m_present || m_values.content[id] != ParameterValues::Content::Text)
            return false;
        *out = m_values.text[id];
        return true;
    }
    QString textOr(Par::Id id) const
    {
        QString t;
        return text(id, &t) ? t : QString();
    }
    bool integer(Par::Id id, int *out) const
    {
        return m_present && m_values.content[id] == ParameterValues::Content::Text
            && parseWholeNumber(m_values.text[id], out);
    }
    int integerOr(Par::Id id) const
    {
        int v = 0;
        return integer(id, &v) ? v : Par::element(id).imageFallback;
    }
    // A flag counts as set only when its text is exactly "1".
    bool isOne(Par::Id id) const
    {
        return m_present && m_values.content[id] == ParameterValues::Content::Text
            && m_values.text[id] == QLatin1String("1");
    }
    // The four octets from `first` on, each with its fallback, first octet first.
    void address(Par::Id first, quint8 out[4]) const
    {
        for (int i = 0; i < 4; ++i)
            out[i] = quint8(integerOr(Par::Id(first + i)));
    }

private:
    ParameterReader(const ParameterValues &values, bool present)
        : m_values(values)
        , m_present(present)
    {
    }
    const ParameterValues &m_values;
    bool m_present;
};
