/*
 * Runs a private dbus-daemon as a system bus on a socket in a temporary folder and points
 * DBUS_SYSTEM_BUS_ADDRESS at it. start() writes the configuration, launches the daemon, waits for
 * the address it prints and exports it. The destructor ends the daemon's group with SIGKILL.
 */
#include "support/private_system_bus.h"

#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace zl::test {

namespace {

constexpr int startTimeoutMs = 10'000;

QByteArray configuration(const QString& socket)
{
    // The policy lets any user own any name and send to or receive from any peer, so a mock can
    // claim a system name; EXTERNAL authenticates a client by its process's user.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>system</type>\n"
           "  <listen>unix:path=" +
           socket.toUtf8() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

PrivateSystemBus::PrivateSystemBus()
    // The bus ends with the test process even when that crashes; the mock on it ends with the bus.
    : m_daemon([] { prctl(PR_SET_PDEATHSIG, SIGTERM); })
{
}

PrivateSystemBus::~PrivateSystemBus()
{
    m_daemon.endGroup(SIGKILL);
}

bool PrivateSystemBus::start()
{
    // Without the temporary folder there is nowhere to put the configuration or the socket.
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QFile config(m_folder.filePath(QStringLiteral("system-bus.conf")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(configuration(m_folder.filePath(QStringLiteral("system_bus_socket")))) < 0) {
        m_error = QStringLiteral("cannot write ") + config.fileName();
        return false;
    }
    config.close();
    // --nofork keeps the daemon as the started child, so it can be read and killed;
    // --print-address=1 writes the address to standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The daemon prints its address once it listens.
    while (!m_daemon.canReadLine()) {
        // Each wait allows up to ten seconds for more output; the loop continues until a whole
        // line has arrived.
        if (!m_daemon.waitForReadyRead(startTimeoutMs)) {
            m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString() + u' ' +
                      QString::fromLocal8Bit(m_daemon.readAllStandardError());
            return false;
        }
    }
    // trimmed drops the trailing newline.
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    // Exporting the address sends this process's later system bus connections, and those of
    // children it starts afterwards, to the private bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

} // namespace zl::test
