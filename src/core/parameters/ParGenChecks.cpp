#include "ParGenChecks.h"

#include "WholeNumber.h"

using namespace Par;

namespace {

// The serial settings that no device accepts; they are combinations, not ranges.
constexpr int kTwoStopBitsEightDataBits = 322;
constexpr int kOneStopBitSevenDataBits = 323;
constexpr int kTwoStopBitsWithParity = 261;

// The message of element `id` when it is out of its range.
std::optional<int> ranged(const ParameterSet &v, Id id)
{
    return withinRange(v, id) ? std::nullopt : std::optional<int>(element(id).message);
}

// Four boxes examined from the first; the message names the box that failed.
std::optional<int> octets(const ParameterSet &v, Id first, bool station = false)
{
    for (int i = 0; i < 4; ++i) {
        const Id id = Id(first + i);
        if (!withinRange(v, id))
            return station ? element(id).stationMessage : element(id).message;
    }
    return std::nullopt;
}

} // namespace

qint64 checkedNumber(const QString &text)
{
    qint64 n = 0;
    return parseWholeNumber(text, &n) ? n : -1;
}

bool withinRange(const ParameterSet &v, Id id)
{
    const Element &e = element(id);
    if ((e.kind != Kind::Number && e.kind != Kind::Octet) || (e.low == 0 && e.high == 0))
        return true;
    const qint64 n = checkedNumber(v.text(id));
    return n >= e.low && n <= e.high;
}

std::optional<int> firstParameterFailure(const ParameterSet &v, const ParameterLayout &layout)
{
    std::optional<int> f;
    if (v.isWiFiDevice() && layout.dnsEnabled) {
        if ((f = octets(v, Eth_Conn_Primary_DNS1)))
            return f;
        if ((f = octets(v, Eth_Conn_Secondary_DNS1)))
            return f;
    }
    if ((f = ranged(v, TIME_OUT)))
        return f;
    if ((f = ranged(v, Delay_From_Last_Byte)))
        return f;
    const int dataBits = v.position(DATABITS);
    const int stopBits = v.position(StopBit_RS485);
    const int parity = v.position(PARITY);
    if (dataBits == DataBits8 && stopBits == StopBits2 && parity != ParityNone)
        return kTwoStopBitsEightDataBits;
    if (dataBits == DataBits7 && stopBits == StopBits1 && parity == ParityNone)
        return kOneStopBitSevenDataBits;
    if ((f = ranged(v, Time_Between_Byte)))
        return f;
    if ((f = octets(v, TCP_IP1)))
        return f;
    if ((f = octets(v, TCP_SUB1)))
        return f;
    if (v.checked(EN_Gateway) && (f = octets(v, TCP_GAT1)))
        return f;
    if ((f = ranged(v, TCP_PORT)))
        return f;

    // The editor lays out every Type but Station as an Access Point, and checks it so.
    if (v.position(WiFi_Type) == Station) {
        if (layout.wifiFirstAddressActive) {
            if ((f = octets(v, WiFi_IP1, true)))
                return f;
            if ((f = octets(v, WiFi_SM1, true)))
                return f;
            if (v.checked(WiFi_EN_Gateway) && (f = octets(v, WiFi_GAT1, true)))
                return f;
        }
        if (layout.wifiSecondAddressActive) {
            if ((f = octets(v, WiFi_IP2_IP1)))
                return f;
            if ((f = octets(v, WiFi_IP2_SM1)))
                return f;
            if (v.checked(WiFi_IP2_EN_Gateway) && (f = octets(v, WiFi_IP2_GAT1)))
                return f;
        }
    } else {
        if ((f = octets(v, WiFi_IP1)))
            return f;
        if ((f = octets(v, WiFi_SM1)))
            return f;
        if (v.checked(WiFi_EN_Gateway) && (f = octets(v, WiFi_GAT1)))
            return f;
        if (v.checked(WiFi_EN_DHCP)) {
            if ((f = octets(v, WiFi_DHCP_First_IP1)))
                return f;
            if ((f = octets(v, WiFi_DHCP_SM1)))
                return f;
            if ((f = ranged(v, WiFi_Lease_Time)))
                return f;
        }
    }

    if (stopBits == StopBits2 && parity != ParityNone)
        return kTwoStopBitsWithParity;
    return std::nullopt;
}
