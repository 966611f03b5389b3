/*
 * Turns a parameter set into the editor's layout without touching widgets. parameterLayout picks
 * the Wi-Fi rows, their order and which addresses are editable and checked, from the variant,
 * Wi-Fi Type, Secure Type, the DHCP ticks and the interface's roles. fieldHint builds a control's
 * hint from the element table and its allowed range.
 */
#include "ParameterLayout.h"

#include "StringTable.h"

using namespace Par;

ParameterLayout parameterLayout(const ParameterSet &values, const WiFiIpRoles &roles)
{
    ParameterLayout layout;
    layout.wifiSections = values.isWiFiDevice();
    layout.cancelTwoBytesEnabled = values.checked(Enable_AA55);
    layout.dnsEnabled = values.checked(Eth_Conn_Enable_DNS);

    QList<WiFiRow> &rows = layout.wifiRows;
    // Every Type but Station is laid out as an Access Point.
    if (values.position(WiFi_Type) != Station) {
        // This role checks the first address, so it can always be edited.
        rows << WiFiRow::FirstAddress << WiFiRow::FirstMask << WiFiRow::FirstGateway << WiFiRow::Ssid
             << WiFiRow::SecureType;
        // Only a Secure Type past position 0 adds the Password row.
        if (values.position(WiFi_Secure_Type) >= 1)
            rows << WiFiRow::Password;
        rows << WiFiRow::Dhcp;
        // The pool's first address, mask and lease time appear only while the DHCP server is
        // ticked; Max Client and Channel follow either way.
        if (values.checked(WiFi_EN_DHCP))
            rows << WiFiRow::DhcpFirstAddress << WiFiRow::DhcpMask << WiFiRow::LeaseTime;
        rows << WiFiRow::MaxClient << WiFiRow::Channel;
        layout.wifiFirstAddressEnabled = true;
        layout.wifiSecondAddressEnabled = true;
        layout.wifiFirstAddressActive = true;
        layout.wifiSecondAddressActive = false;
        return layout;
    }

    // Station: DHCP for Wi-Fi gives the addresses, so they cannot be typed.
    const bool typed = !values.checked(Eth_Conn_DHCP_WiFi);
    // Headings and second-address rows appear only when the interface reports exactly two roles;
    // with one, rows start at the first address.
    const bool two = roles.count == 2;
    if (two) {
        rows << WiFiRow::FirstHeading;
        layout.firstHeading = Str(384) + QStringLiteral(" - ") + roles.firstRole;
    }
    rows << WiFiRow::FirstAddress << WiFiRow::FirstMask << WiFiRow::FirstGateway;
    if (two) {
        rows << WiFiRow::SecondHeading << WiFiRow::SecondAddress << WiFiRow::SecondMask << WiFiRow::SecondGateway;
        layout.secondHeading = Str(401) + QStringLiteral(" - ") + roles.secondRole;
    }
    rows << WiFiRow::Ssid << WiFiRow::Password;
    layout.wifiFirstAddressEnabled = typed;
    layout.wifiSecondAddressEnabled = typed;
    layout.wifiFirstAddressActive = typed;
    // With DHCP for Wi-Fi ticked, both addresses are read-only and neither is checked.
    layout.wifiSecondAddressActive = two && typed;
    return layout;
}

QString fieldHint(Id id)
{
    const Element &e = element(id);
    QStringList lines;
    // A hint that is blank after trimming adds no empty line.
    if (e.hint && !Str(e.hint).trimmed().isEmpty())
        lines << Str(e.hint);
    const bool box = e.kind == Kind::Number || e.kind == Kind::Octet || e.kind == Kind::Text;
    ValueRange range;
    // Only boxes get a range line; Characters shows just the upper bound, so a Text of at most 32
    // characters shows 32 alone.
    if (box && allowedRange(id, &range)) {
        switch (range.unit) {
        case Unit::Characters: lines << Str(StringId::MostCharacters).arg(range.high); break;
        case Unit::Milliseconds: lines << Str(StringId::AllowedMs).arg(range.low).arg(range.high); break;
        case Unit::Seconds: lines << Str(StringId::AllowedSeconds).arg(range.low).arg(range.high); break;
        case Unit::None: lines << Str(StringId::Allowed).arg(range.low).arg(range.high); break;
        }
    }
    // With no hint and no range the result is empty.
    return lines.join(QLatin1Char('\n'));
}
