/*
 * Sends one message to the desktop's notification service on the session bus and reports whether
 * the call got a normal reply.
 */
#include "platform/session/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace zl::platform {

bool DbusDesktopNotifications::notify(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus no service can take the message, so it counts as not taken.
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, id to replace (none), icon, summary, body, actions, hints, timeout (the server's own).
    call.setArguments({QStringLiteral("Zephlane"), 0u, QStringLiteral("zephlane"), summary, body, QStringList(),
                       QVariantMap(), -1});
    // Waits at most five seconds; an error reply or a timeout gives false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace zl::platform
