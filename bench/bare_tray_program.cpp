// The yardstick for the program's idle cost: a Qt program with nothing but a tray icon and a timer
// ticking once a second.
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray(QIcon(":/pictures/icon.svg"));
    tray.setToolTip("bare");
    tray.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1000);
    return QApplication::exec();
}
