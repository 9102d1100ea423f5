#include "platform/browser/devtools_connection.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QUrl>

namespace zl::platform {

namespace {

// The browser's answer to /json/version is well under a kilobyte.
constexpr qsizetype MaxVersionAnswer = 64 * 1024;

// The browser keeps the connection open after its answer, so the answer's length says when it is whole.
bool isCompleteAnswer(const QByteArray& answer)
{
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    if (bodyStart < 0)
        return false;
    for (const QByteArray& line : answer.left(bodyStart).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return answer.size() - (bodyStart + 4) >= line.mid(colon + 1).trimmed().toLongLong();
    }
    return false;
}

} // namespace

bool isLoopbackSocketAddress(const QUrl& address)
{
    if (!address.isValid() || address.scheme() != QLatin1StringView("ws") || !address.userInfo().isEmpty())
        return false;
    QHostAddress host;
    return host.setAddress(address.host()) && host.isLoopback();
}

DevToolsConnection::DevToolsConnection(QObject* parent) : QObject(parent)
{
    m_clock.start();
    // A proxy from the environment would carry our requests off this machine.
    m_versionSocket.setProxy(QNetworkProxy::NoProxy);
    m_versionTimeout.setSingleShot(true);
    m_versionTimeout.setInterval(AddressTimeoutMs);
    connect(&m_versionTimeout, &QTimer::timeout, this, [this] { fail("the browser did not answer in time"); });
    m_handshakeTimeout.setSingleShot(true);
    m_handshakeTimeout.setInterval(HandshakeTimeoutMs);
    connect(&m_handshakeTimeout, &QTimer::timeout, this,
            [this] { fail("the browser's socket did not complete its handshake in time"); });
    m_replyTimeout.setSingleShot(true);
    connect(&m_replyTimeout, &QTimer::timeout, this, &DevToolsConnection::repliesOverdue);
    connect(&m_versionSocket, &QTcpSocket::connected, this, [this] {
        m_versionSocket.write(QStringLiteral("GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n"
                                             "Connection: close\r\n\r\n")
                                  .arg(m_versionPort)
                                  .toLatin1());
    });
    connect(&m_versionSocket, &QTcpSocket::readyRead, this, [this] {
        m_versionAnswer += m_versionSocket.readAll();
        if (m_versionAnswer.size() > MaxVersionAnswer)
            fail("the browser's answer is too long");
        else if (isCompleteAnswer(m_versionAnswer))
            versionArrived();
    });
    connect(&m_versionSocket, &QTcpSocket::disconnected, this, [this] {
        if (!m_closing)
            versionArrived();
    });
    connect(&m_versionSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::ConnectionRefusedError)
            fail("nothing answers on the port");
        else if (error != QAbstractSocket::RemoteHostClosedError)
            fail("the connection to the port failed");
    });
}

// Made on the first browser found: a web socket loads the TLS libraries, which a blocker that is off or
// finds no browser never needs.
QWebSocket& DevToolsConnection::socket()
{
    if (m_socket)
        return *m_socket;
    m_socket = std::make_unique<QWebSocket>();
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_socket->setMaxAllowedIncomingMessageSize(MaxIncomingMessageBytes);
    m_socket->setMaxAllowedIncomingFrameSize(MaxIncomingFrameBytes);
    connect(m_socket.get(), &QWebSocket::connected, this, [this] {
        m_handshakeTimeout.stop();
        emit opened();
    });
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &DevToolsConnection::messageArrived);
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this,
            [this] { fail("the browser sent a message that is not text"); });
    connect(m_socket.get(), &QWebSocket::disconnected, this, &DevToolsConnection::socketClosed);
    // The socket closes itself on a message past its bounds; it tells first that it is about to.
    connect(m_socket.get(), &QWebSocket::aboutToClose, this, &DevToolsConnection::socketClosed);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(m_socket.get(), &QWebSocket::errorOccurred, this, &DevToolsConnection::socketClosed);
#else
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &DevToolsConnection::socketClosed);
#endif
    return *m_socket;
}

