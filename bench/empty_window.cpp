// The floor of the start-up measurement: an empty Qt Widgets window of the given size
// (width height), nothing else. scripts/bench-start times it against the real program.
// With a third argument "label", the window shows one line of text: what the first text of any
// window costs (the font database, the first font, Qt's accessibility bridge), for comparison.
// With "child", it holds one empty child widget and no text: a window shows its children, and
// announces each to the accessibility bridge, before it maps itself, so the bridge starts before
// the map (a window without children starts it only afterwards).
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
    } else if (argc > 3 && std::strcmp(argv[3], "child") == 0) {
        auto *child = new QWidget(&window);
        child->setGeometry(16, 16, 50, 20);
    }
    window.show();
    return QApplication::exec();
}
