#include "Commands.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#include <stdio.h>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // Output is UTF-8 with LF line ends on every platform, so a language file or a JSON document written on
    // Windows is byte for byte the one written elsewhere (text mode would turn each LF into CR LF).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A console shows the UTF-8 as such while we run; its own code page comes back afterwards.
    const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0)
        SetConsoleOutputCP(CP_UTF8);
#endif
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int rc = runCli(QCoreApplication::arguments().mid(1), CliStreams {out, err});
    out.flush();
    err.flush();
#ifdef Q_OS_WIN
    if (consoleCodePage != 0)
        SetConsoleOutputCP(consoleCodePage);
#endif
    return rc;
}
