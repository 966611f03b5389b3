#include "ParGenDocument.h"

#include "WholeNumber.h"

#include <QDomComment>
#include <QDomElement>
#include <QHash>

namespace Par {
namespace {

// Table order is write order; index = Id.
const Element kElements[kElementCount] = {
    {"Device_Select", Kind::Index, "0", 2},
    {"MODE", Kind::Index, "0", 2},
    {"SEL_SER", Kind::Code, "1", 2},  // RS485
    {"BAUD", Kind::Index, "7", 16},
    {"PARITY", Kind::Code, "0", 3},
    {"DATABITS", Kind::Index, "0", 2},
    {"TIME_OUT", Kind::Number, "1000", 0},
    {"StopBit_RS485", Kind::Index, "0", 2},
    {"Delay_From_Last_Byte", Kind::Number, "0", 0},
    {"Enable_Delay_From_Last_Byte", Kind::Derived, "", 0},
    {"Time_Between_Byte", Kind::Number, "0", 0},
    {"Modbus_Filter", Kind::Flag, "0", 0},
    {"TCP_IP1", Kind::Octet, "192", 0},
    {"TCP_IP2", Kind::Octet, "168", 0},
    {"TCP_IP3", Kind::Octet, "0", 0},
    {"TCP_IP4", Kind::Octet, "10", 0},
    {"TCP_SUB1", Kind::Octet, "255", 0},
    {"TCP_SUB2", Kind::Octet, "255", 0},
    {"TCP_SUB3", Kind::Octet, "255", 0},
    {"TCP_SUB4", Kind::Octet, "0", 0},
    {"EN_Gateway", Kind::Flag, "0", 0},
    {"TCP_GAT1", Kind::Octet, "192", 0},
    {"TCP_GAT2", Kind::Octet, "168", 0},
    {"TCP_GAT3", Kind::Octet, "0", 0},
    {"TCP_GAT4", Kind::Octet, "1", 0},
    {"TCP_PORT", Kind::Number, "502", 0},
    {"UDP_Port", Kind::Flag, "0", 0},
    {"Enable_AA55", Kind::Flag, "0", 0},
    {"Cancel_AA55", Kind::Flag, "0", 0},
    {"NoFrame_RTU_Timeout", Kind::Flag, "0", 0},
    {"WiFi_Type", Kind::Index, "0", 2},
    {"WiFi_IP1", Kind::Octet, "192", 0},
    {"WiFi_IP2", Kind::Octet, "168", 0},
    {"WiFi_IP3", Kind::Octet, "0", 0},
    {"WiFi_IP4", Kind::Octet, "100", 0},
    {"WiFi_SM1", Kind::Octet, "255", 0},
    {"WiFi_SM2", Kind::Octet, "255", 0},
    {"WiFi_SM3", Kind::Octet, "255", 0},
    {"WiFi_SM4", Kind::Octet, "0", 0},
    {"WiFi_EN_Gateway", Kind::Flag, "0", 0},
    {"WiFi_GAT1", Kind::Octet, "192", 0},
    {"WiFi_GAT2", Kind::Octet, "168", 0},
    {"WiFi_GAT3", Kind::Octet, "0", 0},
    {"WiFi_GAT4", Kind::Octet, "1", 0},
    {"WiFi_IP2_IP1", Kind::Octet, "192", 0},
    {"WiFi_IP2_IP2", Kind::Octet, "168", 0},
    {"WiFi_IP2_IP3", Kind::Octet, "0", 0},
    {"WiFi_IP2_IP4", Kind::Octet, "110", 0},
    {"WiFi_IP2_SM1", Kind::Octet, "255", 0},
    {"WiFi_IP2_SM2", Kind::Octet, "255", 0},
    {"WiFi_IP2_SM3", Kind::Octet, "255", 0},
    {"WiFi_IP2_SM4", Kind::Octet, "0", 0},
    {"WiFi_IP2_EN_Gateway", Kind::Flag, "0", 0},
    {"WiFi_IP2_GAT1", Kind::Octet, "192", 0},
    {"WiFi_IP2_GAT2", Kind::Octet, "168", 0},
    {"WiFi_IP2_GAT3", Kind::Octet, "0", 0},
    {"WiFi_IP2_GAT4", Kind::Octet, "1", 0},
    {"WiFi_SSID", Kind::Text, "", 0},
    {"WiFi_PWD", Kind::Text, "", 0},
    {"WiFi_Secure_Type", Kind::Index, "0", 4},
    {"WiFi_EN_DHCP", Kind::Flag, "0", 0},
    {"WiFi_DHCP_First_IP1", Kind::Octet, "192", 0},
    {"WiFi_DHCP_First_IP2", Kind::Octet, "168", 0},
    {"WiFi_DHCP_First_IP3", Kind::Octet, "0", 0},
    {"WiFi_DHCP_First_IP4", Kind::Octet, "200", 0},
    {"WiFi_DHCP_SM1", Kind::Octet, "255", 0},
    {"WiFi_DHCP_SM2", Kind::Octet, "255", 0},
    {"WiFi_DHCP_SM3", Kind::Octet, "255", 0},
    {"WiFi_DHCP_SM4", Kind::Octet, "0", 0},
    {"WiFi_Lease_Time", Kind::Number, "86400", 0},
    {"WiFi_Max_Client", Kind::Index, "0", 10},
    {"WiFi_Channel", Kind::Index, "1", 12},
    {"Eth_Conn_Device_Name", Kind::Text, "", 0},
    {"Eth_Conn_DHCP_Cable", Kind::Flag, "0", 0},
    {"Eth_Conn_DHCP_WiFi", Kind::Flag, "0", 0},
    {"Eth_Conn_Enable_DNS", Kind::Flag, "0", 0},
    {"Eth_Conn_Primary_DNS1", Kind::Octet, "8", 0},
    {"Eth_Conn_Primary_DNS2", Kind::Octet, "8", 0},
    {"Eth_Conn_Primary_DNS3", Kind::Octet, "8", 0},
    {"Eth_Conn_Primary_DNS4", Kind::Octet, "8", 0},
    {"Eth_Conn_Secondary_DNS1", Kind::Octet, "8", 0},
    {"Eth_Conn_Secondary_DNS2", Kind::Octet, "8", 0},
    {"Eth_Conn_Secondary_DNS3", Kind::Octet, "4", 0},
    {"Eth_Conn_Secondary_DNS4", Kind::Octet, "4", 0},
};

// These three are ticked only by the exact text "1"; every other flag by the integer 1.
bool isExactFlag(Id id)
{
    return id == Eth_Conn_DHCP_Cable || id == Eth_Conn_DHCP_WiFi || id == Eth_Conn_Enable_DNS;
}

} // namespace

const Element &element(Id id)
{
    return kElements[id];
}

} // namespace Par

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

