/*
 * Runs a python-dbusmock template as a child process on the chosen bus and controls it through the
 * mock interface at the same service and path. start() launches the interpreter and polls the bus
 * until the service name is registered. Each control method sends one call and counts as done only
 * when a reply, not an error, comes back. The destructor kills the process group and waits for the
 * name to leave the bus.
 */
#include "support/dbus_mock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QThread>

namespace zl::test {

namespace {

const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// start() and the destructor share this limit: up to 20 seconds for the name to appear or vanish,
// checked every 20 ms.
constexpr int startTimeoutMs = 20'000;

} // namespace

DbusMock::DbusMock(Bus bus, QString service, QString path, QString templateName)
    : m_bus(bus), m_service(std::move(service)), m_path(std::move(path)), m_template(std::move(templateName))
{
}

DbusMock::~DbusMock()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.endGroup(SIGKILL);
        // The next mock in this process must not meet this one's name on the bus.
        waitFor(false);
    }
}

QDBusConnection DbusMock::bus() const
{
    return m_bus == Bus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

bool DbusMock::registered() const
{
    const QDBusConnectionInterface* interface = bus().interface();
    // A missing bus interface counts as not registered, and so does a failed query, whose value()
    // is then false.
    return interface && interface->isServiceRegistered(m_service).value();
}

bool DbusMock::waitFor(bool wanted) const
{
    const QDeadlineTimer deadline(startTimeoutMs);
    while (registered() != wanted) {
        if (deadline.hasExpired()) {
            return false;
        }
        // The thread sleeps between checks and does not handle events, since each registration
        // query is a blocking bus call.
        QThread::msleep(20);
    }
    return true;
}

QDBusMessage DbusMock::callMock(const QString& method, const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, mockInterface, method);
    call.setArguments(arguments);
    return bus().call(call);
}

bool DbusMock::start()
{
    if (!bus().isConnected()) {
        m_error = QStringLiteral("no bus: ") + bus().lastError().message();
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The mock's standard output is discarded, while its error output still reaches the test's
    // log.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock")};
    if (m_bus == Bus::System)
        arguments.append(QStringLiteral("--system"));
    arguments.append({QStringLiteral("-t"), m_template});
    // Debian's interpreter, which has the dbusmock module.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // The process must start and its name must then appear on the bus; waitFor(true) can block for
    // up to the whole start timeout.
    if (!m_process.waitForStarted() || !waitFor(true)) {
        m_error = QStringLiteral("the %1 mock did not come up: ").arg(m_template) + m_process.errorString();
        return false;
    }
    return true;
}

bool DbusMock::setMethod(const QString& interface, const QString& name, const QString& inSignature,
                         const QString& outSignature, const QString& code)
{
    // The mock's AddMethod takes its arguments in this order: interface, method name, input
    // signature, output signature, then the Python body.
    return callMock(QStringLiteral("AddMethod"), {interface, name, inSignature, outSignature, code}).type() ==
           QDBusMessage::ReplyMessage;
}

bool DbusMock::emitSignal(const QString& interface, const QString& name, const QString& signature,
                          const QVariantList& arguments)
{
    return callMock(QStringLiteral("EmitSignal"), {interface, name, signature, arguments}).type() ==
           QDBusMessage::ReplyMessage;
}

bool DbusMock::clearCalls()
{
    return callMock(QStringLiteral("ClearCalls"), {}).type() == QDBusMessage::ReplyMessage;
}

QStringList DbusMock::calls() const
{
    // GetCalls gives a(tsav): time, method name, arguments.
    const QDBusMessage reply = callMock(QStringLiteral("GetCalls"), {});
    QStringList result;
    // An error reply or a reply without arguments gives an empty list rather than a failure.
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
        // Each argument is shown through QVariant::toString. For example, a call SetLevel with "a"
        // and 5 becomes "SetLevel(a, 5)".
        result.append(method + u'(' + texts.join(QStringLiteral(", ")) + u')');
    }
    list.endArray();
    return result;
}

} // namespace zl::test
