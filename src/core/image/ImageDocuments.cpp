#include "ImageDocuments.h"
#include "ImageXml.h"

#include "Configuration.h"

#include "ImageRecords.h"
#include "ReadLimits.h"
#include "StringTable.h"
#include "UComon.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <cstring>

namespace {

// The nodes the loaders can see, as one pass of the reader meets them. Text made only
// of white space is not a node (a CDATA section always is); the XML declaration is one.
enum class Node { Open, Close, Text, Other };

// Whether the reader decodes `bytes` alike whole and in pieces. It reports an encoding
// error where its decoder meets it (at the start when given the whole document, later
// when fed in pieces), so pieces are used only when no encoding error can occur: UTF-8
// throughout, no zero byte (which could read as UTF-16 or UTF-32), and no encoding named
// but UTF-8. Anything else goes whole, as it always did.
bool decodesAlikeInPieces(const QByteArray &bytes)
{
    if (bytes.contains('\0') || !QByteArrayView(bytes).isValidUtf8())
        return false;
    // Every "encoding" in any case: only one in a leading declaration naming UTF-8 passes.
    // The word is found by its last letter, which few documents hold often: the next "g"
    // and the next "G" are each one search of the bytes.
    static const char kWord[] = "encoding";
    const qsizetype wordSize = qsizetype(sizeof kWord - 1);
    const qsizetype declarationStart = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const bool declared = bytes.mid(declarationStart, 6) == "<?xml ";
    const qsizetype declarationEnd = declared ? bytes.indexOf("?>", declarationStart) : -1;
    const QByteArrayView all(bytes);
    qsizetype lower = all.indexOf('g', wordSize - 1);
    qsizetype upper = all.indexOf('G', wordSize - 1);
    while (lower >= 0 || upper >= 0) {
        const bool takeLower = upper < 0 || (lower >= 0 && lower < upper);
        const qsizetype last = takeLower ? lower : upper;
        if (takeLower)
            lower = all.indexOf('g', last + 1);
        else
            upper = all.indexOf('G', last + 1);
        const qsizetype i = last - (wordSize - 1);
        if (all.sliced(i, wordSize).compare(kWord, Qt::CaseInsensitive) != 0)
            continue;
        if (i > declarationEnd)
            return false;
        qsizetype p = i + wordSize;
        auto skipBlanks = [&] {
            while (p < declarationEnd && (bytes.at(p) == ' ' || bytes.at(p) == '\t' || bytes.at(p) == '\r' || bytes.at(p) == '\n'))
                ++p;
        };
        skipBlanks();
        if (p >= declarationEnd || bytes.at(p++) != '=')
            return false;
        skipBlanks();
        if (p >= declarationEnd || (bytes.at(p) != '"' && bytes.at(p) != '\''))
            return false;
        const char quote = bytes.at(p++);
        const qsizetype close = bytes.indexOf(quote, p);
        if (close < 0 || close > declarationEnd
            || QByteArrayView(bytes).sliced(p, close - p).compare("UTF-8", Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Calls visit(reader, node, depth) for each node, depth 0 being the top level (an
// element's Open and Close come at its own depth). Ok, or Malformed with the reader's
// line, column and reason.
template <typename Visit>
bool walkDocument(ImageDocumentState &d, const QByteArray &bytes, Visit &&visit)
{
    if (!xmlWithinLimits(bytes, &d.error)) {
        d.status = LoadStatus::Unreadable;
        return false;
    }
    // Given the whole document the reader keeps a decoded copy of all of it (twice the
    // bytes); from a device it decodes a piece at a time.
    QBuffer device;
    QXmlStreamReader r;
    if (decodesAlikeInPieces(bytes)) {
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        r.setDevice(&device);
    } else {
        r.addData(bytes);
    }
    r.setNamespaceProcessing(false);
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!r.documentVersion().isEmpty())
                visit(r, Node::Other, 0);
            break;
        case QXmlStreamReader::StartElement:
            visit(r, Node::Open, depth);
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            visit(r, Node::Close, depth);
            break;
        case QXmlStreamReader::Characters:
            if (r.isCDATA() || !r.isWhitespace())
                visit(r, Node::Text, depth);
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            visit(r, Node::Other, depth);
            break;
        default:
            break;
        }
    }
    if (r.hasError()) {
        d.status = LoadStatus::Malformed;
        d.error = Str(StringId::LineColumn).arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString());
        return false;
    }
    d.status = LoadStatus::Ok;
    return true;
}

// Opens the file for one of the parse functions below; a file that is not there is
// Missing, one that cannot be opened Unreadable.
template <typename State, typename Parse>
void loadDocument(const QString &path, State &d, Parse parse, QByteArray *kept = nullptr)
{
    QByteArray bytes;
    switch (readDocumentFile(path, kMaxDocumentBytes, &bytes, &d.error)) {
    case FileRead::Missing:
        d.status = LoadStatus::Missing;
        return;
    case FileRead::Refused:
        d.status = LoadStatus::Unreadable;
        return;
    case FileRead::Ok:
        break;
    }
    parse(d, bytes);
    if (kept)
        *kept = bytes;
}

bool isMaskFunction(int n)
{
    return (n >= 1 && n <= 7) || n == 15 || n == 16 || n == 17 || n == 23;
}

constexpr QLatin1StringView kTableAttributeNames[Row::AttributeCount] = {
    QLatin1StringView("DATA_TYPE"),   QLatin1StringView("TCP_ADD_DEV"), QLatin1StringView("RTU_ADD_DEV"),
    QLatin1StringView("N_POINT"),     QLatin1StringView("TCP_ADDRESS"), QLatin1StringView("RTU_ADDRESS"),
};
// tableAttributeIndex picks a name by its length.
static_assert(kTableAttributeNames[Row::DataType].size() == 9 && kTableAttributeNames[Row::NPoint].size() == 7
              && kTableAttributeNames[Row::TcpAddDev].size() == 11 && kTableAttributeNames[Row::RtuAddDev].size() == 11
              && kTableAttributeNames[Row::TcpAddress].size() == 11 && kTableAttributeNames[Row::RtuAddress].size() == 11);

} // namespace

void parseParameterValues(ParameterValues &d, const QByteArray &bytes)
{
    using Content = ParameterValues::Content;
    // The element whose content is being looked at (the first of its name), the
    // number of nodes in it so far, and its first node when that is text.
    int current = -1;
    int nodes = 0;
    bool firstIsText = false;
    QString firstText;
    const bool ok = walkDocument(d, bytes, [&](const QXmlStreamReader &r, Node node, int depth) {
        if (depth == 0 && node == Node::Open) {
            d.rootIsGeneralParameter = r.qualifiedName() == QLatin1StringView("General_Parameter");
        } else if (depth == 1 && node == Node::Open) {
            const int id = Par::idOf(r.qualifiedName().toString());
            if (id >= 0 && d.content[id] == Content::Missing) {
                current = id;
                nodes = 0;
                firstIsText = false;
            }
        } else if (depth == 1 && node == Node::Close && current >= 0) {
            if (nodes == 0) {
                d.content[current] = Content::Text;
            } else if (nodes == 1 && firstIsText) {
                d.content[current] = Content::Text;
                d.text[current] = firstText;
            } else {
                d.content[current] = Content::Other;
            }
            current = -1;
        } else if (depth == 2 && node != Node::Close && current >= 0) {
            if (nodes++ == 0 && node == Node::Text) {
                firstIsText = true;
                firstText = r.text().toString();
            }
        }
    });
    if (!ok) {
        d.content.fill(Content::Missing);
        d.text.fill(QString());
        d.rootIsGeneralParameter = false;
    }
}

namespace {

// The index of attribute `name` in kTableAttributeNames, or -1. Its length and a letter or two leave one
// name it can be, so each attribute of the 2000 rows is compared once.
int tableAttributeIndex(QStringView name)
{
    int candidate = -1;
    switch (name.size()) {
    case 9:   // DATA_TYPE
        candidate = Row::DataType;
        break;
    case 7:   // N_POINT
        candidate = Row::NPoint;
        break;
    case 11:  // TCP_ADD_DEV, RTU_ADD_DEV (a "D" at 8), TCP_ADDRESS, RTU_ADDRESS
        if (name.at(8) == u'D')
            candidate = name.at(0) == u'T' ? Row::TcpAddDev : Row::RtuAddDev;
        else
            candidate = name.at(0) == u'T' ? Row::TcpAddress : Row::RtuAddress;
        break;
    default:
        return -1;
    }
    // The length matched above; the letters are compared in line.
    const QLatin1StringView expected = kTableAttributeNames[candidate];
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) != QLatin1Char(expected.at(i)))
            return -1;
    }
    return candidate;
}

} // namespace