// The socket's own error texts carry what the peer sent (its handshake key among them): only the kind
// of failure is told.
void DevToolsConnection::socketClosed()
{
    if (m_socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        fail("the browser sent a message larger than allowed");
    else if (m_handshakeTimeout.isActive())
        fail("the browser's socket refused the handshake");
    else
        fail("the connection to the browser was lost");
}

DevToolsConnection::~DevToolsConnection()
{
    shutDown();
}

void DevToolsConnection::open(quint16 port)
{
    close();
    m_versionAnswer.clear();
    m_versionPort = port;
    m_versionSocket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    m_versionTimeout.start();
}

// The browser answers with one small JSON document; the socket is done with once it has it.
void DevToolsConnection::versionArrived()
{
    m_versionTimeout.stop();
    const QByteArray answer = std::exchange(m_versionAnswer, {});
    m_closing = true;
    m_versionSocket.abort();
    m_closing = false;
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> status = answer.left(answer.indexOf("\r\n")).split(' ');
    if (bodyStart < 0 || status.size() < 2 || status[1] != "200")
        return fail("the answer is not a browser's");
    const QJsonObject version = QJsonDocument::fromJson(answer.mid(bodyStart + 4)).object();
    const QUrl address(version.value("webSocketDebuggerUrl").toString());
    if (!isLoopbackSocketAddress(address))
        return fail("refused a browser socket that is not on this machine");
    m_handshakeTimeout.start();
    socket().open(address);
}

void DevToolsConnection::close()
{
    shutDown();
}

// Aborting emits the socket's own signals at once; they must not report a failure of their own.
void DevToolsConnection::shutDown()
{
    if (m_closing)
        return;
    m_closing = true;
    m_versionTimeout.stop();
    m_handshakeTimeout.stop();
    m_replyTimeout.stop();
    m_versionSocket.abort();
    if (m_socket)
        m_socket->abort();
    m_pending.clear();
    m_closing = false;
}

bool DevToolsConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

// Every command waits for its answer, also one whose result nobody reads: so the count of requests
// bounds what is written to a peer that never reads, and a peer that stops answering is noticed.
void DevToolsConnection::send(const QString& method, const QJsonObject& params, const QString& sessionId,
                              QObject* context, Reply reply)
{
    if (!isOpen())
        return;
    if (m_pending.size() >= MaxPendingRequests)
        return fail("too many requests await the browser's answer");
    const qint64 id = m_nextId++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.isEmpty())
        message.insert("sessionId", sessionId);
    m_pending.emplace(id, Pending{context, context != nullptr, !sessionId.isEmpty(),
                                  m_clock.elapsed() + ReplyTimeoutMs, std::move(reply)});
    if (!m_replyTimeout.isActive())
        armReplyTimeout();
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void DevToolsConnection::armReplyTimeout()
{
    if (m_pending.empty())
        return m_replyTimeout.stop();
    m_replyTimeout.start(int(std::max<qint64>(0, m_pending.begin()->second.dueMs - m_clock.elapsed())));
}

void DevToolsConnection::repliesOverdue()
{
    const qint64 now = m_clock.elapsed();
    while (!m_pending.empty() && m_pending.begin()->second.dueMs <= now) {
        const Pending overdue = std::move(m_pending.begin()->second);
        m_pending.erase(m_pending.begin());
        if (!overdue.toSession)
            return fail("the browser stopped answering");
        if (overdue.reply && (!overdue.hasContext || overdue.context))
            overdue.reply(std::nullopt);
        if (m_closing || !isOpen())
            return;
    }
    armReplyTimeout();
}

void DevToolsConnection::messageArrived(const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString sessionId = message.value("sessionId").toString();
    if (!message.contains("id")) {
        emit event(message.value("method").toString(), message.value("params").toObject(), sessionId);
        return;
    }
    const auto pending = m_pending.find(message.value("id").toInteger());
    if (pending == m_pending.end())
        return;
    const Pending waiting = std::move(pending->second);
    const bool wasFirst = pending == m_pending.begin();
    m_pending.erase(pending);
    if (wasFirst)
        armReplyTimeout();
    if (!waiting.reply || (waiting.hasContext && !waiting.context))
        return;
    if (message.contains("error"))
        waiting.reply(std::nullopt);
    else
        waiting.reply(message.value("result").toObject());
}

void DevToolsConnection::fail(const QString& reason)
{
    if (m_closing)
        return;
    shutDown();
    emit failed(reason);
}

} // namespace zl::platform
