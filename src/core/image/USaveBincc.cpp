/*
 * Builds a device's binary configuration images from three XML documents in a configuration
 * folder, then writes them out as bank files. ImageDocuments reads each document at most once into
 * a flat node list (parseImageXml). The loaders walk that list with XmlView and ParameterReader
 * and fill byte records at fixed offsets, using a fallback for each value that is missing or not a
 * whole number. buildConfigurationImages fills the bank A image first, then reads Device_Select
 * and runs either the plain build (bank K, bank 1, bank 2 and the ESP32 pair) or the Wi-Fi build
 * (bank 1 and bank 2). writeBankFiles later publishes the file set for the images' variant while
 * holding the configuration's lock.
 */
#include "USaveBincc.h"

#include "BankSet.h"
#include "UComon.h"
#include "WholeNumber.h"
#include "ReadLimits.h"
#include "WorkspaceLock.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <vector>

// A document as the loaders see it: the top-level nodes, each element's children in
// order (comments and processing instructions included), attributes, and text.
// Built in one pass of the same XML reader the DOM classes use, so the same documents
// are accepted and the same errors reported, at a fraction of the cost.
struct ImageXmlNode
{
    enum Kind : quint8 { Element, Text, Other };
    // nodes[0], the document itself, keeps the default Other and only ever serves as a parent.
    Kind kind = Other;
    QString name;
    QString text;
    QXmlStreamAttributes attributes;
    // Indices into ImageXmlDocument::nodes, in document order.
    std::vector<int> children;
    // The reader's position just after the node's token was read, used in error messages about
    // rows.
    qint64 line = 0;
    qint64 column = 0;
};

// The parse result of one document: status and error as the loaders report them, and the flat node
// list, which stays empty unless the status is Ok.
struct ImageXmlDocument
{
    LoadStatus status = LoadStatus::Missing;
    QString error;                    // "line L, column C: reason" (or the reason the file cannot be opened)
    std::vector<ImageXmlNode> nodes;  // nodes[0] is the document
};

namespace {

// A shared empty node that stands for index -1, so lookups on a missing node find no children and
// no attributes.
const ImageXmlNode kNoNode;

// Flattens the document into d.nodes. Each node is appended when its token is read and becomes a
// child of the innermost open element, so the nodes keep document order. On a reader error the
// nodes are dropped and only status and error remain.
void parseImageXml(ImageXmlDocument &d, const QByteArray &bytes)
{
    d.nodes.clear();
    // The limits check runs before the reader; when it fails, the status is Unreadable and d.error
    // holds the reason the check set.
    if (!xmlWithinLimits(bytes, &d.error)) {
        d.status = LoadStatus::Unreadable;
        return;
    }
    QXmlStreamReader r(bytes);
    // With namespace processing off, names are compared as written, prefix included.
    r.setNamespaceProcessing(false);
    d.nodes.clear();
    d.nodes.emplace_back();
    // A stack of open element indices; it starts with the document node so that top-level nodes
    // become its children.
    std::vector<int> open {0};
    // The lambda keeps an index rather than a reference because emplace_back may reallocate nodes;
    // d.nodes[index] is looked up again after the append.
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
        // An unresolved entity reference becomes a node of its own, so an element holding one no
        // longer has a single text child and ParameterReader::text rejects it.
        case QXmlStreamReader::EntityReference:
            add(ImageXmlNode::Other);
            break;
        default:
            break;
        }
    }
    // Nodes built before the error are cleared so that no loader walks a partial tree.
    if (r.hasError()) {
        d.status = LoadStatus::Malformed;
        d.error = QStringLiteral("line %1, column %2: %3").arg(r.lineNumber()).arg(r.columnNumber()).arg(r.errorString());
        d.nodes.clear();
        return;
    }
    d.status = LoadStatus::Ok;
}

// Reads the file within kMaxDocumentBytes. Missing and Refused stop here with no nodes, and the
// read's reason stays in d.error; only Ok goes on to be parsed.
void loadImageXml(ImageXmlDocument &d, const QString &path)
{
    QByteArray bytes;
    switch (readRegularFile(path, kMaxDocumentBytes, &bytes, &d.error)) {
    case FileRead::Missing:
        d.status = LoadStatus::Missing;
        return;
    case FileRead::Refused:
        d.status = LoadStatus::Unreadable;
        return;
    case FileRead::Ok:
        break;
    }
    parseImageXml(d, bytes);
}

// Navigation over a parsed document; a null node (index -1) has no children.
struct XmlView
{
    const ImageXmlDocument &doc;

    // Index -1 maps to kNoNode, so a missing root or element gives no children instead of an
    // out-of-range access.
    const ImageXmlNode &node(int i) const { return i < 0 ? kNoNode : doc.nodes[i]; }
    const std::vector<int> &children(int i) const { return node(i).children; }
    // The root: the document element, whatever comes before it.
    int root() const
    {
        if (doc.nodes.empty())
            return -1;
        for (int c : doc.nodes[0].children) {
            if (doc.nodes[c].kind == ImageXmlNode::Element)
                return c;
        }
        return -1;
    }
    // Returns the first direct child element with exactly this name; later ones with the same name
    // are never seen. Returns -1 when there is none or when parent is -1.
    int childElement(int parent, QLatin1StringView name) const
    {
        for (int c : children(parent)) {
            const ImageXmlNode &n = doc.nodes[c];
            if (n.kind == ImageXmlNode::Element && n.name == name)
                return c;
        }
        return -1;
    }
    // Gives an empty view for text, comments and the null node, so a row that is not an element
    // reads as having no attributes.
    QStringView attribute(int element, QLatin1StringView name) const
    {
        const ImageXmlNode &n = node(element);
        return n.kind == ImageXmlNode::Element ? n.attributes.value(name) : QStringView();
    }
};

} // namespace

// The one image set the program builds into; the references below give each of its parts a name of
// its own.
ConfigurationImages ProgramImages;
BankAImageBytes &BankAImage = ProgramImages.BankAImage;
Bank1RecordBytes &Bank1Record = ProgramImages.Bank1Record;
BankKRecordBytes &BankKRecord = ProgramImages.BankKRecord;
EntryTableArray &EntryTable = ProgramImages.EntryTable;
WiFiEntryTableArray &WiFiEntryTable = ProgramImages.WiFiEntryTable;

