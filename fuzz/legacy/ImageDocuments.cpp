/*
 * Reads XML bytes in one pass into a flat vector of nodes, with node 0 as the document and each
 * node listing its children by index. Files are loaded into that form with a status, and
 * ImageDocuments parses each of its three files only on first request. ParameterReader then
 * indexes, per root, the first child element of each parameter name, so loaders look values up by
 * id after documentUsable has accepted the document.
 */
#include "ImageXml.h"

#include "UComon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

void parseImageXml(ImageXmlDocument &d, const QByteArray &bytes)
{
    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);
    d.nodes.clear();
    d.nodes.emplace_back();
    std::vector<int> open {0};
    // Uses indices, not references, because emplace_back may move the nodes; each new node becomes
    // the last child of the innermost open element.
    auto add = [&](ImageXmlNode::Kind kind) {
        const int index = int(d.nodes.size());
        d.nodes.emplace_back();
        d.nodes[index].kind = kind;
        d.nodes[index].line = r.lineNumber();
        d.nodes[index].column = r.columnNumber();
        d.nodes[open.back()].children.push_back(index);
        return index;
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
        // A non-empty version means the input began with an XML declaration; without one no node
        // is added here.
        case QXmlStreamReader::StartDocument:
            if (!r.documentVersion().isEmpty())
                add(ImageXmlNode::Other);   // the XML declaration is a node of its own
            break;
        case QXmlStreamReader::StartElement: {
            const int i = add(ImageXmlNode::Element);
            d.nodes[i].name = r.qualifiedName().toString();
            d.nodes[i].attributes = r.attributes();
            open.push_back(i);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text made only of white space is not a node (a CDATA section always is).
            if (r.isCDATA() || !r.isWhitespace())
                d.nodes[add(ImageXmlNode::Text)].text = r.text().toString();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            add(ImageXmlNode::Other);
            break;
        default:
            break;
        }
    }
    // The partial tree is dropped so loaders never see half a document, and the message carries
    // the reader's position.
    if (r.hasError()) {
        d.status = LoadStatus::Malformed;
        d.error = QStringLiteral("line %1, column %2: %3").arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString());
        d.nodes.clear();
        return;
    }
    d.status = LoadStatus::Ok;
}

// An empty path, an absent file and a directory all count as Missing; only a file that exists but
// will not open is Unreadable.
void loadImageXml(ImageXmlDocument &d, const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        d.status = LoadStatus::Missing;
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        d.status = LoadStatus::Unreadable;
        d.error = f.errorString();
        return;
    }
    parseImageXml(d, f.readAll());
}

bool documentUsable(const ImageXmlDocument &loaded, const QString &path, QString *error)
{
    // Missing is accepted and callers then keep their defaults; Unreadable and Malformed fail.
    if (loaded.status == LoadStatus::Ok || loaded.status == LoadStatus::Missing)
        return true;
    if (error)
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), loaded.error);
    return false;
}

ParameterReader::ParameterReader(const ImageXmlDocument &doc, int root)
    : m_view {doc}
{
    // One walk over the root's children: the first element of each name counts.
    m_found.fill(-1);
    // A repeated name keeps its first element and unknown names (negative id) are skipped; a root
    // of -1 has no children, leaving every entry at -1.
    for (int c : m_view.children(root)) {
        const ImageXmlNode &n = doc.nodes[c];
        if (n.kind != ImageXmlNode::Element)
            continue;
        const int id = Par::idOf(n.name);
        if (id >= 0 && m_found[id] < 0)
            m_found[id] = c;
    }
}

ParameterReader ParameterReader::generalParameter(const ImageXmlDocument &doc)
{
    const XmlView v {doc};
    // A malformed document has no nodes, so the parent is -1 and every value reads as missing.
    return ParameterReader(doc, v.childElement(doc.nodes.empty() ? -1 : 0, QLatin1StringView("General_Parameter")));
}

ParameterReader ParameterReader::firstNode(const ImageXmlDocument &doc)
{
    // When the document opens with an XML declaration or comment, that node is the root and has no
    // children, so no value is found.
    return ParameterReader(doc, XmlView {doc}.firstTopLevel());
}

ImageDocuments::ImageDocuments(const QString &configFolder)
    : ImageDocuments(joinPath(configFolder, QStringLiteral("ParGen.xml")), joinPath(configFolder, QStringLiteral("var.xml")),
                     joinPath(configFolder, QStringLiteral("EnableFunctions.xml")))
{
}

ImageDocuments::ImageDocuments(const QString &parGenFile, const QString &varFile, const QString &enableFunctionsFile)
    : ParGenFile(parGenFile)
    , VarFile(varFile)
    , EnableFunctionsFile(enableFunctionsFile)
{
}

ImageDocuments::~ImageDocuments() = default;

const ImageXmlDocument &ImageDocuments::load(const QString &path)
{
    // Any path other than ParGenFile and VarFile shares the EnableFunctions slot; the returned
    // reference lives as long as this object.
    std::unique_ptr<ImageXmlDocument> *slot = &m_enableFunctions;
    if (path == ParGenFile)
        slot = &m_parGen;
    else if (path == VarFile)
        slot = &m_var;
    if (!*slot) {
        *slot = std::make_unique<ImageXmlDocument>();
        loadImageXml(**slot, path);
    }
    return **slot;
}
