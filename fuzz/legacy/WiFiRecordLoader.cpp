// The Wi-Fi gateway's record: the serial and Modbus TCP settings of the plain
// gateway plus its Wi-Fi, DHCP server, host name and DNS settings.
#include "ImageLoaders.h"

#include "ImageXml.h"

#include <algorithm>

using namespace Offsets;
using namespace Par;

bool FillWiFiRecord(Bank1RecordBytes &r, ImageDocuments &docs, QString *error)
{
    r.put32(B1::SpeedSlots + 2 * 4, 115200);
    r.put8(B1::OptionFlags, 0);
    const ImageXmlDocument &par = docs.load(docs.ParGenFile);
    if (!documentUsable(par, docs.ParGenFile, error))
        return false;
    if (par.status == LoadStatus::Missing)
        return true;
    // This loader takes whatever node comes first as the root.
    const ParameterReader p = ParameterReader::firstNode(par);

    quint32 optionFlags = 0;
    if (p.isOne(MODE))
        optionFlags |= 0x02;

    r.putText(B1::DeviceName, 32, p.textOr(Eth_Conn_Device_Name), int(element(Eth_Conn_Device_Name).high));

    quint32 dhcpFlags = 0;
    if (p.isOne(Eth_Conn_DHCP_Cable))
        dhcpFlags |= 0x01;
    if (p.isOne(Eth_Conn_DHCP_WiFi))
        dhcpFlags |= 0x02;
    r.put16(B1::DhcpFlags, dhcpFlags);

    quint8 a[4];
    if (p.isOne(Eth_Conn_Enable_DNS)) {
        p.address(Eth_Conn_Primary_DNS1, a);
        r.putAddress(B1::PrimaryDns, a);
        p.address(Eth_Conn_Secondary_DNS1, a);
        r.putAddress(B1::SecondaryDns, a);
    }

    r.put32(B1::SpeedSlots, wifiSerialSpeed(p.integerOr(BAUD)));
    r.put8(B1::ParitySlots, p.integerOr(PARITY));
    r.put8(B1::DataBitSlots, p.integerOr(DATABITS) == 1 ? 7 : 8);
    r.put32(B1::TimeOut, p.integerOr(TIME_OUT));
    r.put8(B1::StopSlots, p.integerOr(StopBit_RS485) + 1);
    r.put32(B1::Delay, p.integerOr(Delay_From_Last_Byte));

    p.address(TCP_IP1, a);
    r.putAddress(B1::Ip, a);
    p.address(TCP_SUB1, a);
    r.putAddress(B1::Mask, a);
    p.address(TCP_GAT1, a);
    if (p.integerOr(EN_Gateway) != 1)
        std::fill(a, a + 4, quint8(255));
    r.putAddress(B1::Gateway, a);

    const int port = p.integerOr(TCP_PORT);
    r.put16(B1::Port1, port);
    r.put16(B1::Port2, port);

    if (p.isOne(UDP_Port))
        optionFlags |= 0x08;
    if (p.isOne(Enable_AA55))
        optionFlags |= 0x10;
    if (p.isOne(Cancel_AA55))
        optionFlags |= 0x20;
    optionFlags |= 0x04;
    if (p.isOne(NoFrame_RTU_Timeout))
        optionFlags &= ~0x04u;
    r.put8(B1::OptionFlags, optionFlags);

    const int wifiType = p.integerOr(WiFi_Type);
    r.put8(B1::WiFiType, wifiType);
    p.address(WiFi_IP1, a);
    r.putAddress(B1::WiFiIp, a);
    p.address(WiFi_SM1, a);
    r.putAddress(B1::WiFiMask, a);
    p.address(WiFi_GAT1, a);
    if (!p.isOne(WiFi_EN_Gateway))
        std::fill(a, a + 4, quint8(255));
    r.putAddress(B1::WiFiGateway, a);

    // Longer texts are cut to their fields so that no other field is touched.
    r.putText(B1::SSID, 32, p.textOr(WiFi_SSID), 32);
    r.putText(B1::PWD, 64, p.textOr(WiFi_PWD), 64);

    // The DHCP server and the channel belong to the access point only.
    if (wifiType == 0) {
        r.put8(B1::SecureType, p.integerOr(WiFi_Secure_Type));
        r.put8(B1::EnDhcp, p.integerOr(WiFi_EN_DHCP));
        // These two are added up as one integer, so a number past 255 carries into the next byte.
        auto combined = [&](Id first) {
            quint32 sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += quint32(p.integerOr(Id(first + i))) << (8 * i);
            return sum;
        };
        r.put32(B1::DhcpFirst, combined(WiFi_DHCP_First_IP1));
        r.put32(B1::DhcpMask, combined(WiFi_DHCP_SM1));
        r.put32(B1::LeaseTime, p.integerOr(WiFi_Lease_Time));
        r.put8(B1::MaxClient, p.integerOr(WiFi_Max_Client) + 1);
        r.put8(B1::Channel, p.integerOr(WiFi_Channel));
        r.put8(B1::AutoChannel, r.get8(B1::Channel) == 0 ? 1 : 0);
    }
    return true;
}
