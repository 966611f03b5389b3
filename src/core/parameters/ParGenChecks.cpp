#include "ParGenChecks.h"

#include "WholeNumber.h"

using namespace Par;

namespace {

bool inRange(const ParameterSet &v, Id id, qint64 low, qint64 high)
{
    const qint64 n = checkedNumber(v.text(id));
    return n >= low && n <= high;
}

// Four boxes examined from the first; the message names the box that failed.
std::optional<int> octets(const ParameterSet &v, Id first, int firstString)
{
    for (int i = 0; i < 4; ++i) {
        if (!inRange(v, Id(first + i), 0, 255))
            return firstString + i;
    }
    return std::nullopt;
}

} // namespace

qint64 checkedNumber(const QString &text)
{
    qint64 n = 0;
    return parseWholeNumber(text, &n) ? n : -1;
}

ParameterLayout parameterLayout(const ParameterSet &values, int wifiAddressCount)
{
    ParameterLayout layout;
    const bool station = values.position(WiFi_Type) == Station;
    const bool byDhcp = values.checked(Eth_Conn_DHCP_WiFi);
    layout.wifiFirstAddressActive = !(station && byDhcp);
    layout.wifiSecondAddressActive = station && wifiAddressCount == 2 && !byDhcp;
    return layout;
}

std::optional<int> firstParameterFailure(const ParameterSet &v, const ParameterLayout &layout)
{
    std::optional<int> f;
    if (v.isWiFiDevice() && v.checked(Eth_Conn_Enable_DNS)) {
        if ((f = octets(v, Eth_Conn_Primary_DNS1, 604)))
            return f;
        if ((f = octets(v, Eth_Conn_Secondary_DNS1, 608)))
            return f;
    }
    if (!inRange(v, TIME_OUT, 0, 100000000))
        return 141;
    if (!inRange(v, Delay_From_Last_Byte, 0, 60000))
        return 142;
    const int dataBits = v.position(DATABITS);
    const int stopBits = v.position(StopBit_RS485);
    const int parity = v.position(PARITY);
    if (dataBits == DataBits8 && stopBits == StopBits2 && parity != ParityNone)
        return 322;
    if (dataBits == DataBits7 && stopBits == StopBits1 && parity == ParityNone)
        return 323;
    if (!inRange(v, Time_Between_Byte, 0, 100))
        return 326;
    if ((f = octets(v, TCP_IP1, 128)))
        return f;
    if ((f = octets(v, TCP_SUB1, 132)))
        return f;
    if (v.checked(EN_Gateway) && (f = octets(v, TCP_GAT1, 136)))
        return f;
    if (!inRange(v, TCP_PORT, 0, 65535))
        return 140;

    // The editor lays out every Type but Station as an Access Point, and checks it so.
    if (v.position(WiFi_Type) == Station) {
        if (layout.wifiFirstAddressActive) {
            if ((f = octets(v, WiFi_IP1, 479)))
                return f;
            if ((f = octets(v, WiFi_SM1, 483)))
                return f;
            if (v.checked(WiFi_EN_Gateway) && (f = octets(v, WiFi_GAT1, 487)))
                return f;
        }
        if (layout.wifiSecondAddressActive) {
            if ((f = octets(v, WiFi_IP2_IP1, 491)))
                return f;
            if ((f = octets(v, WiFi_IP2_SM1, 495)))
                return f;
            if (v.checked(WiFi_IP2_EN_Gateway) && (f = octets(v, WiFi_IP2_GAT1, 600)))
                return f;
        }
    } else {
        if ((f = octets(v, WiFi_IP1, 458)))
            return f;
        if ((f = octets(v, WiFi_SM1, 462)))
            return f;
        if (v.checked(WiFi_EN_Gateway) && (f = octets(v, WiFi_GAT1, 466)))
            return f;
        if (v.checked(WiFi_EN_DHCP)) {
            if ((f = octets(v, WiFi_DHCP_First_IP1, 470)))
                return f;
            if ((f = octets(v, WiFi_DHCP_SM1, 474)))
                return f;
            if (!inRange(v, WiFi_Lease_Time, 1, 99999999))
                return 478;
        }
    }

    if (stopBits == StopBits2 && parity != ParityNone)
        return 261;
    return std::nullopt;
}
