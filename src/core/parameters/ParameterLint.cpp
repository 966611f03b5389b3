/*
 * Looks for likely mistakes among values that pass the range checks. lintAddress packs an address
 * group's four boxes into 32-bit numbers and tests the mask, the address and the gateway.
 * lintParameters picks the groups and Wi-Fi settings the device uses from the values and the
 * layout, then orders the findings by element. fieldMarks merges them with range failures into
 * marks for each box.
 */
#include "ParameterLint.h"

#include "ULanguage.h"

#include <algorithm>
#include <optional>

using namespace Par;

namespace {

// Four boxes as one address, when each holds a number from 0 to 255.
std::optional<quint32> address(const ParameterSet &v, Id first)
{
    quint32 a = 0;
    for (int i = 0; i < 4; ++i) {
        const qint64 octet = checkedNumber(v.text(Id(first + i)));
        // One box outside 0..255 leaves the whole group without an address.
        if (octet < 0 || octet > 255)
            return std::nullopt;
        a = (a << 8) | quint32(octet);
    }
    return a;
}

QString dotted(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

bool contiguous(quint32 mask)
{
    const quint32 hosts = ~mask;
    return (hosts & (hosts + 1)) == 0;
}

struct AddressGroup
{
    QString name;
    Id ip;
    Id mask;
    std::optional<Id> gatewayFlag;
    Id gateway = Device_Select;
    bool used = false;
};

void lintAddress(const ParameterSet &v, const AddressGroup &g, QList<ParameterFinding> *out)
{
    if (!g.used)
        return;
    const std::optional<quint32> ip = address(v, g.ip);
    const std::optional<quint32> mask = address(v, g.mask);
    // A box out of range is the checks' to report on OK; the mask's own fault is told whatever the address holds.
    if (mask && !contiguous(*mask))
        out->append({ParameterFinding::MaskNotContiguous, g.mask, Str(StringId::SubnetMaskNotContiguous).arg(g.name, dotted(*mask))});
    if (!ip || !mask)
        return;
    // The network, broadcast and gateway tests need a contiguous mask; the zero first octet test
    // does not.
    const bool maskOk = contiguous(*mask);
    if ((*ip >> 24) == 0)
        out->append({ParameterFinding::AddressBeginsWithZero, g.ip, Str(StringId::AddressBegins0).arg(g.name, dotted(*ip))});
    // A /31 or /32 subnet has no network or broadcast address of its own.
    if (maskOk && ~*mask > 1) {
        // In 192.168.1.x/24, .0 has no host bits and is the network address; .255 ORed with the
        // mask gives all ones and is the broadcast address.
        if ((*ip & ~*mask) == 0)
            out->append({ParameterFinding::NetworkAddress, g.ip, Str(StringId::AddressNetworkAddressSubnet).arg(g.name, dotted(*ip))});
        else if ((*ip | *mask) == 0xFFFFFFFFu)
            out->append({ParameterFinding::BroadcastAddress, g.ip, Str(StringId::AddressBroadcastAddressSubnet).arg(g.name, dotted(*ip))});
    }
    if (maskOk && g.gatewayFlag && v.checked(*g.gatewayFlag)) {
        const std::optional<quint32> gw = address(v, g.gateway);
        if (gw && (*gw & *mask) != (*ip & *mask))
            out->append({ParameterFinding::GatewayOutsideSubnet, g.gateway,
                         Str(StringId::GatewayLiesOutsideSubnet).arg(g.name, dotted(*gw), dotted(*ip), dotted(*mask))});
    }
}

} // namespace

QList<ParameterFinding> lintParameters(const ParameterSet &v, const ParameterLayout &layout)
{
    QList<ParameterFinding> out;
    const bool wifi = v.isWiFiDevice();
    const bool station = v.position(WiFi_Type) == Station;

    // The last field says whether the device uses the group: Ethernet unless a Wi-Fi device gets
    // it by DHCP for cable, and the first Wi-Fi address while the layout keeps it active.
    lintAddress(v, {Str(98), TCP_IP1, TCP_SUB1, EN_Gateway, TCP_GAT1, !(wifi && v.checked(Eth_Conn_DHCP_Cable))}, &out);
    lintAddress(v, {Str(379), WiFi_IP1, WiFi_SM1, WiFi_EN_Gateway, WiFi_GAT1, wifi && layout.wifiFirstAddressActive},
                &out);
    // The second Wi-Fi address is looked at only in the Station role.
    lintAddress(v, {Str(StringId::WiFiIPAddress), WiFi_IP2_IP1, WiFi_IP2_SM1, WiFi_IP2_EN_Gateway, WiFi_IP2_GAT1,
                    wifi && station && layout.wifiSecondAddressActive},
                &out);
    if (wifi && station && v.text(WiFi_SSID).trimmed().isEmpty())
        out.append({ParameterFinding::StationWithoutSsid, WiFi_SSID, Str(StringId::WiFiStationRole)});
    const int security = v.position(WiFi_Secure_Type);
    // WPA and WPA2 take a passphrase of 8 to 63 characters; a shorter one is refused.
    if (wifi && (security == 1 || security == 2) && v.text(WiFi_PWD).size() < 8)
        out.append({ParameterFinding::PasswordTooShort, WiFi_PWD, Str(StringId::WiFiNeedsPassword).arg(Str(424 + security))});
    // The DHCP pool is looked at only for an Access Point with its server ticked; it has no
    // gateway.
    lintAddress(v, {Str(StringId::WiFiDHCPServer), WiFi_DHCP_First_IP1, WiFi_DHCP_SM1, std::nullopt, Device_Select,
                    wifi && !station && v.checked(WiFi_EN_DHCP)},
                &out);

    // Sorting by id gives document order; being stable, it keeps the append order within one box.
    // A mask finding, appended first, lands after its address's findings because the mask's id is
    // higher.
    std::stable_sort(out.begin(), out.end(),
                     [](const ParameterFinding &a, const ParameterFinding &b) { return a.field < b.field; });
    return out;
}

QString parameterFindingKey(ParameterFinding::Kind kind)
{
    switch (kind) {
    case ParameterFinding::MaskNotContiguous: return QStringLiteral("mask-not-contiguous");
    case ParameterFinding::NetworkAddress: return QStringLiteral("network-address");
    case ParameterFinding::BroadcastAddress: return QStringLiteral("broadcast-address");
    case ParameterFinding::AddressBeginsWithZero: return QStringLiteral("address-begins-with-0");
    case ParameterFinding::GatewayOutsideSubnet: return QStringLiteral("gateway-outside-subnet");
    case ParameterFinding::StationWithoutSsid: return QStringLiteral("station-without-ssid");
    case ParameterFinding::PasswordTooShort: return QStringLiteral("password-too-short");
    }
    return {};
}

QMap<Par::Id, FieldMark> fieldMarks(const ParameterSet &values, const ParameterLayout &layout)
{
    QMap<Id, FieldMark> marks;
    // Only ids below kElementCount are marked; the loader-only elements have no box.
    for (int i = 0; i < kElementCount; ++i) {
        const Id id = Id(i);
        // Elements with message 0 are never range checked, so they are never marked refused.
        if (element(id).message && !withinRange(values, id))
            marks[id] = {true, Str(StringId::ValueWouldRefusedOK) + QLatin1Char(' ') + Str(element(id).message)};
    }
    for (const ParameterFinding &f : lintParameters(values, layout)) {
        // An address finding names its first box; the four boxes have consecutive ids, so field +
        // i reaches all four.
        const int boxes = element(f.field).kind == Kind::Octet ? 4 : 1;
        for (int i = 0; i < boxes; ++i) {
            QString &reason = marks[Id(f.field + i)].reason;
            // Findings only add lines; refused stays as the range pass set it, false for a box
            // with findings alone.
            reason += (reason.isEmpty() ? QString() : QStringLiteral("\n")) + f.message;
        }
    }
    return marks;
}
