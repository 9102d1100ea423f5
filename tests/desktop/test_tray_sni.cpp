/*
 * Tests the program's tray icon over the StatusNotifierItem protocol by acting as the tray host. A
 * TrayHostView, on its own session-bus connection, finds the item the program registered with the
 * mocked watcher, then reads the item's properties, calls its methods and walks its menu. init
 * builds the view, and each case starts the program through start or a MainWindowFixture before it
 * touches the host. cleanup announces a host again, drops program and view, and clears the
 * watcher's recorded calls, so the next case finds exactly one registration. announceHost drives
 * the mock watcher to act out a host coming or going.
 */
#include "main_window_fixture.h"
#include "tray_views.h"
#include "widgets/clickable_picture.h"
#include "widgets/image_list.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

using namespace zl;

namespace {

// Says through the watcher that a tray host is registered or not, as a watcher does when a host comes or goes
// while it stays.
bool announceHost(bool registered)
{
    // Builds a call to the mock's own control interface on the watcher's object, not to the
    // watcher interface itself.
    const auto mock = [](const char* method) {
        return QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                              "org.freedesktop.DBus.Mock", method);
    };
    const QString watcher = "org.kde.StatusNotifierWatcher";
    // The property is updated before the signal is emitted, so anything reacting to the signal
    // already finds the new value.
    QVariantMap properties{{"IsStatusNotifierHostRegistered", registered}};
    const QString signal = registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered";
    // Both calls must get a real reply; the && skips the signal when the property update fails.
    return QDBusConnection::sessionBus().call(mock("UpdateProperties") << watcher << properties).type() ==
               QDBusMessage::ReplyMessage &&
           QDBusConnection::sessionBus()
                   .call(mock("EmitSignal") << watcher << signal << QString() << QVariantList())
                   .type() == QDBusMessage::ReplyMessage;
}

// Renders an icon at the size the host read and fixes its format, so both sides of a QCOMPARE
// share the ARGB32 format.
QImage rendered(const QIcon& picture, const QSize& size)
{
    return picture.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The tray over the StatusNotifierItem D-Bus protocol, with a watcher on a private session bus standing in for
// the desktop's tray.
class TestTraySni : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsHiddenWithItsTip();
    void pictureFollowsActivityAndOnlyChangesGoOut();
    void longTipIsCut();
    void activateBringsTheWindowBack_data();
    void activateBringsTheWindowBack();
    void otherClicksDoNothing();
    void hostLeavingTheWatcherBringsTheWindowBack();
    void menuFollowsTheLanguage_data();
    void menuFollowsTheLanguage();
    void menuShowBringsTheWindowBack();
    void menuCloseEndsTheProgram();

private:
    // Starts the program hidden and follows its item as the tray host would.
    bool start(const QString& how = "/HIDE");

    // Owned for one case only and dropped in cleanup.
    std::unique_ptr<test::MainWindowFixture> m_program;
    std::unique_ptr<test::TrayHostView> m_host;
};

void TestTraySni::init()
{
    // The cases rely on Qt seeing a tray as available; the watcher's host stands in for it.
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    // A fresh view for each case, which finds the item registered by that case's program.
    m_host = std::make_unique<test::TrayHostView>();
}

bool TestTraySni::start(const QString& how)
{
    m_program = test::startHidden(how);
    // Short-circuits in order: the item is looked for only once the program is up, and NewIcon is
    // watched only once the item's bus name is known, because the subscription is bound to that
    // name.
    return m_program && m_host->followRegisteredItem() && m_host->watchNewIcon();
}

void TestTraySni::cleanup()
{
    // A case that announced the host gone must leave it present before the next program starts.
    QVERIFY(announceHost(true));
    m_program.reset();
    m_host.reset();
    // Each case registers a new item with the watcher.
    QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Mock", "ClearCalls"));
}

void TestTraySni::startsHiddenWithItsTip()
{
    QVERIFY(start());
    QVERIFY(!m_program->window.isVisible());
    QCOMPARE(m_host->toolTipTitle(), "Zephlane");
    const QImage shown = m_host->iconPixmap();
    QVERIFY(!shown.isNull());
    // The picture the host receives must be the window's own icon, rendered at the host's size.
    QCOMPARE(shown, rendered(m_program->window.windowIcon(), shown.size()));
}

