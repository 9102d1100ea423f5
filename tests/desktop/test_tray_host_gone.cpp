#include "main_window_fixture.h"
#include "tray_host.h"
#include "tray_views.h"

#include <QTest>
#include <QToolButton>

using namespace zl;

// The tray host goes away while the window is hidden in it, as a panel that crashes or restarts, then comes back.
// The test runs the host itself: trayer (XEmbed) or a StatusNotifierWatcher on the session bus, as built.
class TestTrayHostGone : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void hiddenWindowComesBackAndTheTrayTakesItAgain_data();
    void hiddenWindowComesBackAndTheTrayTakesItAgain();
    void shownWindowStaysAsItIs();

private:
    // Whether the tray shows the program's icon now.
    bool iconInTray();
    // A left click on the icon, as the tray host passes it on.
    bool leftClickIcon();

    test::TrayHost m_host{test::TrayHost::Protocol::TRAY_PROTOCOL};
    std::unique_ptr<test::TrayHostView> m_view;
};

void TestTrayHostGone::initTestCase()
{
    // Before anything asks Qt about the tray: Qt picks the tray's protocol once.
    QVERIFY(m_host.start());
}

void TestTrayHostGone::cleanup()
{
    // A fresh host for each case, which knows only the icons that come after it.
    m_view.reset();
    QVERIFY(m_host.stop());
    QVERIFY(m_host.start());
}

bool TestTrayHostGone::iconInTray()
{
    if (m_host.protocol() == test::TrayHost::Protocol::Xembed)
        return test::embeddedIcon();
    // Each watcher started records the items that register with it.
    m_view = std::make_unique<test::TrayHostView>();
    return m_view->followRegisteredItem();
}

bool TestTrayHostGone::leftClickIcon()
{
    if (m_host.protocol() == test::TrayHost::Protocol::Xembed)
        return test::clickIcon(1);
    m_view->callItem("Activate");
    return true;
}

void TestTrayHostGone::hiddenWindowComesBackAndTheTrayTakesItAgain_data()
{
    test::addWaysOfHiding();
}

void TestTrayHostGone::hiddenWindowComesBackAndTheTrayTakesItAgain()
{
    QFETCH(QString, how);
    const auto program = test::startHidden(how);
    QVERIFY(program);
    shell::MainWindow& window = program->window;
    QTRY_VERIFY(!window.isVisible());
    QTRY_VERIFY(iconInTray());

    QVERIFY(m_host.stop());
    QTRY_COMPARE_WITH_TIMEOUT(test::managedState(window), "Iconic", 3000);
    QVERIFY(window.isVisible());
    // Qt takes the state from the window manager, which reports the window's first mapping after it.
    QTRY_VERIFY(window.isMinimized());

    QVERIFY(m_host.start());
    QTRY_VERIFY(iconInTray());
    // The window stays in the task bar until it is hidden again; then the tray takes it.
    QCOMPARE(test::managedState(window), "Iconic");
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Hidden once it shows: an expose of the window coming back from the task bar that arrives after the hide
    // would show it again.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QToolButton*>("hideButton")->click();
    QTRY_VERIFY(!window.isVisible());
    QTRY_COMPARE(test::managedState(window), "");

    QVERIFY(leftClickIcon());
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
}

void TestTrayHostGone::shownWindowStaysAsItIs()
{
    test::MainWindowFixture program;
    shell::MainWindow& window = program.window;
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(iconInTray());

    QVERIFY(m_host.stop());
    QTest::qWait(300);
    QCOMPARE(test::managedState(window), "Normal");
    QVERIFY(!window.isMinimized());
    // With no tray, hiding leaves the window in the task bar.
    window.findChild<QToolButton*>("hideButton")->click();
    QTRY_COMPARE(test::managedState(window), "Iconic");
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestTrayHostGone)
#include "test_tray_host_gone.moc"
