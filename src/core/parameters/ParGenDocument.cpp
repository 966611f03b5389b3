#include "ParGenDocument.h"

#include "Configuration.h"

#include "ULanguage.h"
#include "WholeNumber.h"

#include <QDomComment>
#include <QDomElement>

using namespace Par;

bool ParameterSet::operator==(const ParameterSet &other) const
{
    for (int i = 0; i < kElementCount; ++i) {
        const ParameterValue &a = values[i];
        const ParameterValue &b = other.values[i];
        if (a.position != b.position || a.checked != b.checked || a.text != b.text)
            return false;
    }
    return true;
}

namespace {

// Text of an element that holds one piece of text or nothing; false otherwise.
bool elementValue(const QDomElement &e, QString *text)
{
    if (e.isNull())
        return false;
    const QDomNode child = e.firstChild();
    if (child.isNull()) {
        text->clear();
        return true;
    }
    if (!child.nextSibling().isNull() || !(child.isText() || child.isCDATASection()))
        return false;
    *text = child.nodeValue();
    return true;
}

// Applies `text` to element `id` as the editor reads it; false when it does not convert.
bool applyText(ParameterSet &set, Id id, const QString &text)
{
    const Element &e = element(id);
    ParameterValue &v = set.values[id];
    switch (e.kind) {
    case Kind::Number:
    case Kind::Octet:
    case Kind::Text:
        v.text = text;
        return true;
    case Kind::Derived:
        return true;
    case Kind::Flag:
        if (e.reading == Reading::ExactOne) {
            v.checked = text == QLatin1String("1");
            return true;
        }
        break;
    case Kind::Index:
    case Kind::Code:
        break;
    }
    qint64 n = 0;
    if (!parseWholeNumber(text, &n))
        return false;
    const int size = e.list.size;
    switch (e.kind) {
    case Kind::Flag:
        v.checked = n == 1;
        return true;
    case Kind::Code:
        // A code the list does not know reads as its first entry.
        v.position = 0;
        for (int p = 0; p < size; ++p)
            if (e.list.codes[p] == n)
                v.position = p;
        return true;
    default:
        break;
    }
    switch (e.reading) {
    case Reading::DeviceVariantRule:
        v.position = deviceVariantOf(text);
        break;
    case Reading::OutsideIsFirst:
        v.position = (n >= 0 && n < size) ? int(n) : 0;
        break;
    default:
        // A position outside the list leaves no entry chosen.
        v.position = (n >= 0 && n < size) ? int(n) : -1;
        break;
    }
    return true;
}

} // namespace

ParameterSet defaultParameters()
{
    // What the editor shows is what it reads from a document holding every default.
    static const ParameterSet defaults = [] {
        ParameterSet set;
        for (int i = 0; i < kElementCount; ++i)
            applyText(set, Id(i), QString::fromLatin1(element(Id(i)).defaultText));
        return set;
    }();
    return defaults;
}

ParameterSet readParameters(const QDomDocument &doc)
{
    // One walk over the children: the first element of each name counts.
    std::array<QDomElement, kElementCount> found;
    const QDomElement root = documentRoot(doc);
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const int id = idOf(e.tagName());
        if (id >= 0 && id < kElementCount && found[id].isNull())
            found[id] = e;
    }

    const ParameterSet &defaults = defaultParameters();
    ParameterSet set = defaults;
    for (int i = 0; i < kElementCount; ++i) {
        const Id id = Id(i);
        QString text;
        if (!elementValue(found[i], &text) || !applyText(set, id, text))
            set.values[i] = defaults.values[i];
    }
    // A stored "off" wins over the idle time that was kept beside it.
    QString enable;
    qint64 n = 0;
    if (elementValue(found[Enable_Delay_From_Last_Byte], &enable) && parseWholeNumber(enable, &n) && n == 0)
        set.setText(Delay_From_Last_Byte, QStringLiteral("0"));
    return set;
}

ParameterLoad parametersOf(const Configuration &configuration)
{
    const ParameterValues &read = configuration.parameterValues();
    ParameterLoad out;
    out.status = read.status;
    out.error = read.error;
    out.values = defaultParameters();
    // A document that was read is taken apart by the editor's own rules (a text that does not
    // convert keeps that element's default); the parse names a fault as the editor always did.
    if (out.status == LoadStatus::Ok || out.status == LoadStatus::Malformed) {
        const LoadedDocument document = parseXmlDocument(configuration.documentBytes(Configuration::Document::ParGen));
        out.status = document.status;
        out.error = document.error;
        if (document.status == LoadStatus::Ok)
            out.values = readParameters(document.doc);
    }
    return out;
}

