#include "support/logind_mock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>

namespace zl::test {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

constexpr int startTimeoutMs = 20'000;

bool registered()
{
    const QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    return bus && bus->isServiceRegistered(service).value();
}

bool waitFor(bool wanted)
{
    const QDeadlineTimer deadline(startTimeoutMs);
    while (registered() != wanted) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

QDBusMessage callMock(const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, mockInterface, method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call);
}

// Python code for the mock's method body, raising an access-denied error with the message.
QString accessDenied(const QString& message)
{
    QString quoted = message;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("raise dbus.exceptions.DBusException('%1', name='org.freedesktop.DBus.Error.AccessDenied')")
        .arg(quoted);
}

} // namespace

LogindMock::~LogindMock()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.endGroup(SIGKILL);
        // The next mock in this process must not meet this one's name on the bus.
        waitFor(false);
    }
}

bool LogindMock::start()
{
    if (!QDBusConnection::systemBus().isConnected()) {
        m_error = QStringLiteral("no system bus: ") + QDBusConnection::systemBus().lastError().message();
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Debian's interpreter, which has the dbusmock module.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"), QStringLiteral("-t"),
                     QStringLiteral("logind")});
    if (!m_process.waitForStarted() || !waitFor(true)) {
        m_error = QStringLiteral("the logind mock did not come up: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool LogindMock::setMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                           const QString& code)
{
    return callMock(QStringLiteral("AddMethod"), {manager, name, inSignature, outSignature, code}).type() ==
           QDBusMessage::ReplyMessage;
}

bool LogindMock::answerCanReboot(const QString& answer)
{
    return setMethod(QStringLiteral("CanReboot"), {}, QStringLiteral("s"), QStringLiteral("ret = '%1'").arg(answer));
}

bool LogindMock::failCanReboot(const QString& message)
{
    return setMethod(QStringLiteral("CanReboot"), {}, QStringLiteral("s"), accessDenied(message));
}

bool LogindMock::acceptReboot()
{
    return setMethod(QStringLiteral("Reboot"), QStringLiteral("b"), {}, {});
}

bool LogindMock::failReboot(const QString& message)
{
    return setMethod(QStringLiteral("Reboot"), QStringLiteral("b"), {}, accessDenied(message));
}

bool LogindMock::clearCalls()
{
    return callMock(QStringLiteral("ClearCalls"), {}).type() == QDBusMessage::ReplyMessage;
}

QStringList LogindMock::calls() const
{
    // GetCalls gives a(tsav): time, method name, arguments.
    const QDBusMessage reply = callMock(QStringLiteral("GetCalls"), {});
    QStringList result;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return result;
    }
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 time = 0;
        QString method;
        QVariantList arguments;
        list.beginStructure();
        list >> time >> method >> arguments;
        list.endStructure();
        QStringList texts;
        for (const QVariant& argument : arguments) {
            texts.append(argument.toString());
        }
        result.append(method + u'(' + texts.join(QStringLiteral(", ")) + u')');
    }
    list.endArray();
    return result;
}

} // namespace zl::test
