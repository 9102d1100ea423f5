/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and holds a sleep delay lock
 * between sleeps, as the descriptor that Inhibit returns. When the signal carries true, it emits
 * aboutToSleep and then drops the lock so the sleep can go ahead. When it carries false, after
 * waking, it takes a fresh lock for the next sleep.
 */
#include "platform/session/sleep_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace zl::platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

SleepWatch::SleepWatch(QObject* parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    m_watching = bus.connect(Service, Path, Manager, QStringLiteral("PrepareForSleep"), this,
                             SLOT(onPrepareForSleep(bool)));
    // Only a watch that receives the signal takes a lock, since it alone can let go of it before a
    // sleep.
    if (m_watching)
        takeDelayLock();
}

void SleepWatch::takeDelayLock()
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call.setArguments({QStringLiteral("sleep"), QStringLiteral("Zephlane"),
                       QStringLiteral("Keeping the traffic history"), QStringLiteral("delay")});
    // Blocks for at most 5000 ms; an error or timeout leaves m_delayLock empty, so the next sleep
    // is not delayed.
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        m_delayLock = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
}

void SleepWatch::onPrepareForSleep(bool sleeping)
{
    if (!sleeping) {
        // The lock was given up before sleeping, so a new one is needed to cover the next sleep.
        takeDelayLock();
        return;
    }
    emit aboutToSleep();
    // Closing the descriptor lets the machine go to sleep.
    m_delayLock = QDBusUnixFileDescriptor();
}

} // namespace zl::platform
