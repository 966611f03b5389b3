/*
 * Configures the shared port update dialog for USB: the constructor passes TFBootPort the USB
 * updater's program file name and SendWay::Usb.
 */
#pragma once
// Update through the USB port.

#include "UBootPort.h"

class TFBootUSB : public TFBootPort
{
    Q_OBJECT
public:
    TFBootUSB(const Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent = nullptr)
        : TFBootPort(workspace, launcher, parent, {227, 228, {229, 230, 231, 232, 233}, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243,
                              "USB_42895_Update.exe", SendWay::Usb})
    {
        setObjectName(QStringLiteral("FBootUSB"));
    }
};
