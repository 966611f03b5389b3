/*
 * Builds the serial updater's command, either as one command line or as an argument list with the
 * same content. It also lists serial ports. On Windows it tries to open COM1 to COM256. Elsewhere
 * it scans a device folder for ttyS, ttyUSB and ttyACM character devices and sorts them by kind,
 * then number.
 */
#include "SerialUpdate.h"

#include "UComon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
// <winspool.h>, which <windows.h> brings along, renames EnumPorts to EnumPortsW; here the name is ours.
#undef EnumPorts
#else
#include <sys/stat.h>
#endif

namespace {

// Always four tokens in a fixed order; a step that is off gives "NO" in its place, so firmware
// alone gives FW NO NO NO.
QStringList optionTokens(const SerialUpdateOptions &o)
{
    const QString no = QStringLiteral("NO");
    return {o.firmware ? QStringLiteral("FW") : no, o.readFirmware ? QStringLiteral("FR") : no,
            o.configuration ? QStringLiteral("PW") : no, o.readConfiguration ? QStringLiteral("PR") : no};
}

// Ends in a native separator: "C:/cfg" gives "C:\cfg\bin\" on Windows.
QString binFolderWithSeparator(const QString &configFolder)
{
    return QDir::toNativeSeparators(joinPath(configFolder, QStringLiteral("bin")) + QLatin1Char('/'));
}

} // namespace

QString serialCommandLine(const QString &portPath, const SerialUpdateOptions &options, const QString &masterFolder,
                          const QString &configFolder)
{
    // Gives e.g. COM3 FW FR PW PR "master" "C:\cfg\bin\" with one space after the port and after
    // each token, and only the two folders quoted.
    QString line = portPath + QLatin1Char(' ');
    for (const QString &token : optionTokens(options))
        line += token + QLatin1Char(' ');
    line += QLatin1Char('"') + masterFolder + QStringLiteral("\" \"") + binFolderWithSeparator(configFolder)
          + QLatin1Char('"');
    return line;
}

QStringList serialCommandArguments(const QString &portPath, const SerialUpdateOptions &options,
                                   const QString &masterFolder, const QString &configFolder)
{
    // No quotes here: each folder is its own argument, so spaces in it need none.
    QStringList args {portPath};
    args << optionTokens(options) << masterFolder << binFolderWithSeparator(configFolder);
    return args;
}

QList<SerialPortEntry> listSerialDevices(const QString &deviceFolder, const QString &ttyClassFolder)
{
    // The kind and number are the sort key; the entry is what is returned.
    struct Found
    {
        QString kind;
        int number;
        SerialPortEntry entry;
    };
    QList<Found> found;
#ifndef Q_OS_WIN
    // A name must be ttyS, ttyUSB or ttyACM followed by one to four digits; tty0 or ttyS1a are
    // skipped.
    static const QRegularExpression pattern(QStringLiteral("^tty(S|USB|ACM)(\\d{1,4})$"));
    // QDir::System is needed for device nodes to be listed at all.
    const QStringList names = QDir(deviceFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = QDir(deviceFolder).filePath(name);
        // stat follows links, so a link to a character device counts; anything that is not a
        // character device is skipped.
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        if (m.captured(1) == QLatin1String("S")) {
            // Most machines have device nodes for four 8250 ports; only those with a UART behind them count.
            QFile type(QDir(ttyClassFolder).filePath(name + QStringLiteral("/type")));
            if (!type.open(QIODevice::ReadOnly))
                continue;
            bool ok = false;
            // A type of 0, or one that cannot be read or is not a number, drops the port.
            const int t = QString::fromLatin1(type.readAll()).trimmed().toInt(&ok);
            if (!ok || t == 0)
                continue;
        }
        // The number is kept as an int, so ttyUSB10 sorts after ttyUSB2.
        found.append({m.captured(1), m.captured(2).toInt(), {name, path}});
    }
#else
    // On Windows nothing is scanned and the list comes back empty.
    Q_UNUSED(deviceFolder);
    Q_UNUSED(ttyClassFolder);
#endif
    // Kinds compare as strings ("ACM" < "S" < "USB"), then numbers rise: ttyACM0, ttyS0, ttyS1,
    // ttyUSB0.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
    });
    QList<SerialPortEntry> out;
    for (const Found &f : found)
        out.append(f.entry);
    return out;
}

QList<SerialPortEntry> EnumPorts()
{
#ifdef Q_OS_WIN
    QList<SerialPortEntry> out;
    for (int n = 1; n <= 256; ++n) {
        const QString path = QStringLiteral("\\\\.\\COM%1").arg(n);
        HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        bool present = false;
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            present = true;
        } else {
            // Held by another program: Windows answers "access denied"; some drivers (and Wine)
            // answer "sharing violation". Either way the port exists.
            const DWORD e = GetLastError();
            // Any other error counts as no port at that number.
            present = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION;
        }
        if (present)
            out.append({QStringLiteral("COM%1").arg(n), path});
    }
    return out;
#else
    // Off Windows the system's own /dev and /sys/class/tty are scanned.
    return listSerialDevices(QStringLiteral("/dev"), QStringLiteral("/sys/class/tty"));
#endif
}
