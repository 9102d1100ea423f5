/*
 * Starts a headless Chromium with a temporary profile and remote debugging on the loopback
 * address, then waits up to a minute for its debugging port. A requested port is accepted once a
 * TCP connection to it succeeds. With port 0, the browser picks its own port and it is read from
 * the profile. m_port stays 0 if the browser did not start, exited or never answered. The
 * destructor sends SIGTERM to the browser's process group.
 */
#include "support/headless_chromium.h"

#include "support/files.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>

namespace zl::test {

HeadlessChromium::HeadlessChromium(const QStringList& extraArguments, quint16 port)
{
    QStringList arguments{"--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          "--user-data-dir=" + m_profile.path(),
                          "--remote-debugging-address=127.0.0.1",
                          QStringLiteral("--remote-debugging-port=%1").arg(port)};
    // about:blank comes last, after any extra flags, as the page to open.
    arguments << extraArguments << "about:blank";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", m_temporary.path());
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(Program, arguments);
    if (!m_process.waitForStarted(10000))
        return;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && m_process.state() == QProcess::Running;
         QThread::msleep(20)) {
        // Each 20 ms round either probes the requested port or rereads the profile file; with port
        // 45000 requested, m_port becomes 45000 only once it accepts a connection.
        m_port = port ? (answers(port) ? port : 0) : portFromProfile();
        if (m_port)
            break;
    }
}

// A browser asked to pick its own port writes it into its profile folder.
quint16 HeadlessChromium::portFromProfile() const
{
    const QByteArray text = readFile(m_profile.filePath("DevToolsActivePort"));
    // The port is the file's first line. Text without a newline, such as a file still being
    // written, gives 0, and the loop tries again.
    return text.contains('\n') ? text.left(text.indexOf('\n')).toUShort() : 0;
}

bool HeadlessChromium::answers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Each attempt waits at most one second.
    return socket.waitForConnected(1000);
}

HeadlessChromium::~HeadlessChromium()
{
    m_process.endGroup(SIGTERM);
}

bool HeadlessChromium::isInstalled()
{
    return QFileInfo(Program).isExecutable();
}

} // namespace zl::test
