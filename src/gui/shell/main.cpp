#include "UComon.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltor"));
    // The workspace of the run; the main window fills it and hands it to every other window.
    Workspace workspace;
    // The main window creates every other window; it is the one on the task bar.
    TFQuiltoreFirmWare window(workspace);
    window.show();
    return QApplication::exec();
}
