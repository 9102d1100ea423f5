/*
 * Starts and stops a tray host for the desktop tests and waits until the host is seen, or no
 * longer seen. For XEmbed it runs trayer; otherwise it runs python-dbusmock with the watcher
 * template. start on a running process only reports held, and stop ends the process group and then
 * waits for held to turn false. Both waits use the same 20-second limit.
 */
#include "tray_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSystemTrayIcon>
#include <QTest>

namespace zl::test {

namespace {

constexpr int StartMs = 20000;

} // namespace

bool TrayHost::start()
{
    if (m_process.state() != QProcess::NotRunning)
        return held();
    if (m_protocol == Protocol::Xembed) {
        m_process.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                                   "--SetDockType", "true", "--transparent", "false"});
    } else {
        m_process.start("/usr/bin/python3", {"-m", "dbusmock", "--session", "-t",
                                             QString(ZEPHLANE_TEST_SUPPORT_DIR) + "/status_notifier_watcher.py"});
    }
    return m_process.waitForStarted() && QTest::qWaitFor([this] { return held(); }, StartMs);
}

bool TrayHost::stop()
{
    m_process.endGroup();
    return QTest::qWaitFor([this] { return !held(); }, StartMs);
}

bool TrayHost::held() const
{
    // Qt's own view of the X tray, which follows the tray's announcements on Qt's connection to the display.
    if (m_protocol == Protocol::Xembed)
        return QSystemTrayIcon::isSystemTrayAvailable();
    // Without a session-bus interface, the host counts as not held.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered("org.kde.StatusNotifierWatcher").value();
}

} // namespace zl::test
