// A floor of scripts/bench-cli: Qt's XML reader alone, passed once over one document as a
// process of its own, fed as the bank build feeds it (the whole file read first). Run over a
// 2000-row var.xml and over an empty one, the difference is the least that any build reading
// the table with Qt's reader adds to a process. Prints the number of attributes; exits 1 on a
// parse error.
#include "QtReaderPass.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    bool ok = false;
    std::printf("%lld\n", static_cast<long long>(qtReaderPass(file.readAll(), &ok)));
    return ok ? 0 : 1;
}