void parseTableRows(TableRows &d, const QByteArray &bytes)
{
    d.rows.clear();
    // A row is nearly always an element, and every element begins with "<": room for that
    // many rows (up to the most a table holds) is made once, not grown and copied row by row.
    size_t marks = 0;
    for (const char *p = bytes.constData(), *end = p + bytes.size();
         marks < size_t(kMaxTranslateRows) && (p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p))));
         ++p)
        ++marks;
    d.rows.reserve(marks);
    d.namedRows = 0;
    const bool ok = walkDocument(d, bytes, [&](const QXmlStreamReader &r, Node node, int depth) {
        if (depth != 1 || node == Node::Close)
            return;
        if (node == Node::Open && r.qualifiedName() == QLatin1StringView("row"))
            ++d.namedRows;
        if (d.rows.size() >= size_t(kMaxTranslateRows))
            return;
        TableRow &row = d.rows.emplace_back();
        row.line = r.lineNumber();
        row.column = r.columnNumber();
        row.element = node == Node::Open;
        if (!row.element)
            return;
        // A const copy: iterating the reader's list through a non-const one would detach it,
        // copying every attribute of every row.
        const QXmlStreamAttributes attributes = r.attributes();
        for (const QXmlStreamAttribute &a : attributes) {
            const int i = tableAttributeIndex(a.qualifiedName());
            if (i >= 0 && parseWholeNumber(a.value(), &row.value[i]))
                row.parsed |= quint8(1u << i);
        }
    });
    if (!ok) {
        d.rows.clear();
        d.namedRows = 0;
    }
    d.rows.shrink_to_fit();
}

