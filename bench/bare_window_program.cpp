// The yardstick for the program's start-up: a Qt widgets program that shows one empty window of the main
// window's size and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.resize(657, 433);
    window.show();
    return QApplication::exec();
}
