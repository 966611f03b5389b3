#pragma once
// What the parameter editor shows for a set of values, decided without widgets: which
// sections the device variant opens, which Wi-Fi rows are shown and in which order,
// which of them can be edited, and which address rows the checks on OK look at. The
// editor only places its controls by this; `quiltor-cli check` and `lint` ask the same.

#include "ParGenDocument.h"
#include "UComon.h"

#include <QList>
#include <QString>

namespace Par {

// The rows of the Wi-Fi section under Type, in the order in which they can appear.
enum class WiFiRow : quint8 {
    FirstHeading,
    FirstAddress,
    FirstMask,
    FirstGateway,
    SecondHeading,
    SecondAddress,
    SecondMask,
    SecondGateway,
    Ssid,
    SecureType,
    Password,
    Dhcp,
    DhcpFirstAddress,
    DhcpMask,
    LeaseTime,
    MaxClient,
    Channel,
};
constexpr int kWiFiRowCount = int(WiFiRow::Channel) + 1;

} // namespace Par

struct ParameterLayout
{
    // The Wi-Fi device: the Ethernet Connection and Wi-Fi sections are enabled and open.
    // Otherwise both are closed and disabled.
    bool wifiSections = false;
    // The Wi-Fi rows shown, top to bottom; each takes the next row slot under Type.
    QList<Par::WiFiRow> wifiRows;
    // The headings of the two addresses, with their roles (shown only with two addresses).
    QString firstHeading;
    QString secondHeading;
    // The boxes and Gateway tick of each Wi-Fi address can be edited.
    bool wifiFirstAddressEnabled = true;
    bool wifiSecondAddressEnabled = true;
    // Cancelling the first two bytes belongs to the special command.
    bool cancelTwoBytesEnabled = false;
    // The DNS addresses are typed, and checked, only while Enable DNS is ticked.
    bool dnsEnabled = false;

    // What the checks look at: the address is shown and can be edited. The first address is
    // out of use in the Station role while DHCP for Wi-Fi is ticked; the second is in use only
    // in the Station role when the Wi-Fi interface has two addresses.
    bool wifiFirstAddressActive = true;
    bool wifiSecondAddressActive = false;

    // The slot of a shown row (1 for the first under Type), 0 when hidden.
    int slot(Par::WiFiRow row) const { return int(wifiRows.indexOf(row)) + 1; }
    bool shown(Par::WiFiRow row) const { return wifiRows.contains(row); }
};

// The layout of `values` on a device whose Wi-Fi interface has the addresses `roles`.
ParameterLayout parameterLayout(const ParameterSet &values, const WiFiIpRoles &roles = Get_WiFi_IP_Roles());

// The hint over an element's control: the element's own hint and, for a box, the range
// (or length) it allows.
QString fieldHint(Par::Id id);
