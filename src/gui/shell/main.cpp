#include "UQuiltoreFirmWare.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltor"));
    // The main window creates every other window; it is the one on the task bar.
    TFQuiltoreFirmWare window;
    window.show();
    return QApplication::exec();
}
