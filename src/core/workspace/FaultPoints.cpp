/*
 * Parses QUILTOR_FAULT once, on the first call to faultPoint or faultSwitch, into kill points and
 * switches, then answers every call from that parsed state. faultPoint counts visits to each
 * listed kill point and ends the process at the requested visit.
 */
#include "FaultPoints.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#endif

namespace {

struct Faults
{
    QHash<QByteArray, int> kills;   // point -> the visit that kills (1 = first)
    QList<QByteArray> switches;
    QHash<QByteArray, int> visits;
    // True when the variable held any non-empty item; while false, both entry points return after
    // one check.
    bool armed = false;
};

Faults &faults()
{
    static Faults f = [] {
        Faults out;
        const QByteArray points = qgetenv("QUILTOR_FAULT");
        for (const QByteArray &raw : points.split(',')) {
            const QByteArray item = raw.trimmed();
            if (item.isEmpty())
                continue;
            out.armed = true;
            if (item.startsWith("kill@")) {
                // Example: "kill@save#3" gives point "save" at visit 3; "#0" or a non-number
                // becomes 1. A point listed twice keeps its last visit number.
                QByteArray point = item.mid(5);
                int visit = 1;
                const qsizetype hash = point.indexOf('#');
                if (hash >= 0) {
                    visit = qMax(1, point.mid(hash + 1).toInt());
                    point.truncate(hash);
                }
                out.kills.insert(point, visit);
            } else {
                out.switches.append(item);
            }
        }
        return out;
    }();
    return f;
}

// Ends the process with no cleanup at all; abort runs only if the kill call returned.
[[noreturn]] void killSelf()
{
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 137);
#else
    ::raise(SIGKILL);
#endif
    std::abort();
}

} // namespace

void faultPoint(const char *point)
{
    Faults &f = faults();
    if (!f.armed || f.kills.isEmpty())
        return;
    const QByteArray name(point);
    const auto it = f.kills.constFind(name);
    if (it == f.kills.constEnd())
        return;
    if (++f.visits[name] == it.value())
        killSelf();
}

bool faultSwitch(const char *name)
{
    const Faults &f = faults();
    return f.armed && f.switches.contains(QByteArray(name));
}