void TestTraySni::pictureFollowsActivityAndOnlyChangesGoOut()
{
    QVERIFY(start());
    // NewIcon signals counted so far; each picture below must add exactly one.
    int expected = m_host->newIcons;
    test::ScriptedTraffic& traffic = m_program->traffic;
    platform::IpPacketCounts counts;
    // How the IP counters move at each tick for pictures 1 to 4: neither, in, out, both.
    const std::pair<int, int> moves[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // counts keeps running totals across pictures. Picture 1 moves nothing. Picture 2 takes
    // inReceives to 1, 2, 3. Picture 3 holds in at 3 while outRequests goes 1, 2, 3. Picture 4
    // raises both, to 4 to 6 and 4 to 6.
    for (int picture = 1; picture <= 4; ++picture) {
        for (int tick = 0; tick < 3; ++tick) {
            counts.inReceives += moves[picture - 1].first;
            counts.outRequests += moves[picture - 1].second;
            traffic.ipCounters.counts = counts;
            traffic.tick();
        }
        ++expected;
        const QIcon activity = widgets::programPicture(QString("tray/%1.svg").arg(picture));
        const QImage shown = m_host->iconPixmap();
        QCOMPARE(shown, rendered(activity, shown.size()));
        // Gives any extra NewIcon signals time to arrive before they are counted.
        QTest::qWait(100);
        QCOMPARE(m_host->newIcons, expected);
    }
    // An empty icon must send no NewIcon: the count stays where the fourth picture left it.
    m_program->trayIcon.SetTrayIcon(QIcon());
    m_host->iconPixmap();
    QTest::qWait(100);
    QCOMPARE(m_host->newIcons, expected);
}

void TestTraySni::longTipIsCut()
{
    QVERIFY(start());
    // Worked example: the nine characters "Zephlane " repeated eight times make 72 characters, cut
    // to 70; the host must see only the first 63.
    const QString seventy = QString("Zephlane ").repeated(8).left(70);
    m_program->trayIcon.SetTrayTip(seventy);
    QCOMPARE(m_host->toolTipTitle(), seventy.left(63));
}

void TestTraySni::activateBringsTheWindowBack_data()
{
    test::addWaysOfHiding();
}

void TestTraySni::activateBringsTheWindowBack()
{
    QFETCH(QString, how);
    QVERIFY(start(how));
    shell::MainWindow& window = m_program->window;
    // QTRY because the hide may finish after start returns.
    QTRY_VERIFY(!window.isVisible());

    // Activate is the host's left click on the item; it alone must bring the window back.
    m_host->callItem("Activate");
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTraySni::otherClicksDoNothing()
{
    QVERIFY(start());
    // ContextMenu and SecondaryActivate must leave the window hidden and open no popup; the 200 ms
    // wait gives any reaction time to show.
    m_host->callItem("ContextMenu");
    m_host->callItem("SecondaryActivate");
    QTest::qWait(200);
    QVERIFY(!m_program->window.isVisible());
    QVERIFY(!QApplication::activePopupWidget());
}

// A tray host leaves while the watcher stays, as a panel that restarts beside its watcher.
void TestTraySni::hostLeavingTheWatcherBringsTheWindowBack()
{
    QVERIFY(start());
    shell::MainWindow& window = m_program->window;
    // With no host, the hidden window must become Iconic for the window manager, so Qt still
    // counts it as visible.
    QVERIFY(announceHost(false));
    QTRY_COMPARE(test::managedState(window), "Iconic");
    QVERIFY(window.isVisible());

    QVERIFY(announceHost(true));
    // Once the host is back, the icon returns before the window is shown and hidden again.
    QTRY_VERIFY(m_program->trayIcon.TrayShown());
    window.showNormal();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.findChild<QToolButton*>("hideButton")->click();
    QTRY_VERIFY(!window.isVisible());
    // Hiding to the tray withdraws the window, so WM_STATE is gone and managedState gives an empty
    // string.
    QTRY_COMPARE(test::managedState(window), "");
}

void TestTraySni::menuFollowsTheLanguage_data()
{
    test::addTrayMenuLanguages();
}

void TestTraySni::menuFollowsTheLanguage()
{
    QFETCH(QString, flag);
    QFETCH(QStringList, labels);
    // Started shown, not through start, so the flags can be clicked; the item still registers with
    // the watcher.
    m_program = std::make_unique<test::MainWindowFixture>();
    QVERIFY(m_host->followRegisteredItem());
    QVERIFY(QTest::qWaitForWindowExposed(&m_program->window));
    auto* picture = m_program->window.findChild<widgets::ClickablePicture*>(flag);
    QVERIFY(picture);
    QTest::mouseClick(picture, Qt::LeftButton);
    const auto shown = [&] {
        QStringList read;
        for (const test::MenuEntry& entry : m_host->menuEntries())
            read.append(entry.label);
        return read;
    };
    // QTRY because the item's menu may change some time after the click.
    QTRY_COMPARE(shown(), labels);
}

void TestTraySni::menuShowBringsTheWindowBack()
{
    QVERIFY(start());
    const QList<test::MenuEntry> entries = m_host->menuEntries();
    // Two entries in order: index 0 is Show and index 1 is Close, matching the labels in
    // addTrayMenuLanguages.
    QCOMPARE(entries.size(), 2);
    QVERIFY(m_host->clickMenuEntry(entries.at(0).id));
    shell::MainWindow& window = m_program->window;
    QTRY_VERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QTRY_VERIFY(window.isActiveWindow());
    QTRY_VERIFY(test::mostlyPainted(test::onScreen(window)));
}

void TestTraySni::menuCloseEndsTheProgram()
{
    QVERIFY(start());
    const QList<test::MenuEntry> entries = m_host->menuEntries();
    QCOMPARE(entries.size(), 2);
    // Clicking the Close entry must end the program.
    QVERIFY(test::endsTheProgram([&] { m_host->clickMenuEntry(entries.at(1).id); }));
    QVERIFY(!m_program->window.isVisible());
    // The icon went with the window.
    QVERIFY(!m_program->trayIcon.TrayShown());
    // Once the icon is gone, the registered item's bus name must leave the bus.
    QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(m_host->item()).value());
}

QTEST_MAIN(TestTraySni)
#include "test_tray_sni.moc"
