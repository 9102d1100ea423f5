/*
 * Asks systemd-logind's manager on the system bus whether the machine may restart, or asks it to
 * restart. Both go through callManager, which turns a missing bus, an error reply or a timeout
 * into a failed reply carrying the error message, and a normal reply into success carrying its
 * first argument as text.
 */
#include "platform/session/logind_system_power.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace zl::platform {

namespace {

// A password prompt of polkit may keep the restart request waiting for the user.
constexpr int rebootTimeoutMs = 120'000;

PowerReply callManager(const QString& method, const QVariantList& arguments, bool interactive, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return {false, {}, bus.lastError().message()};
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"), method);
    call.setArguments(arguments);
    call.setInteractiveAuthorizationAllowed(interactive);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {false, {}, reply.errorMessage()};
    }
    return {true, reply.arguments().value(0).toString(), {}};
}

} // namespace

PowerReply LogindSystemPower::canReboot()
{
    // No password prompt and the default timeout: it only asks what logind would allow.
    return callManager(QStringLiteral("CanReboot"), {}, false, -1);
}

PowerReply LogindSystemPower::reboot(bool askForAuthentication)
{
    // The one flag is both logind's interactive argument and the message's permission to let
    // polkit prompt.
    return callManager(QStringLiteral("Reboot"), {askForAuthentication}, askForAuthentication, rebootTimeoutMs);
}

} // namespace zl::platform
