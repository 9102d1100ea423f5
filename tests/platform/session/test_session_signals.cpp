/*
 * Runs SleepWatch and DbusDesktopNotifications against python-dbusmock services on a private bus
 * started once for all tests. initTestCase starts the bus, points the session bus address at it,
 * then starts the logind and notification mocks; each test clears the recorded calls of the mock
 * it reads before comparing them.
 */
#include "platform/session/desktop_notifications.h"
#include "platform/session/sleep_watch.h"
#include "support/dbus_mock.h"
#include "support/logind_mock.h"
#include "support/private_system_bus.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zl;

// logind's sleep signal and the desktop's notification service, each played by python-dbusmock on a bus of
// the test's own (one bus serves as system and session bus).
class TestSessionSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sleepIsToldWhileADelayLockHoldsIt();
    void notificationReachesTheService();
    void notificationWithoutAServiceIsAFailure();

private:
    std::unique_ptr<test::PrivateSystemBus> m_bus;
    std::unique_ptr<test::LogindMock> m_logind;
    std::unique_ptr<test::DbusMock> m_notifications;
};

void TestSessionSignals::initTestCase()
{
    m_bus = std::make_unique<test::PrivateSystemBus>();
    QVERIFY2(m_bus->start(), qPrintable(m_bus->error()));
    // Set before anything connects to the session bus, so later session bus connections reach the
    // private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
    m_logind = std::make_unique<test::LogindMock>();
    QVERIFY2(m_logind->start(), qPrintable(m_logind->error()));
    m_notifications = std::make_unique<test::DbusMock>(test::DbusMock::Bus::Session,
                                                       "org.freedesktop.Notifications",
                                                       "/org/freedesktop/Notifications", "notification_daemon");
    QVERIFY2(m_notifications->start(), qPrintable(m_notifications->error()));
}

void TestSessionSignals::cleanupTestCase()
{
    // The mocks are stopped before the bus they live on.
    m_notifications.reset();
    m_logind.reset();
    m_bus.reset();
}

void TestSessionSignals::sleepIsToldWhileADelayLockHoldsIt()
{
    QVERIFY(m_logind->clearCalls());
    platform::SleepWatch watch;
    QVERIFY(watch.isWatching());
    QCOMPARE(m_logind->calls(), QStringList{"Inhibit(sleep, Zephlane, Keeping the traffic history, delay)"});

    QSignalSpy sleeping(&watch, &platform::SleepWatch::aboutToSleep);
    QVERIFY(m_logind->prepareForSleep(true));
    QVERIFY(sleeping.wait(5000));
    // Awake again: a new lock for the next time.
    QVERIFY(m_logind->prepareForSleep(false));
    // The new lock is taken after the signal arrives, so the count is polled; the two calls are
    // the first Inhibit and the new one.
    QTRY_COMPARE(m_logind->calls().size(), 2);
    // Waking up does not emit aboutToSleep a second time.
    QCOMPARE(sleeping.size(), 1);
}

void TestSessionSignals::notificationReachesTheService()
{
    QVERIFY(m_notifications->clearCalls());
    platform::DbusDesktopNotifications notifications;
    QVERIFY(notifications.notify("Traffic quota", "80 % of your traffic quota is used."));
    const QStringList calls = m_notifications->calls();
    QCOMPARE(calls.size(), 1);
    // Only the start of the recorded call is compared; the arguments after the body are not
    // checked.
    QVERIFY2(calls.first().startsWith("Notify(Zephlane, 0, zephlane, Traffic quota, 80 % of your traffic quota is used."),
             qPrintable(calls.first()));
}

void TestSessionSignals::notificationWithoutAServiceIsAFailure()
{
    // Stopping the service here leaves none for any later test, so this slot has to stay last,
    // since QtTest runs slots in declaration order.
    m_notifications.reset();
    platform::DbusDesktopNotifications notifications;
    QVERIFY(!notifications.notify("Traffic quota", "nobody hears this"));
}

QTEST_GUILESS_MAIN(TestSessionSignals)
#include "test_session_signals.moc"
