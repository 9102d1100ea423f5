#include "support/page_server.h"

#include <QTcpSocket>

namespace zl::test {

PageServer::PageServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString PageServer::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void PageServer::addPage(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    m_pages.insert(path, {contentType, body});
}

// Answers once the request's head is complete; every answer closes its connection.
void PageServer::answer(QTcpSocket* socket)
{
    const QByteArray request = socket->peek(socket->bytesAvailable());
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    const auto page = m_pages.constFind(path);
    QByteArray response;
    if (page == m_pages.constEnd()) {
        response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        response = "HTTP/1.1 200 OK\r\nContent-Type: " + page->contentType +
                   "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(page->body.size()) +
                   "\r\nConnection: close\r\n\r\n" + page->body;
    }
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace zl::test