void parseFunctionSwitches(FunctionSwitches &d, const QByteArray &bytes)
{
    d.disabledMask = 0;
    const bool ok = walkDocument(d, bytes, [&](const QXmlStreamReader &r, Node node, int depth) {
        if (depth != 1 || node != Node::Open)
            return;
        const QXmlStreamAttributes attributes = r.attributes();
        int fun = 0;
        if (!parseWholeNumber(attributes.value(QLatin1StringView("FunNum")), &fun))
            fun = 0;
        if (attributes.value(QLatin1StringView("Enabled")) == QLatin1String("N") && isMaskFunction(fun))
            d.disabledMask |= 1u << fun;
    });
    if (!ok)
        d.disabledMask = 0;
}

bool documentUsable(const ImageDocumentState &loaded, const QString &path, QString *error)
{
    if (loaded.status == LoadStatus::Ok || loaded.status == LoadStatus::Missing)
        return true;
    if (error)
        *error = Str(StringId::CannotRead).arg(QDir::toNativeSeparators(path), loaded.error);
    return false;
}

void readParameterValues(ParameterValues &d, const QString &path, QByteArray *bytes)
{
    loadDocument(path, d, parseParameterValues, bytes);
}

void readTableRows(TableRows &d, const QString &path, QByteArray *bytes)
{
    loadDocument(path, d, parseTableRows, bytes);
}

void readFunctionSwitches(FunctionSwitches &d, const QString &path, QByteArray *bytes)
{
    loadDocument(path, d, parseFunctionSwitches, bytes);
}

void parseAnyDocument(ImageDocumentState &d, const QByteArray &bytes)
{
    walkDocument(d, bytes, [](const QXmlStreamReader &, Node, int) {});
}

std::vector<ElementText> parseElementTexts(const QByteArray &bytes)
{
    std::vector<ElementText> out;
    QSet<QString> seen;
    ImageDocumentState state;
    QString name;
    QString text;
    const bool ok = walkDocument(state, bytes, [&](const QXmlStreamReader &r, Node node, int depth) {
        if (depth == 1 && node == Node::Open) {
            name = r.qualifiedName().toString();
            text.clear();
        } else if (depth == 1 && node == Node::Close) {
            if (!seen.contains(name)) {
                seen.insert(name);
                out.push_back({name, text});
            }
        } else if (depth >= 2 && node == Node::Text) {
            text += r.text();
        }
    });
    if (!ok)
        out.clear();
    return out;
}

std::vector<std::vector<QString>> parseRowAttributeTexts(const QByteArray &bytes, const QList<QLatin1StringView> &names)
{
    std::vector<std::vector<QString>> out;
    ImageDocumentState state;
    const bool ok = walkDocument(state, bytes, [&](const QXmlStreamReader &r, Node node, int depth) {
        if (depth != 1 || node != Node::Open || out.size() >= size_t(kMaxTranslateRows))
            return;
        const QXmlStreamAttributes attributes = r.attributes();
        std::vector<QString> &row = out.emplace_back();
        row.reserve(size_t(names.size()));
        for (const QLatin1StringView n : names)
            row.push_back(attributes.value(n).toString());
    });
    if (!ok)
        out.clear();
    return out;
}

ImageDocuments::ImageDocuments(const QString &configFolder)
    : ImageDocuments(Configuration::load(configFolder))
{
}

ImageDocuments::ImageDocuments(const QString &parGenFile, const QString &varFile, const QString &enableFunctionsFile)
    : ImageDocuments(Configuration::loadFiles(parGenFile, varFile, enableFunctionsFile))
{
}

ImageDocuments::ImageDocuments(const Configuration &configuration)
    : ParGenFile(configuration.parGenFile())
    , VarFile(configuration.varFile())
    , EnableFunctionsFile(configuration.enableFunctionsFile())
    , m_configuration(configuration)
{
}

ImageDocuments::~ImageDocuments() = default;

const ParameterValues &ImageDocuments::parameters()
{
    return m_configuration.parameterValues();
}

const TableRows &ImageDocuments::table()
{
    return m_configuration.tableRows();
}

const FunctionSwitches &ImageDocuments::functions()
{
    return m_configuration.functionSwitches();
}
