/*
 * Runs the parameter editor's OK checks over a ParameterSet in a fixed order and returns only the
 * first failure: a string-table message and the element whose box must be mended. Each range check
 * reads the element table through withinRange, and withinRange reads the box through
 * checkedNumber. Each address is checked one box at a time by octets. The Wi-Fi device, the Wi-Fi
 * type and the ParameterLayout flags decide which address rows are checked at all.
 * parameterFailureText then turns a failure into the text shown, and for an address box it adds a
 * line naming the box and what it holds.
 */
#include "ParGenChecks.h"

#include "TerminalText.h"
#include "ULanguage.h"
#include "WholeNumber.h"

using namespace Par;

namespace {

// The serial settings that no device accepts; they are combinations, not ranges.
constexpr int kTwoStopBitsEightDataBits = 322;
// These are string-table message numbers that go into ParameterFailure.message. The first two are
// reported on StopBit_RS485, in the middle of the checks.
constexpr int kOneStopBitSevenDataBits = 323;
// Tested last, after every address, and reported on PARITY rather than on the stop-bit box.
constexpr int kTwoStopBitsWithParity = 261;

using Failure = std::optional<ParameterFailure>;

// The message of element `id` when it is out of its range.
Failure ranged(const ParameterSet &v, Id id)
{
    // A range failure always carries the element's ordinary message, never its Station message.
    return withinRange(v, id) ? std::nullopt : Failure(ParameterFailure {element(id).message, id});
}

// Four boxes examined from the first; the message names the box that failed.
Failure octets(const ParameterSet &v, Id first, bool station = false)
{
    // Box ids are consecutive in the table, so first + i walks boxes 1 to 4. For example, TCP_IP1
    // with a bad third box returns TCP_IP3 and TCP_IP3's message.
    for (int i = 0; i < 4; ++i) {
        const Id id = Id(first + i);
        if (!withinRange(v, id))
            return ParameterFailure {station ? element(id).stationMessage : element(id).message, id};
    }
    return std::nullopt;
}

} // namespace

// -1 stands for "not a number" and lies below every low bound in the table (0 or 1). So a text
// that does not parse fails any range it is checked against.
qint64 checkedNumber(const QString &text)
{
    qint64 n = 0;
    return parseWholeNumber(text, &n) ? n : -1;
}

bool withinRange(const ParameterSet &v, Id id)
{
    const Element &e = element(id);
    // Text, Flag, Index, Code and Derived elements pass, and so does a 0..0 range, which is the
    // table's mark for "no range". So the character limits of Text elements are never checked
    // here.
    if ((e.kind != Kind::Number && e.kind != Kind::Octet) || (e.low == 0 && e.high == 0))
        return true;
    // For example, a lease time of "0" is below its low bound of 1 and fails, and a TIME_OUT of
    // "100000001" is above 100000000 and fails.
    const qint64 n = checkedNumber(v.text(id));
    return n >= e.low && n <= e.high;
}

std::optional<ParameterFailure> firstParameterFailure(const ParameterSet &v, const ParameterLayout &layout)
{
    Failure f;
    // The DNS boxes come first, and they are checked only for the Wi-Fi device when the layout has
    // DNS enabled.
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
    // These are list positions as the controls hold them, not the codes written to the document.
    const int dataBits = v.position(DATABITS);
    const int stopBits = v.position(StopBit_RS485);
    const int parity = v.position(PARITY);
    // Because these two combinations are tested before Time_Between_Byte and the addresses, a bad
    // combination hides any later failure.
    if (dataBits == DataBits8 && stopBits == StopBits2 && parity != ParityNone)
        return ParameterFailure {kTwoStopBitsEightDataBits, StopBit_RS485};
    if (dataBits == DataBits7 && stopBits == StopBits1 && parity == ParityNone)
        return ParameterFailure {kOneStopBitSevenDataBits, StopBit_RS485};
    if ((f = ranged(v, Time_Between_Byte)))
        return f;
    if ((f = octets(v, TCP_IP1)))
        return f;
    if ((f = octets(v, TCP_SUB1)))
        return f;
    // The gateway boxes are skipped entirely while the gateway tick is off, whatever text they
    // hold.
    if (v.checked(EN_Gateway) && (f = octets(v, TCP_GAT1)))
        return f;
    if ((f = ranged(v, TCP_PORT)))
        return f;

    // The editor lays out every Type but Station as an Access Point, and checks it so.
    if (v.position(WiFi_Type) == Station) {
        // In Station mode the first address is checked with the Station messages. The second
        // address has no Station messages in the table, so it uses the ordinary ones.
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
        // Every Wi-Fi type other than Station falls here. The first address is always checked, and
        // the layout's address flags play no part.
        if ((f = octets(v, WiFi_IP1)))
            return f;
        if ((f = octets(v, WiFi_SM1)))
            return f;
        if (v.checked(WiFi_EN_Gateway) && (f = octets(v, WiFi_GAT1)))
            return f;
        // The DHCP pool and the lease time are checked only while DHCP is ticked.
        if (v.checked(WiFi_EN_DHCP)) {
            if ((f = octets(v, WiFi_DHCP_First_IP1)))
                return f;
            if ((f = octets(v, WiFi_DHCP_SM1)))
                return f;
            if ((f = ranged(v, WiFi_Lease_Time)))
                return f;
        }
    }

    // With 8 data bits, two stop bits and a parity were already caught above. So this case is
    // reached only when the data-bits position is not DataBits8.
    if (stopBits == StopBits2 && parity != ParityNone)
        return ParameterFailure {kTwoStopBitsWithParity, PARITY};
    return std::nullopt;
}

QString parameterFailureText(const ParameterFailure &failure, const ParameterSet &values)
{
    const QString message = Str(failure.message);
    const Element &e = element(failure.field);
    if (e.kind != Kind::Octet)
        return message;
    // An address's four boxes are consecutive elements whose names end in 1 to 4.
    const QByteArray name(e.name);
    // The last character of the name gives the box. For example, "TCP_GAT4" gives 4. A last
    // character outside '1'..'4' leaves the message on its own.
    const int box = name.isEmpty() ? 0 : name.back() - '0';
    if (box < 1 || box > 4)
        return message;
    // A box may hold anything a document gave it: a long text is shown by its start, control
    // characters escaped.
    constexpr int kShown = 16;
    // This is the box's own text, not the number checkedNumber made of it.
    QString held = values.text(failure.field);
    if (held.size() > kShown)
        held = held.left(kShown) + QChar(0x2026);
    held = terminalSafe(held);
    return message + QLatin1Char('\n') + Str(StringId::AddressBoxHolds).arg(box).arg(held);
}
