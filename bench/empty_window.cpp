// The floor of the start-up measurement: an empty Qt Widgets window of the given size
// (width height), nothing else. scripts/bench-start times it against the real program.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(argc > 2 ? atoi(argv[1]) : 640, argc > 2 ? atoi(argv[2]) : 480);
    window.show();
    return QApplication::exec();
}
