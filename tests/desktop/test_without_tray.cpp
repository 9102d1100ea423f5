#include "main_window_fixture.h"

#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

using namespace zl;

namespace {

// The state the window manager gives the window: "Normal", "Iconic", or empty while it is withdrawn.
QString managedState(const QWidget& window)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "WM_STATE"});
    if (!xprop.waitForFinished(10000))
        return {};
    const QString shown = QString::fromUtf8(xprop.readAllStandardOutput());
    const qsizetype at = shown.indexOf("window state: ");
    return at < 0 ? QString() : shown.mid(at + 14).section('\n', 0, 0).trimmed();
}

} // namespace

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
    shell::Form2& window = program->window;
    QTRY_COMPARE(managedState(window), "Iconic");
    QTest::qWait(200);
    QCOMPARE(managedState(window), "Iconic");
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
}

QTEST_MAIN(TestWithoutTray)
#include "test_without_tray.moc"
