// The floor of the start-up measurement: an empty Qt Widgets window of the given size
// (width height), nothing else. scripts/bench-start times it against the real program.
// With a third argument "label", the window shows one line of text: what the first text of any
// window costs (the font database, the first font, Qt's accessibility bridge), for comparison.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.resize(argc > 2 ? atoi(argv[1]) : 640, argc > 2 ? atoi(argv[2]) : 480);
    if (argc > 3 && std::strcmp(argv[3], "label") == 0) {
        auto *label = new QLabel(&window);
        label->setText(QStringLiteral("Step 1"));
        label->move(16, 16);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
