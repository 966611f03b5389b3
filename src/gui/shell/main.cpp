#include "MessageBoxes.h"
#include "FileDialogs.h"
#include "ProgramFolder.h"
#include "UComon.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// The sizes a title bar, task bar and task switcher use (up to twice the size at 200 %), as plain pixels.
// Every size of the program file's icon took a tenth of the start-up to decode and hand to the window,
// and the first image read in a run costs a few milliseconds more (Qt looks through its image plug-ins).
QIcon windowIcon()
{
    QIcon icon;
    QFile file(QStringLiteral(":/icons/quiltor.rgba"));
    if (!file.open(QIODevice::ReadOnly))
        return icon;
    const QByteArray pixels = file.readAll();
    qsizetype offset = 0;
    for (const int size : {16, 24, 32, 48, 64}) {
        const qsizetype bytes = qsizetype(size) * size * 4;
        if (offset + bytes > pixels.size())
            break;
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData() + offset), size, size, size * 4,
                           QImage::Format_RGBA8888);
        icon.addPixmap(QPixmap::fromImage(image));   // a deep copy
        offset += bytes;
    }
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltor"));
    QApplication::setApplicationVersion(SoftwareVersion);
    // Desktop shells match the window to the installed desktop entry and its scalable icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.zentiq.quiltor"));
    QApplication::setWindowIcon(windowIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the VU42893 Modbus TCP gateways."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption programFolder(
        QStringLiteral("program-folder"),
        QStringLiteral("Keep configurations, firmware, languages and settings in DIR (also: the variable %1).")
            .arg(QLatin1String(kProgramFolderVariable)),
        QStringLiteral("DIR"));
    parser.addOption(programFolder);
    parser.process(app);

    const ProgramFolderStatus folder = setUpProgramFolder(parser.value(programFolder));
    // What Qt's file dialog remembers stays with this program's settings, not with every Qt program's.
    keepQtSettingsIn(folder.choice.folder);

    // The workspace of the run; the main window fills it and hands it to every other window.
    Workspace workspace;
    // The main window creates every other window; it is the one on the task bar.
    TFQuiltoreFirmWare window(workspace, folder.choice.folder);
    window.show();
    if (!folder.ready()) {
        // Said at once, not at close when the settings fail to save; the window has loaded the
        // user's language by now. The terminal and the logs get it too.
        const QString text = folder.problemText();
        std::fprintf(stderr, "quiltor: %s\n", qUtf8Printable(text));
        std::fflush(stderr);
        QTimer::singleShot(0, &window, [&window, text] { showErrorMessage(&window, text); });
    }
    return QApplication::exec();
}