ParameterLoad loadParameterFile(const QString &path)
{
    return parametersOf(Configuration::loadFiles(path, QString(), QString()));
}

QString elementText(const ParameterSet &set, Id id)
{
    const ParameterValue &v = set.values[id];
    const Element &e = element(id);
    switch (e.kind) {
    case Kind::Index:
        return QString::number(v.position);
    case Kind::Code:
        // No entry chosen writes the first entry's code.
        return QString::number(e.list.codes[v.position >= 0 && v.position < e.list.size ? v.position : 0]);
    case Kind::Flag:
        return v.checked ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Derived: {
        // The idle time's switch: on when the idle time is a whole number of 1 or more.
        qint64 n = 0;
        return parseWholeNumber(set.text(Delay_From_Last_Byte), &n) && n >= 1 ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
    }
    case Kind::Number:
    case Kind::Octet:
    case Kind::Text:
        break;
    }
    return v.text;
}

QDomDocument parameterDocument(const ParameterSet &set)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("General_Parameter"));
    doc.appendChild(root);
    doc.appendChild(doc.createComment(QString::fromLatin1(kSwVersionComment)));
    for (int i = 0; i < kElementCount; ++i) {
        QDomElement e = doc.createElement(QString::fromLatin1(element(Id(i)).name));
        const QString text = elementText(set, Id(i));
        if (!text.isEmpty())
            e.appendChild(doc.createTextNode(text));
        root.appendChild(e);
    }
    return doc;
}

QByteArray parameterFileBytes(const ParameterSet &set)
{
    return serializeXmlDocument(parameterDocument(set));
}

bool saveParameterFile(const ParameterSet &set, const QString &path, QString *error)
{
    return saveXmlDocument(parameterDocument(set), path, error);
}

namespace {

// The editor's section captions (its numbered headings without the number).
int sectionCaption(Section section)
{
    switch (section) {
    case Section::SelectDevice: return 252;
    case Section::EthernetConnection: return 360;
    case Section::OperationMode: return 91;
    case Section::ModbusMaster: return 108;
    case Section::ModbusTCPSlave: return 98;
    case Section::WiFi: return 355;
    case Section::None: break;
    }
    return 0;
}

} // namespace

QString parameterCaption(Id id)
{
    const Element &e = element(id);
    const QString name = QString::fromLatin1(e.name);
    const int section = sectionCaption(e.section);
    QString caption = e.caption ? Str(e.caption).trimmed() : QString();
    if (e.kind == Kind::Octet && !caption.isEmpty())
        caption += QLatin1Char(' ') + name.right(1);
    // The Wi-Fi station's two addresses share their captions; the editor heads them apart.
    if (name.startsWith(QLatin1String("WiFi_IP2_")))
        caption = Str(401).trimmed() + QStringLiteral(" › ") + caption;
    // The device and the mode are chosen in lists headed only by their sections.
    if (caption.isEmpty() && section && (id == Device_Select || id == MODE))
        return Str(section).trimmed();
    if (caption.isEmpty())
        return section ? Str(section).trimmed() + QStringLiteral(" › ") + name : name;
    return section ? Str(section).trimmed() + QStringLiteral(" › ") + caption : caption;
}

QString parameterValueShown(Id id, const QString &text)
{
    // Only the editor's own elements have a control to show them; the loaders' others stand as they are.
    if (id < 0 || id >= kElementCount)
        return text;
    const Element &e = element(id);
    ParameterSet set;
    if (e.kind != Kind::Index && e.kind != Kind::Code && e.kind != Kind::Flag)
        return text;
    if (!applyText(set, id, text))
        return text;
    if (e.kind == Kind::Flag)
        return Str(set.checked(id) ? StringId::TickOn : StringId::TickOff);
    const int p = set.position(id);
    if (p < 0 || p >= e.list.size)
        return text;
    if (e.list.fixed)
        return QString::fromUtf8(e.list.fixed[p]);
    if (e.list.firstString)
        return Str(e.list.firstString + p).trimmed();
    return text;
}