namespace {

// Offsets of the device records.
namespace K {
// Byte offsets in the bank K record. Several equal B1's (Ip 0x028, Fixed2007 0x034, Port1 0x036,
// FixedFADF 0x068, Delay 0x024), which lets FillRecordsFromParameters write both records with one
// K offset.
constexpr int Fixed250000 = 0x000, Speed = 0x00C, DataBits = 0x010, Parity = 0x012, StopBits = 0x014,
              Zero1 = 0x018, Zero2 = 0x01C, TimeOut = 0x020, Delay = 0x024, Ip = 0x028, Mask = 0x02C,
              Gateway = 0x030, Fixed2007 = 0x034, Port1 = 0x036, Port2 = 0x038, OptionFlags = 0x03A,
              Speed2 = 0x03C, DataBits2 = 0x040, Parity2 = 0x042, StopBits2 = 0x044, SerialFlags = 0x061,
              FixedFADF = 0x068, Rows = 0x234, TableAddress = 0x238, DisabledFunctions = 0x294,
              TimeBetweenByte = 0x298, Tail = 0x29C;
}
namespace B1 {
// Byte offsets in the bank 1 record. SpeedSlots holds 4-byte entries (slot n at SpeedSlots + 4n);
// ParitySlots, StopSlots and DataBitSlots hold one byte per slot.
constexpr int Fixed125000a = 0x000, Fixed125000b = 0x004, Speed = 0x00C, DataBits = 0x010, Zero1 = 0x018,
              Zero2 = 0x01C, TimeOut = 0x020, Delay = 0x024, Ip = 0x028, Mask = 0x02C, Gateway = 0x030,
              Fixed2007 = 0x034, Port1 = 0x036, Port2 = 0x038, OptionFlags = 0x061, FixedFADF = 0x068,
              SpeedSlots = 0x190, ParitySlots = 0x1A8, StopSlots = 0x1AE, DataBitSlots = 0x1B4, SSID = 0x47C,
              PWD = 0x49C, DhcpFlags = 0x4E8, EnDhcp = 0x4EA, SecureType = 0x4EB, DhcpFirst = 0x4EC,
              DhcpMask = 0x4F0, LeaseTime = 0x4F4, MaxClient = 0x4F8, WiFiType = 0x4F9, Channel = 0x4FA,
              AutoChannel = 0x4FB, WiFiIp = 0x4FC, WiFiMask = 0x500, WiFiGateway = 0x504, DeviceName = 0x514,
              SecondaryDns = 0x53C, PrimaryDns = 0x58C, SerialFlags = 0x5F0, Rows = 0x704, TableAddress = 0x708,
              DisabledFunctions = 0x734, TimeBetweenByte = 0x738, Checksum = 0x7FC;
}
namespace A {
// Decimal offsets of the parameter block in the bank A image. Ip, Mask and Gateway are contiguous,
// so LoadBankAImage can write all twelve octets from Ip onward.
constexpr int Ip = 15000, Mask = 15004, Gateway = 15008, Port = 15012, SnmpPublic = 15014, SnmpPrivate = 15028,
              Baud = 15042, Parity = 15043, TimeOut = 15044, Offset = 15046, Mode = 15048, Rows = 15049,
              SelSer = 15051, StopBit = 15055, UdpPort = 15056, EnableAA55 = 15057, CancelAA55 = 15058,
              EnGateway = 15059, FastBoot = 15060, StopBitRS485 = 15061, NoFrameRtuTimeout = 15062,
              EnableDelay = 15063, Delay = 15064;
}

const char *const kDocGeneralParameter = "General_Parameter";

// Reads the value elements of a parameter document under `root`.
class ParameterReader
{
public:
    // root is a node index. With -1 every text or integer read fails, textOr gives empty text,
    // integerOr gives its fallback and isOne is false.
    ParameterReader(const ImageXmlDocument &doc, int root)
        : m_view {doc}
        , m_root(root)
    {
    }

