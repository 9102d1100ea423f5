#include "main_window_fixture.h"
#include "tray_views.h"

#include <QSystemTrayIcon>
#include <QTest>

using namespace zl;

// A desktop with a window manager but no tray: hiding the window must leave a way back, the task bar.
class TestWithoutTray : public QObject {
    Q_OBJECT

private slots:
    void hidingMinimizesInstead_data();
    void hidingMinimizesInstead();
};

void TestWithoutTray::hidingMinimizesInstead_data()
{
    test::addWaysOfHiding();
}

void TestWithoutTray::hidingMinimizesInstead()
{
    QFETCH(QString, how);
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    const auto program = test::startHidden(how);
    QVERIFY(program);
    shell::MainWindow& window = program->window;
    QTRY_COMPARE(test::managedState(window), "Iconic");
    QTest::qWait(200);
    QCOMPARE(test::managedState(window), "Iconic");
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
}

QTEST_MAIN(TestWithoutTray)
#include "test_without_tray.moc"
