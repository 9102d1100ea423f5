/*
 * Finds a free loopback port by listening on port 0 and reading the port assigned; the listener
 * closes on return, so nothing keeps holding the port.
 */
#include "support/free_port.h"

#include <QTcpServer>

namespace zl::test {

quint16 unusedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace zl::test