void applyDefault(ParameterSet &set, Id id)
{
    const Element &e = element(id);
    ParameterValue &v = set.values[id];
    switch (e.kind) {
    case Kind::Index:
    case Kind::Code:
        v.position = QByteArray(e.defaultValue).toInt();
        break;
    case Kind::Flag:
        v.checked = QByteArray(e.defaultValue) == "1";
        break;
    case Kind::Number:
    case Kind::Octet:
    case Kind::Text:
        v.text = QString::fromLatin1(e.defaultValue);
        break;
    case Kind::Derived:
        break;
    }
}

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

// Applies `text` to element `id`; false when it does not convert.
bool applyText(ParameterSet &set, Id id, const QString &text)
{
    const Element &e = element(id);
    ParameterValue &v = set.values[id];
    if (e.kind == Kind::Number || e.kind == Kind::Octet || e.kind == Kind::Text) {
        v.text = text;
        return true;
    }
    if (e.kind == Kind::Flag && isExactFlag(id)) {
        v.checked = text == QLatin1String("1");
        return true;
    }
    qint64 n = 0;
    if (!parseWholeNumber(text, &n))
        return false;
    switch (id) {
    case Device_Select:
        v.position = (n == 1 || n == 2) ? 1 : 0;
        return true;
    case MODE:
        v.position = n == 1 ? 1 : 0;
        return true;
    case SEL_SER:
        v.position = n != 0 ? RS232 : RS485;
        return true;
    case PARITY:
        v.position = n == 2 ? ParityEven : (n == 3 ? ParityOdd : ParityNone);
        return true;
    default:
        break;
    }
    if (e.kind == Kind::Flag) {
        v.checked = n == 1;
        return true;
    }
    // Index: a position outside the list leaves no entry chosen.
    v.position = (n >= 0 && n < e.listSize) ? int(n) : -1;
    return true;
}

} // namespace

ParameterSet defaultParameters()
{
    static const ParameterSet defaults = [] {
        ParameterSet set;
        for (int i = 0; i < kElementCount; ++i)
            applyDefault(set, Id(i));
        return set;
    }();
    return defaults;
}

ParameterSet readParameters(const QDomDocument &doc)
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kElementCount; ++i)
            h.insert(QString::fromLatin1(element(Id(i)).name), i);
        return h;
    }();
    // One walk over the children: the first element of each name counts.
    std::array<QDomElement, kElementCount> found;
    const QDomElement root = documentRoot(doc);
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const auto it = ids.constFind(e.tagName());
        if (it != ids.constEnd() && found[*it].isNull())
            found[*it] = e;
    }

    ParameterSet set = defaultParameters();
    for (int i = 0; i < kElementCount; ++i) {
        const Id id = Id(i);
        if (id == Enable_Delay_From_Last_Byte)
            continue;
        QString text;
        if (!elementValue(found[i], &text) || !applyText(set, id, text))
            applyDefault(set, id);
    }
    // A stored "off" wins over the idle time that was kept beside it.
    QString enable;
    qint64 n = 0;
    if (elementValue(found[Enable_Delay_From_Last_Byte], &enable) && parseWholeNumber(enable, &n) && n == 0)
        set.setText(Delay_From_Last_Byte, QStringLiteral("0"));
    return set;
}

ParameterLoad loadParameterFile(const QString &path)
{
    ParameterLoad out;
    const LoadedDocument loaded = loadXmlDocument(path);
    out.status = loaded.status;
    out.error = loaded.error;
    out.values = loaded.status == LoadStatus::Ok ? readParameters(loaded.doc) : defaultParameters();
    return out;
}

QString elementText(const ParameterSet &set, Id id)
{
    const ParameterValue &v = set.values[id];
    switch (id) {
    case SEL_SER:
        return v.position == RS485 ? QStringLiteral("0") : QStringLiteral("1");
    case PARITY:
        return v.position == ParityOdd ? QStringLiteral("3")
             : v.position == ParityEven ? QStringLiteral("2")
                                        : QStringLiteral("0");
    case Enable_Delay_From_Last_Byte: {
        qint64 n = 0;
        return parseWholeNumber(set.text(Delay_From_Last_Byte), &n) && n >= 1 ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
    }
    default:
        break;
    }
    switch (element(id).kind) {
    case Kind::Index:
    case Kind::Code:
        return QString::number(v.position);
    case Kind::Flag:
        return v.checked ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.text;
    }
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
