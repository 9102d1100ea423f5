/*
 * Scripts a mocked logind manager on a D-Bus system bus. Each answer or failure replaces the body
 * of CanReboot or Reboot on the manager interface through the wrapped DbusMock, and
 * prepareForSleep emits the manager's PrepareForSleep signal. Every call returns whether the
 * DbusMock accepted it.
 */
#include "support/logind_mock.h"

namespace zl::test {

namespace {

const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

// Python code for the mock's method body, raising an access-denied error with the message.
QString accessDenied(const QString& message)
{
    QString quoted = message;
    // Backslashes are doubled before quotes are escaped, so that the message stays one Python
    // string literal; the reverse order would double the backslashes added for quotes. Example:
    // it's becomes it\'s.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("raise dbus.exceptions.DBusException('%1', name='org.freedesktop.DBus.Error.AccessDenied')")
        .arg(quoted);
}

} // namespace

LogindMock::LogindMock()
    : m_mock(DbusMock::Bus::System, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
             QStringLiteral("logind"))
{
}

bool LogindMock::setMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                           const QString& code)
{
    return m_mock.setMethod(manager, name, inSignature, outSignature, code);
}

bool LogindMock::answerCanReboot(const QString& answer)
{
    // The answer goes in unescaped between single quotes and becomes the string result that
    // signature s declares.
    return setMethod(QStringLiteral("CanReboot"), {}, QStringLiteral("s"), QStringLiteral("ret = '%1'").arg(answer));
}

bool LogindMock::failCanReboot(const QString& message)
{
    return setMethod(QStringLiteral("CanReboot"), {}, QStringLiteral("s"), accessDenied(message));
}

bool LogindMock::acceptReboot()
{
    // Reboot takes one boolean and returns nothing; an empty body makes the call succeed while the
    // mock still records it.
    return setMethod(QStringLiteral("Reboot"), QStringLiteral("b"), {}, {});
}

bool LogindMock::failReboot(const QString& message)
{
    return setMethod(QStringLiteral("Reboot"), QStringLiteral("b"), {}, accessDenied(message));
}

bool LogindMock::prepareForSleep(bool sleeping)
{
    return m_mock.emitSignal(manager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), {sleeping});
}

} // namespace zl::test