    // Text of an element: empty when it has no content, false when it is missing or
    // holds anything but one piece of text.
    bool text(const char *name, QString *out) const
    {
        const int e = m_view.childElement(m_root, QLatin1StringView(name));
        if (e < 0)
            return false;
        const std::vector<int> &c = m_view.children(e);
        // An element with no children, or with only white space (which makes no node), reads as
        // empty text.
        if (c.empty()) {
            out->clear();
            return true;
        }
        // Several children (text split by a comment, a nested element) or one child that is not
        // text counts as unreadable.
        if (c.size() != 1 || m_view.node(c[0]).kind != ImageXmlNode::Text)
            return false;
        *out = m_view.node(c[0]).text;
        return true;
    }
    QString textOr(const char *name) const
    {
        QString t;
        return text(name, &t) ? t : QString();
    }
    bool integer(const char *name, int *out) const
    {
        QString t;
        return text(name, &t) && parseWholeNumber(t, out);
    }
    // For example, TCP_PORT missing or holding "abc" with fallback 502 gives 502.
    int integerOr(const char *name, int fallback) const
    {
        int v = fallback;
        return integer(name, &v) ? v : fallback;
    }
    // A flag counts as set only when its text is exactly "1".
    bool isOne(const char *name) const
    {
        QString t;
        return text(name, &t) && t == QLatin1String("1");
    }
    // Four octets with their fallbacks, first octet first.
    void address(const char *prefix, const std::array<int, 4> &fallback, quint8 out[4]) const
    {
        // Element names are the prefix plus '1' to '4', so "TCP_IP" reads TCP_IP1 to TCP_IP4. Each
        // octet falls back on its own, and the quint8 cast keeps the low eight bits (300 becomes
        // 44).
        for (int i = 0; i < 4; ++i) {
            const QByteArray name = QByteArray(prefix) + char('1' + i);
            out[i] = quint8(integerOr(name.constData(), fallback[i]));
        }
    }

private:
    XmlView m_view;
    int m_root;
};

// The plain loaders look for the element named General_Parameter at the top level.
ParameterReader generalParameterReader(const ImageXmlDocument &doc)
{
    const XmlView v {doc};
    // Searches only the document node's own children, so General_Parameter is found only when it
    // is the document element. Any other root name leaves the reader on -1, and every value takes
    // its fallback.
    return ParameterReader(doc, v.childElement(doc.nodes.empty() ? -1 : 0, QLatin1StringView(kDocGeneralParameter)));
}

// The Wi-Fi loader takes the document element as the root, whatever its name.
ParameterReader rootReader(const ImageXmlDocument &doc)
{
    // Gives -1 only when the document holds no element at all, as after Missing or Malformed.
    return ParameterReader(doc, XmlView {doc}.root());
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// False with a reason when `loaded` is a document that exists but cannot be read.
bool documentUsable(const ImageXmlDocument &loaded, const QString &path, QString *error)
{
    // Missing counts as usable, and each caller then keeps its defaults. Unreadable and Malformed
    // fail with "Cannot read" plus the native path and the stored reason; error may be null.
    if (loaded.status == LoadStatus::Ok || loaded.status == LoadStatus::Missing)
        return true;
    if (error)
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(nativePath(path), loaded.error);
    return false;
}

// Writes the four octets at `at` to `at`+3, first octet at the lowest offset.
template <int N>
void putAddress(ImageBytes<N> &r, int at, const quint8 a[4])
{
    for (int i = 0; i < 4; ++i)
        r.put8(at + i, a[i]);
}

// Only functions 1 to 7, 15, 16, 17 and 23 can be switched off; each number is a bit position that
// fits in a 32-bit mask.
bool isMaskFunction(int n)
{
    return (n >= 1 && n <= 7) || n == 15 || n == 16 || n == 17 || n == 23;
}

struct EntryAttribute
{
    const char *name;
    int fallback;
};
// The translate entry's attributes with their fallbacks.
constexpr EntryAttribute kEntryAttributes[6] = {
    {"DATA_TYPE", 3}, {"TCP_ADD_DEV", 0}, {"RTU_ADD_DEV", 1}, {"N_POINT", 1}, {"TCP_ADDRESS", 0}, {"RTU_ADDRESS", 0},
};

// Each attribute is set to its fallback, then passed with its text to parseWholeNumber. The
// narrowing keeps the low bits: N_POINT 300 becomes 44, and TCP_ADDRESS 70000 becomes 4464.
void fillEntry(TranslateEntry &e, const ImageXmlNode &row)
{
    int v[6];
    for (int a = 0; a < 6; ++a) {
        v[a] = kEntryAttributes[a].fallback;
        parseWholeNumber(row.attributes.value(QLatin1StringView(kEntryAttributes[a].name)), &v[a]);
    }
    e.DATA_TYPE = quint8(v[0]);
    e.TCP_ADD_DEV = quint8(v[1]);
    e.RTU_ADD_DEV = quint8(v[2]);
    e.N_POINT = quint8(v[3]);
    e.TCP_ADDRESS = quint16(v[4]);
    e.RTU_ADDRESS = quint16(v[5]);
}

// Fills the entries of a translate table from var.xml. A child of the root that is
// not an element either stays zero (`strictRows` false) or fails the load.
template <size_t N>
bool loadTable(std::array<TranslateEntry, N> &table, ImageDocuments &docs, bool strictRows, int *rows,
               QString *error)
{
    *rows = 0;
    // Every caller of docs.load gets the same cached document, so var.xml is read from disk once
    // per ImageDocuments.
    const ImageXmlDocument &loaded = docs.load(docs.VarFile);
    if (!documentUsable(loaded, docs.VarFile, error))
        return false;
    // Without var.xml the table keeps what the caller put in it, and rows stays 0.
    if (loaded.status == LoadStatus::Missing)
        return true;
    const XmlView view {loaded};
    const std::vector<int> &children = view.children(view.root());
    // Only the first kMaxTranslateRows children count. The table needs at least that many entries,
    // because table[i] is written for each i below n.
    const int n = qMin(int(children.size()), kMaxTranslateRows);
    for (int i = 0; i < n; ++i) {
        const ImageXmlNode &child = view.node(children[i]);
        if (child.kind != ImageXmlNode::Element) {
            // A skipped child leaves its entry unchanged but still counts toward *rows, because
            // *rows is n and not the number of elements.
            if (!strictRows)
                continue;
            // Entries are numbered from 1, so the third child is reported as entry 3.
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": line %2, column %3: entry %4 of the table is not an element")
                             .arg(nativePath(docs.VarFile))
                             .arg(child.line)
                             .arg(child.column)
                             .arg(i + 1);
            return false;
        }
        fillEntry(table[i], child);
    }
    *rows = n;
    return true;
}

// Appends all N entries, not just the rows read, at 8 bytes each: four single bytes, then
// TCP_ADDRESS and RTU_ADDRESS, each low byte first (0x1234 gives 0x34, 0x12). The buffer is first
// cut or grown to `length`, and the new length is returned.
template <size_t N>
int appendTable(const std::array<TranslateEntry, N> &table, QByteArray &buffer, int length)
{
    buffer.resize(length + int(N) * 8);
    char *p = buffer.data() + length;
    for (const TranslateEntry &e : table) {
        p[0] = char(e.DATA_TYPE);
        p[1] = char(e.TCP_ADD_DEV);
        p[2] = char(e.RTU_ADD_DEV);
        p[3] = char(e.N_POINT);
        p[4] = char(e.TCP_ADDRESS & 0xFF);
        p[5] = char(e.TCP_ADDRESS >> 8);
        p[6] = char(e.RTU_ADDRESS & 0xFF);
        p[7] = char(e.RTU_ADDRESS >> 8);
        p += 8;
    }
    return length + int(N) * 8;
}

} // namespace

// The three documents have the fixed names ParGen.xml, var.xml and EnableFunctions.xml in the
// configuration folder.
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

