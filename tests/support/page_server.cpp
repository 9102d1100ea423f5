/*
 * Serves canned HTTP responses on the loopback interface, at a port the system picks. Each
 * accepted socket is handled by answer() when it becomes readable and is deleted once it
 * disconnects. answer() looks up the request path first among the query-driven answers, then among
 * the fixed pages, and otherwise replies 404. It closes the connection after each response.
 */
#include "support/page_server.h"

#include <QTcpSocket>

namespace zl::test {

PageServer::PageServer()
{
    // Port 0 lets the system choose the port; port() reads back the one it chose.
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

void PageServer::addAnswer(const QString& path, Answer answer)
{
    m_answers.insert(path, std::move(answer));
}

void PageServer::addPage(const QString& path, const QByteArray& contentType, const QByteArray& body)
{
    m_pages.insert(path, {contentType, body});
}

// Answers once the request's head is complete; every answer closes its connection.
void PageServer::answer(QTcpSocket* socket)
{
    // peek leaves the bytes queued, so a head that arrives in several pieces is seen whole on a
    // later readyRead.
    const QByteArray request = socket->peek(socket->bytesAvailable());
    if (!request.contains("\r\n\r\n"))
        return;
    socket->readAll();
    // The second word of the request line is the target: for GET /a?b=1 HTTP/1.1 it is /a?b=1.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    // Asked as a proxy, it serves every host's pages as its own.
    if (path.startsWith(QLatin1StringView("http://")))
        path = path.mid(path.indexOf(QLatin1Char('/'), 7));
    // For /a?b=1, question is 2, so the lookup key is /a and the answer gets b=1. With no ? in the
    // path, indexOf gives -1 and left(-1) keeps the whole path.
    const qsizetype question = path.indexOf(QLatin1Char('?'));
    const auto answer = m_answers.constFind(path.left(question));
    Page made;
    if (answer != m_answers.constEnd())
        made = {"text/plain", (*answer)(question < 0 ? QString() : path.mid(question + 1))};
    const QString bare = path.left(question);
    // An answer wins over a page on the same path; m_pages[bare] is reached only after contains
    // succeeds, so it inserts nothing.
    const auto page = answer != m_answers.constEnd() ? &made : m_pages.contains(bare) ? &m_pages[bare] : nullptr;
    QByteArray response;
    if (!page) {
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
