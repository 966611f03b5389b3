#pragma once
// The serial and USB updaters' command line and the list of serial ports.

#include <QList>
#include <QString>
#include <QStringList>

struct SerialUpdateOptions
{
    bool firmware = true;
    bool readFirmware = true;
    bool configuration = true;
    bool readConfiguration = true;
};

// The command line as the updaters read it on Windows: the port's device path, a
// blank, the four option tokens ("FW "/"FR "/"PW "/"PR " or "NO " each), the
// firmware folder in quotes, a blank, and the configuration's "bin" folder with a
// trailing backslash in quotes. Nothing follows the last quote.
QString serialCommandLine(const QString &portPath, const SerialUpdateOptions &options, const QString &masterFolder,
                          const QString &configFolder);

// The same pieces as separate arguments, for platforms where no shell or command
// line parser should see the folders.
QStringList serialCommandArguments(const QString &portPath, const SerialUpdateOptions &options,
                                   const QString &masterFolder, const QString &configFolder);

#ifdef EnumPorts
#undef EnumPorts   // <winspool.h>'s alias of EnumPortsW; the name below is ours
#endif

struct SerialPortEntry
{
    QString name;   // shown in the list: "COM3", "ttyUSB0"
    QString path;   // handed to the updater: "\\.\COM3", "/dev/ttyUSB0"
    bool operator==(const SerialPortEntry &) const = default;
};

// The serial ports present, in ascending order. Windows: "\\.\COM1" to
// "\\.\COM256" probed by opening them (a port held by another program counts).
// Elsewhere: the serial devices of /dev.
QList<SerialPortEntry> EnumPorts();

// The serial devices in `deviceFolder`: "ttyUSBn" and "ttyACMn" character devices,
// and "ttySn" ones whose UART exists (its "type" in `ttyClassFolder`/ttySn is not
// 0). Ordered by kind name, then by number. Nothing is opened.
QList<SerialPortEntry> listSerialDevices(const QString &deviceFolder, const QString &ttyClassFolder);