// Picks a cache slot by comparing path with ParGenFile, then VarFile; any other path uses the
// enable-functions slot. A slot is parsed on first use and returned as it is afterwards, whatever
// its status, so a failed read is not tried again.
const ImageXmlDocument &ImageDocuments::load(const QString &path)
{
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

// Maps a baud code to bits per second: 0 is 1200, 7 is 115200, 15 is 12000000. Any code outside 0
// to 15 gives 9600.
quint32 plainSerialSpeed(int code)
{
    static constexpr quint32 speeds[16] = {1200,   2400,   4800,   9600,    19200,   38400,   57600,   115200,
                                           230400, 460800, 921600, 1000000, 1500000, 3000000, 6000000, 12000000};
    return (code >= 0 && code < 16) ? speeds[code] : 9600;
}

// Only codes 0 to 10 (up to 921600) are accepted here; 11 and above give 9600 instead of the plain
// table's value.
quint32 wifiSerialSpeed(int code)
{
    return (code >= 0 && code <= 10) ? plainSerialSpeed(code) : 9600;
}

void SetBankKDefaults(BankKRecordBytes &r)
{
    r.clear();
    r.put32(K::Fixed250000, 250000);
    r.put32(K::Speed, 9600);
    r.put32(K::Speed2, 9600);
    r.put16(K::DataBits, 8);
    r.put16(K::DataBits2, 8);
    const quint8 ip[4] = {192, 168, 2, 205}, mask[4] = {255, 255, 255, 0}, gw[4] = {255, 255, 255, 255};
    putAddress(r, K::Ip, ip);
    putAddress(r, K::Mask, mask);
    putAddress(r, K::Gateway, gw);
    r.put16(K::Fixed2007, 10000);
    r.put16(K::Port1, 10001);
    r.put16(K::Port2, 10001);
}

// Sets the same defaults as bank K, plus 8 in each of the eight data-bit slots.
void SetBank1Defaults(Bank1RecordBytes &r)
{
    r.clear();
    r.put32(B1::Fixed125000a, 125000);
    r.put32(B1::Fixed125000b, 125000);
    r.put32(B1::Speed, 9600);
    r.put16(B1::DataBits, 8);
    const quint8 ip[4] = {192, 168, 2, 205}, mask[4] = {255, 255, 255, 0}, gw[4] = {255, 255, 255, 255};
    putAddress(r, B1::Ip, ip);
    putAddress(r, B1::Mask, mask);
    putAddress(r, B1::Gateway, gw);
    r.put16(B1::Fixed2007, 10000);
    r.put16(B1::Port1, 10001);
    r.put16(B1::Port2, 10001);
    for (int i = 0; i < 8; ++i)
        r.put8(B1::DataBitSlots + i, 8);
}

// Unlike the other loaders, every value read here is required and has no fallback. The first
// missing or non-numeric value stops the load, leaving the bytes written so far and zeros
// elsewhere; the function returns no status.
void LoadBankAImage(BankAImageBytes &image, ImageDocuments &docs)
{
    image.clear();

    // Translate entries, 7 bytes each; a read that fails ends the whole step.
    int rows = 0;
    const ImageXmlDocument &var = docs.load(docs.VarFile);
    // A Missing var.xml leaves the translate area zero and rows at 0; an unreadable or malformed
    // one also skips the parameter block.
    if (var.status != LoadStatus::Missing) {
        if (var.status != LoadStatus::Ok)
            return;
        const XmlView view {var};
        const std::vector<int> &children = view.children(view.root());
        rows = qMin(int(children.size()), kMaxTranslateRows);
        for (int i = 0; i < rows; ++i) {
            const int row = children[i];   // a node that is not an element has no attribute: every read fails
            // Row i takes bytes i*7 to i*7+6: DATA_TYPE, TCP_ADDRESS (2 bytes), RTU_ADD_DEV,
            // RTU_ADDRESS (2 bytes), N_POINT. For example, row 2 starts at 14. TCP_ADD_DEV has no
            // place here.
            const int at = i * 7;
            int v = 0;
            if (!parseWholeNumber(view.attribute(row, QLatin1StringView("DATA_TYPE")), &v))
                return;
            image.put8(at, v);
            if (!parseWholeNumber(view.attribute(row, QLatin1StringView("TCP_ADDRESS")), &v))
                return;
            image.put16(at + 1, v);
            if (!parseWholeNumber(view.attribute(row, QLatin1StringView("RTU_ADD_DEV")), &v))
                return;
            image.put8(at + 3, v);
            if (!parseWholeNumber(view.attribute(row, QLatin1StringView("RTU_ADDRESS")), &v))
                return;
            image.put16(at + 4, v);
            if (!parseWholeNumber(view.attribute(row, QLatin1StringView("N_POINT")), &v))
                return;
            image.put8(at + 6, v);
        }
    }

    // The parameter block.
    const ImageXmlDocument &par = docs.load(docs.ParGenFile);
    if (par.status != LoadStatus::Ok)
        return;
    // With a root other than General_Parameter the first strict read fails, so the block stays
    // zero.
    const ParameterReader p = generalParameterReader(par);
    int v = 0;
    // strict8 and strict16 write only when the element holds a whole number, and tell the caller
    // to stop otherwise; the two share v.
    auto strict8 = [&](const char *name, int at) {
        if (!p.integer(name, &v))
            return false;
        image.put8(at, v);
        return true;
    };
    auto strict16 = [&](const char *name, int at) {
        if (!p.integer(name, &v))
            return false;
        image.put16(at, v);
        return true;
    };
    static const char *const addressElements[12] = {"TCP_IP1",  "TCP_IP2",  "TCP_IP3",  "TCP_IP4",
                                                    "TCP_SUB1", "TCP_SUB2", "TCP_SUB3", "TCP_SUB4",
                                                    "TCP_GAT1", "TCP_GAT2", "TCP_GAT3", "TCP_GAT4"};
    // Octet i goes to A::Ip + i, so TCP_SUB1 lands at 15004 (A::Mask) and TCP_GAT1 at 15008
    // (A::Gateway).
    for (int i = 0; i < 12; ++i) {
        if (!strict8(addressElements[i], A::Ip + i))
            return;
    }
    if (!strict16("TCP_PORT", A::Port))
        return;
    // The SNMP texts are optional, and a missing element passes empty text. Each slot spans 14
    // bytes, the distance from SnmpPublic to SnmpPrivate.
    image.putText(A::SnmpPublic, 14, p.textOr("SNMP_PUBLIC"), 13);
    image.putText(A::SnmpPrivate, 14, p.textOr("SNMP_PRIVATE"), 13);
    if (!strict8("BAUD", A::Baud) || !strict8("PARITY", A::Parity) || !strict16("TIME_OUT", A::TimeOut))
        return;
    image.put16(A::Offset, p.integerOr("OFFSET", 0xFFFF));
    if (!strict8("MODE", A::Mode))
        return;
    // The row count from var.xml is stored here, so it is written only when every earlier strict
    // read succeeded.
    image.put16(A::Rows, rows);
    if (!strict8("SEL_SER", A::SelSer))
        return;
    // From here on each value is optional and has a fallback, so the load can no longer stop.
    // STOP_BIT counts only as the exact text "1".
    image.put8(A::StopBit, p.isOne("STOP_BIT") ? 1 : 0);
    image.put8(A::UdpPort, p.integerOr("UDP_Port", 0));
    image.put8(A::EnableAA55, p.integerOr("Enable_AA55", 0));
    image.put8(A::CancelAA55, p.integerOr("Cancel_AA55", 0));
    image.put8(A::EnGateway, p.integerOr("EN_Gateway", 0));
    image.put8(A::FastBoot, p.integerOr("Fast_Boot", 0));
    image.put8(A::StopBitRS485, p.integerOr("StopBit_RS485", 0));
    image.put8(A::NoFrameRtuTimeout, p.integerOr("NoFrame_RTU_Timeout", 0));
    image.put8(A::EnableDelay, p.integerOr("Enable_Delay_From_Last_Byte", 0));
    // Delay_From_Last_Byte falls back to 100 here, while the device records use 0.
    image.put16(A::Delay, p.integerOr("Delay_From_Last_Byte", 100));
}

// Writes the ParGen.xml values into the bank K and bank 1 records together, each with its
// fallback. A Missing document leaves both at their defaults, and an unreadable or malformed one
// fails with its message. Only a root named General_Parameter is read; with any other root every
// value takes its fallback.
bool FillRecordsFromParameters(BankKRecordBytes &k, Bank1RecordBytes &b1, ImageDocuments &docs, QString *error)
{
    const ImageXmlDocument &par = docs.load(docs.ParGenFile);
    if (!documentUsable(par, docs.ParGenFile, error))
        return false;
    if (par.status == LoadStatus::Missing)
        return true;
    const ParameterReader p = generalParameterReader(par);

    // Both helpers take a K offset and write it into b1 too. They are used only for fields whose K
    // and B1 offsets are equal (Port1, Port2, Fixed2007, FixedFADF, Zero1, Zero2, TimeOut, Delay).
    auto both32 = [&](int at, quint32 value) {
        k.put32(at, value);
        b1.put32(at, value);
    };
    auto both16 = [&](int at, quint32 value) {
        k.put16(at, value);
        b1.put16(at, value);
    };

    quint8 ip[4], mask[4], gw[4];
    p.address("TCP_IP", {192, 168, 2, 205}, ip);
    p.address("TCP_SUB", {255, 255, 255, 0}, mask);
    p.address("TCP_GAT", {192, 168, 2, 1}, gw);
    if (p.integerOr("EN_Gateway", 0) != 1)
        std::fill(gw, gw + 4, quint8(255));
    putAddress(k, K::Ip, ip);
    putAddress(b1, B1::Ip, ip);
    putAddress(k, K::Mask, mask);
    putAddress(b1, B1::Mask, mask);
    putAddress(k, K::Gateway, gw);
    putAddress(b1, B1::Gateway, gw);

    const int port = p.integerOr("TCP_PORT", 502);
    both16(K::Port1, port);
    both16(K::Port2, port);
    // Writes 2007 over the 10000 that the defaults put in this field.
    both16(K::Fixed2007, 2007);
    both16(K::FixedFADF, 0xFADF);

    // BAUD keeps only its low byte before the lookup: 7 (the fallback) gives 115200, and 263 also
    // gives code 7.
    const quint32 speed = plainSerialSpeed(p.integerOr("BAUD", 7) & 0xFF);
    k.put32(K::Speed, speed);
    k.put32(K::Speed2, speed);
    // Bank 1 holds the speed in slots 3 and 4, at SpeedSlots + 12 and + 16.
    b1.put32(B1::SpeedSlots + 3 * 4, speed);
    b1.put32(B1::SpeedSlots + 4 * 4, speed);

    int parity = 0;
    // PARITY codes are renumbered: 2 stays 2, 3 becomes 1, and anything else, including 1, becomes
    // 0.
    switch (p.integerOr("PARITY", 0) & 0xFF) {
    case 2:
        parity = 2;
        break;
    case 3:
        parity = 1;
        break;
    default:
        parity = 0;
        break;
    }
    k.put16(K::Parity, parity);
    k.put16(K::Parity2, parity);
    b1.put8(B1::ParitySlots + 3, parity);
    b1.put8(B1::ParitySlots + 4, parity);

    // DATABITS 1 gives 7 data bits; anything else, including a missing element, gives 8.
    const int dataBits = (p.integerOr("DATABITS", 0) & 0xFF) == 1 ? 7 : 8;
    k.put16(K::DataBits, dataBits);
    k.put16(K::DataBits2, dataBits);
    b1.put8(B1::DataBitSlots + 3, dataBits);
    b1.put8(B1::DataBitSlots + 4, dataBits);

    // Two stop bits only with no parity or with 7 data bits.
    int stopBits = p.integerOr("StopBit_RS485", 0);
    // StopBit_RS485 1 means two stop bits and is stored as 2. Example: PARITY 3 (parity 1),
    // DATABITS 0 (8 bits) and StopBit_RS485 1 give 2, which the rule below turns into 0.
    if (stopBits == 1)
        stopBits = 2;
    if (parity != 0 && dataBits == 8 && stopBits != 0)
        stopBits = 0;
    k.put32(K::StopBits, stopBits);
    k.put32(K::StopBits2, stopBits);
    b1.put8(B1::StopSlots + 3, stopBits);
    b1.put8(B1::StopSlots + 4, stopBits);

    both32(K::Zero1, 0);
    both32(K::Zero2, 0);
    both32(K::TimeOut, p.integerOr("TIME_OUT", 1000));

    const int timeBetweenByte = p.integerOr("Time_Between_Byte", 0);
    k.put32(K::TimeBetweenByte, timeBetweenByte);
    b1.put32(B1::TimeBetweenByte, timeBetweenByte);

    // The idle time counts unless its switch says otherwise; a document without the switch keeps it.
    int delay = 0;
    QString enableDelay;
    // "0", an empty element or any text other than "1" gives 0; a missing element, or one that is
    // not plain text, reads the delay.
    if (!p.text("Enable_Delay_From_Last_Byte", &enableDelay) || enableDelay == QLatin1String("1"))
        delay = p.integerOr("Delay_From_Last_Byte", 0);
    both32(K::Delay, delay);

    quint32 serialFlags = 0;
    quint32 optionFlags = 0;
    if (p.isOne("Modbus_Filter"))
        serialFlags |= 0x10;
    if (p.isOne("SEL_SER"))
        serialFlags |= 0x01;
    if (p.isOne("MODE"))
        optionFlags |= 0x02;
    if (p.isOne("UDP_Port"))
        optionFlags |= 0x08;
    if (p.isOne("Enable_AA55"))
        optionFlags |= 0x10;
    if (p.isOne("Cancel_AA55"))
        optionFlags |= 0x20;
    // Bit 0x04 is on by default and is cleared only when NoFrame_RTU_Timeout is exactly "1".
    optionFlags |= 0x04;
    if (p.isOne("NoFrame_RTU_Timeout"))
        optionFlags &= ~0x04u;
    // The same flags go into fields of different widths: 16 bits at K 0x03A and one byte at B1
    // 0x061. The serial flags are one byte in K (also at 0x061) and 32 bits in B1.
    k.put16(K::OptionFlags, optionFlags);
    b1.put8(B1::OptionFlags, optionFlags);
    k.put8(K::SerialFlags, serialFlags);
    b1.put32(B1::SerialFlags, serialFlags);
    return true;
}

bool LoadEntryTable(EntryTableArray &table, ImageDocuments &docs, int *rows, QString *error)
{
    // In the plain build, children of var.xml's root that are not elements are skipped.
    return loadTable(table, docs, false, rows, error);
}

bool LoadWiFiEntryTable(WiFiEntryTableArray &table, ImageDocuments &docs, int *rows, QString *error)
{
    // In the Wi-Fi build, a child that is not an element among the counted rows fails the load,
    // and the message gives its line and column.
    return loadTable(table, docs, true, rows, error);
}

// Each child of the root with Enabled exactly "N" and a FunNum in the maskable set sets bit
// FunNum; for example, FunNum "5" sets 0x20. Children that are not elements have no attributes and
// are ignored.
bool ReadDisabledFunctionMask(ImageDocuments &docs, quint32 *mask, QString *error)
{
    *mask = 0;
    const ImageXmlDocument &loaded = docs.load(docs.EnableFunctionsFile);
    if (!documentUsable(loaded, docs.EnableFunctionsFile, error))
        return false;
    if (loaded.status == LoadStatus::Missing)
        return true;
    const XmlView view {loaded};
    for (int row : view.children(view.root())) {
        int fun = 0;
        // A FunNum that is not a whole number becomes 0, which is not maskable, so the row changes
        // nothing.
        if (!parseWholeNumber(view.attribute(row, QLatin1StringView("FunNum")), &fun))
            fun = 0;
        if (view.attribute(row, QLatin1StringView("Enabled")) == QLatin1String("N") && isMaskFunction(fun))
            *mask |= 1u << fun;
    }
    return true;
}

// Values of Device_Select above 1 become 1. A missing document or element, or text that is not a
// whole number, gives 0; only a malformed or unreadable ParGen.xml fails.
bool ReadDeviceVariant(ImageDocuments &docs, int *variant, QString *error)
{
    *variant = 0;
    const ImageXmlDocument &par = docs.load(docs.ParGenFile);
    if (!documentUsable(par, docs.ParGenFile, error))
        return false;
    if (par.status == LoadStatus::Missing)
        return true;
    QString text;
    if (!generalParameterReader(par).text("Device_Select", &text))
        return true;
    int v = 0;
    if (!parseWholeNumber(text, &v))
        v = 0;
    *variant = v > 1 ? 1 : v;
    return true;
}

int ReadDeviceVariant(const QString &parGenFile, QString *error)
{
    if (error)
        error->clear();
    // Names only ParGen.xml, so no other document is loaded; on failure 0 is returned and the
    // message is left in error.
    ImageDocuments docs(parGenFile, QString(), QString());
    int variant = 0;
    if (!ReadDeviceVariant(docs, &variant, error))
        return 0;
    return variant;
}

// Slot 2's speed and the option byte are written first, so they hold even when ParGen.xml is
// missing or fails. The root is read whatever its name.
bool FillWiFiRecord(Bank1RecordBytes &r, ImageDocuments &docs, QString *error)
{
    r.put32(B1::SpeedSlots + 2 * 4, 115200);
    r.put8(B1::OptionFlags, 0);
    const ImageXmlDocument &par = docs.load(docs.ParGenFile);
    if (!documentUsable(par, docs.ParGenFile, error))
        return false;
    if (par.status == LoadStatus::Missing)
        return true;
    const ParameterReader p = rootReader(par);

    quint32 optionFlags = 0;
    if (p.isOne("MODE"))
        optionFlags |= 0x02;

    r.putText(B1::DeviceName, 32, p.textOr("Eth_Conn_Device_Name"), 31);

    quint32 dhcpFlags = 0;
    if (p.isOne("Eth_Conn_DHCP_Cable"))
        dhcpFlags |= 0x01;
    if (p.isOne("Eth_Conn_DHCP_WiFi"))
        dhcpFlags |= 0x02;
    r.put16(B1::DhcpFlags, dhcpFlags);

    quint8 a[4];
    // The DNS addresses are written only when DNS is enabled; otherwise they keep what the record
    // held, which is zero after SetBank1Defaults.
    if (p.isOne("Eth_Conn_Enable_DNS")) {
        p.address("Eth_Conn_Primary_DNS", {8, 8, 8, 8}, a);
        putAddress(r, B1::PrimaryDns, a);
        p.address("Eth_Conn_Secondary_DNS", {8, 8, 4, 4}, a);
        putAddress(r, B1::SecondaryDns, a);
    }

    // The Wi-Fi values go into slot 0 of each slot array. Unlike the plain build, PARITY is stored
    // as read rather than renumbered.
    r.put32(B1::SpeedSlots, wifiSerialSpeed(p.integerOr("BAUD", 7)));
    r.put8(B1::ParitySlots, p.integerOr("PARITY", 0));
    r.put8(B1::DataBitSlots, p.integerOr("DATABITS", 0) == 1 ? 7 : 8);
    r.put32(B1::TimeOut, p.integerOr("TIME_OUT", 1000));
    // StopBit_RS485 is stored plus one: 0 becomes 1, and 1 becomes 2.
    r.put8(B1::StopSlots, p.integerOr("StopBit_RS485", 0) + 1);
    r.put32(B1::Delay, p.integerOr("Delay_From_Last_Byte", 0));

    p.address("TCP_IP", {192, 168, 2, 205}, a);
    putAddress(r, B1::Ip, a);
    p.address("TCP_SUB", {255, 255, 255, 0}, a);
    putAddress(r, B1::Mask, a);
    p.address("TCP_GAT", {192, 168, 2, 1}, a);
    if (p.integerOr("EN_Gateway", 0) != 1)
        std::fill(a, a + 4, quint8(255));
    putAddress(r, B1::Gateway, a);

    const int port = p.integerOr("TCP_PORT", 502);
    r.put16(B1::Port1, port);
    r.put16(B1::Port2, port);

    if (p.isOne("UDP_Port"))
        optionFlags |= 0x08;
    if (p.isOne("Enable_AA55"))
        optionFlags |= 0x10;
    if (p.isOne("Cancel_AA55"))
        optionFlags |= 0x20;
    optionFlags |= 0x04;
    if (p.isOne("NoFrame_RTU_Timeout"))
        optionFlags &= ~0x04u;
    r.put8(B1::OptionFlags, optionFlags);

    const int wifiType = p.integerOr("WiFi_Type", 0);
    r.put8(B1::WiFiType, wifiType);
    p.address("WiFi_IP", {192, 168, 0, 100}, a);
    putAddress(r, B1::WiFiIp, a);
    p.address("WiFi_SM", {255, 255, 255, 0}, a);
    putAddress(r, B1::WiFiMask, a);
    p.address("WiFi_GAT", {192, 168, 0, 1}, a);
    // The Wi-Fi gateway needs WiFi_EN_Gateway to be the exact text "1", while EN_Gateway above is
    // tested as a number.
    if (!p.isOne("WiFi_EN_Gateway"))
        std::fill(a, a + 4, quint8(255));
    putAddress(r, B1::WiFiGateway, a);

    // Longer texts are cut to their fields so that no other field is touched.
    r.putText(B1::SSID, 32, p.textOr("WiFi_SSID"), 32);
    r.putText(B1::PWD, 64, p.textOr("WiFi_PWD"), 64);

    // The DHCP server and the channel belong to the access point only.
    if (wifiType == 0) {
        r.put8(B1::SecureType, p.integerOr("WiFi_Secure_Type", 0));
        r.put8(B1::EnDhcp, p.integerOr("WiFi_EN_DHCP", 0));
        auto combined = [&](const char *prefix, const std::array<int, 4> &fallback) {
            quint32 sum = 0;
            for (int i = 0; i < 4; ++i) {
                const QByteArray name = QByteArray(prefix) + char('1' + i);
                sum += quint32(p.integerOr(name.constData(), fallback[i])) << (8 * i);
            }
            return sum;
        };
        r.put32(B1::DhcpFirst, combined("WiFi_DHCP_First_IP", {192, 168, 0, 200}));
        r.put32(B1::DhcpMask, combined("WiFi_DHCP_SM", {255, 255, 255, 0}));
        r.put32(B1::LeaseTime, p.integerOr("WiFi_Lease_Time", 86400));
        // MaxClient is stored plus one, so the fallback 9 writes 10.
        r.put8(B1::MaxClient, p.integerOr("WiFi_Max_Client", 9) + 1);
        r.put8(B1::Channel, p.integerOr("WiFi_Channel", 1));
        // Channel is read back from the record, so auto channel follows the byte as stored: 0
        // turns it on.
        r.put8(B1::AutoChannel, r.get8(B1::Channel) == 0 ? 1 : 0);
    }
    return true;
}

// Sums the bytes before the block's last four as unsigned values; the total wraps modulo 2^32.
quint32 blockChecksum(const quint8 *block)
{
    quint32 sum = 0;
    for (int i = 0; i < kChecksummedBlockSize - 4; ++i)
        sum += block[i];
    return sum;
}

// Stores the checksum into the record itself, then replaces everything in buffer from `length` on
// with the record, and returns the new length.
int AppendBank1Record(Bank1RecordBytes &record, QByteArray &buffer, int length)
{
    record.put32(B1::Checksum, blockChecksum(record.bytes.data()));
    buffer.resize(length);
    buffer.append(record.data(), Bank1RecordBytes::size);
    return length + Bank1RecordBytes::size;
}

int AppendBankKRecord(const BankKRecordBytes &record, QByteArray &buffer, int length)
{
    // The fields up to Time_Between_Byte, a gap of 1244 zero bytes, then the rest
    // of the record, closed by the block's checksum.
    buffer.resize(length);
    // K::Tail (0x29C, 668 bytes) is where the record is split around the gap.
    buffer.append(record.data(), K::Tail);
    buffer.append(1244, '\0');
    buffer.append(record.data() + K::Tail, BankKRecordBytes::size - K::Tail);
    // The checksum covers the assembled block, gap included, and is appended low byte first.
    const quint32 sum = blockChecksum(reinterpret_cast<const quint8 *>(buffer.constData() + length));
    for (int i = 0; i < 4; ++i)
        buffer.append(char(sum >> (8 * i)));
    // The returned length counts kChecksummedBlockSize, so the record's size plus the 1244-byte
    // gap and the four checksum bytes must add up to it.
    return length + kChecksummedBlockSize;
}

int AppendEntryTable(const EntryTableArray &table, QByteArray &buffer, int length)
{
    return appendTable(table, buffer, length);
}

int AppendWiFiEntryTable(const WiFiEntryTableArray &table, QByteArray &buffer, int length)
{
    return appendTable(table, buffer, length);
}

// Makes two passes over the same cached documents. The first builds bank_k (the K record block
// followed by the entry table), bank1 (the bank 1 record) and bank2 (the table alone). The second
// rebuilds the bank 1 record and table for bank_ESP32_1 and bank_ESP32_2, which differ only in the
// table address.
bool BuildPlainImages(ConfigurationImages &img, ImageDocuments &docs, QString *error)
{
    SetBankKDefaults(img.BankKRecord);
    SetBank1Defaults(img.Bank1Record);
    img.EntryTable.fill(TranslateEntry());
    if (!FillRecordsFromParameters(img.BankKRecord, img.Bank1Record, docs, error))
        return false;
    quint32 mask = 0;
    if (!ReadDisabledFunctionMask(docs, &mask, error))
        return false;
    img.BankKRecord.put32(K::DisabledFunctions, mask);
    img.Bank1Record.put32(B1::DisabledFunctions, mask);
    img.BankKRecord.put32(K::TableAddress, kBankKEntryTableAddress);
    img.Bank1Record.put32(B1::TableAddress, kBank2Address);
    int rows = 0;
    if (!LoadEntryTable(img.EntryTable, docs, &rows, error))
        return false;
    img.BankKRecord.put32(K::Rows, rows);
    img.Bank1Record.put32(B1::Rows, rows);

    // bank_k starts from length 0, so bytes from an earlier build are dropped; the entry table
    // follows directly after the record block.
    int length = AppendBankKRecord(img.BankKRecord, img.bank_k, 0);
    AppendEntryTable(img.EntryTable, img.bank_k, length);
    AppendBank1Record(img.Bank1Record, img.bank1, 0);
    AppendEntryTable(img.EntryTable, img.bank2, 0);

    // The ESP32 kind: the same record with its own entry-table address.
    SetBank1Defaults(img.Bank1Record);
    img.EntryTable.fill(TranslateEntry());
    // This also writes the parameters into BankKRecord again, but bank_k has already been appended
    // and is not rebuilt.
    if (!FillRecordsFromParameters(img.BankKRecord, img.Bank1Record, docs, error))
        return false;
    if (!ReadDisabledFunctionMask(docs, &mask, error))
        return false;
    img.Bank1Record.put32(B1::DisabledFunctions, mask);
    img.Bank1Record.put32(B1::TableAddress, kBankESP32_2Address);
    if (!LoadEntryTable(img.EntryTable, docs, &rows, error))
        return false;
    img.Bank1Record.put32(B1::Rows, rows);
    AppendBank1Record(img.Bank1Record, img.bank_ESP32_1, 0);
    AppendEntryTable(img.EntryTable, img.bank_ESP32_2, 0);
    return true;
}

// Builds only bank1 and bank2. The bank K and ESP32 buffers keep what they held, and bankFileNames
// does not list them for this variant.
bool BuildWiFiImages(ConfigurationImages &img, ImageDocuments &docs, QString *error)
{
    SetBank1Defaults(img.Bank1Record);
    img.WiFiEntryTable.fill(TranslateEntry());
    if (!FillWiFiRecord(img.Bank1Record, docs, error))
        return false;
    img.Bank1Record.put32(B1::TableAddress, kBank2Address);
    int rows = 0;
    if (!LoadWiFiEntryTable(img.WiFiEntryTable, docs, &rows, error))
        return false;
    img.Bank1Record.put32(B1::Rows, rows);
    AppendBank1Record(img.Bank1Record, img.bank1, 0);
    AppendWiFiEntryTable(img.WiFiEntryTable, img.bank2, 0);
    return true;
}

// Bank A is filled for both variants before the variant is known, and its stops halt nothing.
// ReadDeviceVariant then reuses the ParGen.xml already cached for bank A, and the variant is
// stored before the build runs.
bool buildConfigurationImages(const QString &configFolder, ConfigurationImages &images, QString *error)
{
    if (configFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is active.");
        return false;
    }
    ImageDocuments docs(configFolder);
    LoadBankAImage(images.BankAImage, docs);
    int variant = 0;
    if (!ReadDeviceVariant(docs, &variant, error))
        return false;
    images.DeviceVariant = variant;
    // Only variant 1 takes the Wi-Fi path; any other value takes the plain path.
    return variant == 1 ? BuildWiFiImages(images, docs, error) : BuildPlainImages(images, docs, error);
}

bool BuildConfigurationImages(const QString &configFolder, QString *error)
{
    return buildConfigurationImages(configFolder, ProgramImages, error);
}

// Variants 1 and above write only the two Wi-Fi banks; any other value writes all six plain files
// in this order.
QStringList bankFileNames(int deviceVariant)
{
    if (deviceVariant >= 1)
        return {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    return {QStringLiteral("bank_A.bin"),       QStringLiteral("bank_k.bin"),
            QStringLiteral("bank1.bin"),        QStringLiteral("bank2.bin"),
            QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin")};
}

// The bank files go in a "bin" folder under the configuration folder.
QString bankFolder(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("bin"));
}

// An unknown name gives empty bytes. Bank A is cut to its first kBankAFileSize bytes.
QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName)
{
    if (fileName == QLatin1String("bank_A.bin"))
        return QByteArray(images.BankAImage.data(), kBankAFileSize);
    if (fileName == QLatin1String("bank_k.bin"))
        return images.bank_k;
    if (fileName == QLatin1String("bank1.bin"))
        return images.bank1;
    if (fileName == QLatin1String("bank2.bin"))
        return images.bank2;
    if (fileName == QLatin1String("bank_ESP32_1.bin"))
        return images.bank_ESP32_1;
    if (fileName == QLatin1String("bank_ESP32_2.bin"))
        return images.bank_ESP32_2;
    return QByteArray();
}

// Clears written, checks the folder, takes the configuration lock, then hands the files to
// publishBankSet. written lists the names only after publishing succeeds.
bool writeBankFiles(const ConfigurationImages &images, const QString &configFolder, QStringList *written,
                    QString *error)
{
    if (written)
        written->clear();
    if (configFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is active.");
        return false;
    }
    // Only "bin" is created: a configuration folder that vanished is not made up again.
    if (!QFileInfo(configFolder).isDir())
        return publishBankSet(configFolder, {}, error);
    // Builds of one configuration never overlap (the caller normally holds the lock already).
    const std::unique_ptr<WorkspaceLock> lock
        = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, kDefaultLockWaitMs, error);
    // Without the lock nothing is written; with it, the lock is held until `lock` goes out of
    // scope after publishing.
    if (!lock)
        return false;
    QList<BankFile> files;
    // The file list follows the images' own DeviceVariant, so the files written match the last
    // build.
    for (const QString &name : bankFileNames(images.DeviceVariant))
        files.append({name, bankFileBytes(images, name)});
    if (!publishBankSet(configFolder, files, error))
        return false;
    if (written) {
        for (const BankFile &f : files)
            written->append(f.name);
    }
    return true;
}

bool WriteBankFiles(const QString &configFolder, QStringList *written, QString *error)
{
    // The parameter document is not read again: the images know their variant.
    return writeBankFiles(ProgramImages, configFolder, written, error);
}

bool WriteBankFiles(const QString &configFolder, QString *error)
{
    // Same as above, without the list of written names.
    return WriteBankFiles(configFolder, nullptr, error);
}
