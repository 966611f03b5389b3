#pragma once
// Device-kind codes of the network updater's parameter document. The updater
// compares them with the code a device holds at `Address_Protection` before it
// writes anything, so they must match the codes of the devices in the field.
// Form: "0x" and two or three upper-case hexadecimal digits; lists joined by ", ".

#include <QString>

namespace DeviceKindCodes {

// The plain gateway's accepted codes: two `Protection` elements.
inline const QString kPlainAccepted[2] = {QStringLiteral("0x93"), QStringLiteral("0x193")};
// The Wi-Fi gateway's accepted code: one `Protection` element.
inline const QString kWiFiAccepted = QStringLiteral("0x1A3");
// Operations that write the K firmware and the K configuration bank.
inline const QString kKList = QStringLiteral("0x93, 0x94, 0x95");
// Operations that write the K64 firmware and the configuration banks 1 and 2.
inline const QString kK64List = QStringLiteral("0x193, 0x194, 0x195");

} // namespace DeviceKindCodes
