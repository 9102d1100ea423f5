#include "optimizer/system_restart.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>

namespace zl::optimizer {

namespace {

// EWX_SHUTDOWN, EWX_REBOOT, EWX_FORCE, EWX_POWEROFF and EWX_FORCEIFHUNG together.
constexpr std::int32_t allShutdownFlags = 31;

[[noreturn]] void throwShutdownError(std::uint32_t number, const QString& description)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    throw ShutdownError(number, program + QStringLiteral(".mShutDown"), description);
}

// Why the restart is refused: the system's message, or the power manager's answer in a sentence.
QString refusalText(const platform::PowerReply& reply)
{
    if (!reply.ok) {
        return reply.errorMessage;
    }
    return QStringLiteral("The system does not let this user restart it (answer \"%1\").").arg(reply.answer);
}

} // namespace

ShutdownError::ShutdownError(std::uint32_t number, QString source, QString description)
    : std::runtime_error(description.toStdString()), number(number), source(std::move(source)),
      description(std::move(description))
{
}

SystemRestart::SystemRestart(platform::SystemPower& power) : m_power(power)
{
}

bool SystemRestart::ShutdownSystem(std::int32_t flags)
{
    if (flags < 0 || flags > allShutdownFlags) {
        throwShutdownError(InvalidShutdownParameter,
                           QStringLiteral("Invalid parameter to ShutdownSystem: ") + QString::number(flags));
    }
    // Every Linux system asks its power manager (and polkit) whether this user may restart it.
    EnableShutdownPrivilege();
    const platform::PowerReply reply = m_power.reboot(true);
    if (!reply.ok) {
        throwShutdownError(ShutdownFailed, QStringLiteral("ShutdownSystem failed: ") + reply.errorMessage);
    }
    return true;
}

bool SystemRestart::EnableShutdownPrivilege()
{
    const platform::PowerReply reply = m_power.canReboot();
    if (reply.ok && (reply.answer == u"yes" || reply.answer == u"challenge")) {
        return true;
    }
    throwShutdownError(ShutdownNotPermitted,
                       QStringLiteral("Can't enable shutdown: You do not have the privileges to ") +
                           QStringLiteral("shutdown this system. [") + refusalText(reply) + u']');
}

} // namespace zl::optimizer
