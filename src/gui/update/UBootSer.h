/*
 * The serial-port variant of the shared update wizard: it supplies only its own string indices,
 * the serial updater program and the Serial send way.
 */
#pragma once
// Update through the serial port.

#include "UBootPort.h"

class TFBootSer : public TFBootPort
{
    Q_OBJECT
public:
    TFBootSer(const Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent = nullptr)
        : TFBootPort(workspace, launcher, parent, {73, 74, {75, 76, 77, 78, 79}, 80, 81, 82, 83, 84, 85, 86, 87, 88, 224,
                              "Ser_42893_Update.exe", SendWay::Serial})
    {
        setObjectName(QStringLiteral("FBootSer"));
    }
};
