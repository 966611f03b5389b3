#pragma once
// The loaders' own view of a document: a light tree built in one pass of the same
// XML reader the DOM classes use, so the same documents are accepted and the same
// errors reported, at a fraction of the cost. Only the image loaders include this.

#include "ImageDocuments.h"
#include "ParGenElements.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QXmlStreamAttributes>
#include <array>
#include <vector>

// A node as the loaders see it: each element's children in order (comments and
// processing instructions included), attributes, and text.
struct ImageXmlNode
{
    enum Kind : quint8 { Element, Text, Other };
    Kind kind = Other;
    QString name;
    QString text;
    QXmlStreamAttributes attributes;
    std::vector<int> children;
    qint64 line = 0;
    qint64 column = 0;
};

struct ImageXmlDocument
{
    LoadStatus status = LoadStatus::Missing;
    QString error;                    // "line L, column C: reason" (or the reason the file cannot be opened)
    std::vector<ImageXmlNode> nodes;  // nodes[0] is the document
};

// Parses `bytes` into `d`; a document that is not well-formed leaves no nodes.
void parseImageXml(ImageXmlDocument &d, const QByteArray &bytes);
// Loads the file at `path` into `d`: Missing, Unreadable, Malformed or Ok.
void loadImageXml(ImageXmlDocument &d, const QString &path);

// False with a reason when `loaded` is a document that exists but cannot be read.
bool documentUsable(const ImageXmlDocument &loaded, const QString &path, QString *error);

// What a null node (index -1) reads as: no name, no children.
inline const ImageXmlNode kNoImageXmlNode;

// Navigation over a parsed document.
struct XmlView
{
    const ImageXmlDocument &doc;

    const ImageXmlNode &node(int i) const { return i < 0 ? kNoImageXmlNode : doc.nodes[i]; }
    const std::vector<int> &children(int i) const { return node(i).children; }
    // The document's first top-level node, whatever it is.
    int firstTopLevel() const { return doc.nodes.empty() || doc.nodes[0].children.empty() ? -1 : doc.nodes[0].children[0]; }
    int childElement(int parent, QLatin1StringView name) const
    {
        for (int c : children(parent)) {
            const ImageXmlNode &n = doc.nodes[c];
            if (n.kind == ImageXmlNode::Element && n.name == name)
                return c;
        }
        return -1;
    }
    QStringView attribute(int element, QLatin1StringView name) const
    {
        const ImageXmlNode &n = node(element);
        return n.kind == ImageXmlNode::Element ? n.attributes.value(name) : QStringView();
    }
};

// Reads the value elements of a parameter document under `root`, by their ids in the
// parameter table; a value that cannot be read gives the loaders' fallback of the table.
class ParameterReader
{
public:
    ParameterReader(const ImageXmlDocument &doc, int root);

    // The plain loaders look for the element named General_Parameter at the top level.
    static ParameterReader generalParameter(const ImageXmlDocument &doc);
    // The Wi-Fi loader takes whatever node comes first as the root.
    static ParameterReader firstNode(const ImageXmlDocument &doc);

    // Text of an element: empty when it has no content, false when it is missing or
    // holds anything but one piece of text.
    bool text(Par::Id id, QString *out) const
    {
        const int e = m_found[id];
        if (e < 0)
            return false;
        const std::vector<int> &c = m_view.children(e);
        if (c.empty()) {
            out->clear();
            return true;
        }
        if (c.size() != 1 || m_view.node(c[0]).kind != ImageXmlNode::Text)
            return false;
        *out = m_view.node(c[0]).text;
        return true;
    }
    QString textOr(Par::Id id) const
    {
        QString t;
        return text(id, &t) ? t : QString();
    }
    bool integer(Par::Id id, int *out) const
    {
        QString t;
        return text(id, &t) && parseWholeNumber(t, out);
    }
    int integerOr(Par::Id id) const
    {
        int v = 0;
        return integer(id, &v) ? v : Par::element(id).imageFallback;
    }
    // A flag counts as set only when its text is exactly "1".
    bool isOne(Par::Id id) const
    {
        QString t;
        return text(id, &t) && t == QLatin1String("1");
    }
    // The four octets from `first` on, each with its fallback, first octet first.
    void address(Par::Id first, quint8 out[4]) const
    {
        for (int i = 0; i < 4; ++i)
            out[i] = quint8(integerOr(Par::Id(first + i)));
    }

private:
    XmlView m_view;
    std::array<int, Par::kAllElementCount> m_found;   // the first child element of each name, or -1
};
