/*
 * Finds a local browser's debugging socket and holds one web-socket connection to it. open()
 * connects a plain TCP socket to the loopback port and asks for /json/version. The answer counts
 * as done when it is complete, when the browser closes, or it fails on timeout. versionArrived()
 * then checks the status and the socket address and opens the web socket. Commands carry
 * increasing ids and their replies are matched through m_pending; messages without an id are
 * events. Every failure goes through fail(), which shuts both sockets and emits failed once, while
 * m_closing silences the signals the aborts raise.
 */
#include "platform/devtools_connection.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QUrl>

namespace zl::platform {

namespace {

constexpr int VersionTimeoutMs = 3000;
constexpr qsizetype MaxVersionAnswer = 64 * 1024;

// The browser keeps the connection open after its answer, so the answer's length says when it is whole.
bool isCompleteAnswer(const QByteArray& answer)
{
    // Example: with the header "Content-Length: 120", the answer is whole once at least 120 bytes
    // follow the blank line. An answer with no such header waits for the close or the timeout.
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    if (bodyStart < 0)
        return false;
    for (const QByteArray& line : answer.left(bodyStart).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names are compared without regard to case.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            return answer.size() - (bodyStart + 4) >= line.mid(colon + 1).trimmed().toLongLong();
    }
    return false;
}

} // namespace

bool isLoopbackSocketAddress(const QUrl& address)
{
    // Only plain ws is accepted, and an address carrying user info is refused.
    if (!address.isValid() || address.scheme() != QLatin1StringView("ws") || !address.userInfo().isEmpty())
        return false;
    QHostAddress host;
    return host.setAddress(address.host()) && host.isLoopback();
}

DevToolsConnection::DevToolsConnection(QObject* parent) : QObject(parent)
{
    // A proxy from the environment would carry our requests off this machine.
    m_versionSocket.setProxy(QNetworkProxy::NoProxy);
    m_versionTimeout.setSingleShot(true);
    // The timer covers the whole exchange, from open() to the answer.
    m_versionTimeout.setInterval(VersionTimeoutMs);
    connect(&m_versionTimeout, &QTimer::timeout, this, [this] { fail("the browser did not answer in time"); });
    connect(&m_versionSocket, &QTcpSocket::connected, this, [this] {
        // Sent only once the TCP connection is up.
        m_versionSocket.write(QStringLiteral("GET /json/version HTTP/1.1\r\nHost: 127.0.0.1:%1\r\n"
                                             "Connection: close\r\n\r\n")
                                  .arg(m_versionPort)
                                  .toLatin1());
    });
    connect(&m_versionSocket, &QTcpSocket::readyRead, this, [this] {
        m_versionAnswer += m_versionSocket.readAll();
        // Caps the memory a misbehaving listener can make the answer take.
        if (m_versionAnswer.size() > MaxVersionAnswer)
            fail("the browser's answer is too long");
        else if (isCompleteAnswer(m_versionAnswer))
            versionArrived();
    });
    connect(&m_versionSocket, &QTcpSocket::disconnected, this, [this] {
        // When the peer closes after answering, whatever arrived is parsed. During an abort
        // m_closing is set, so the abort's own disconnected signal is ignored.
        if (!m_closing)
            versionArrived();
    });
    connect(&m_versionSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A remote close is handled by the disconnected handler and is not a failure here.
        if (error != QAbstractSocket::RemoteHostClosedError)
            fail(m_versionSocket.errorString());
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
    connect(m_socket.get(), &QWebSocket::connected, this, &DevToolsConnection::opened);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &DevToolsConnection::messageArrived);
    // A drop after opening reports a lost connection. fail() ignores it while shutDown is running.
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] { fail(m_socket->errorString()); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(m_socket.get(), &QWebSocket::errorOccurred, this, [this] { fail(m_socket->errorString()); });
#else
    connect(m_socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this] { fail(m_socket->errorString()); });
#endif
    return *m_socket;
}

DevToolsConnection::~DevToolsConnection()
{
    shutDown();
}

void DevToolsConnection::open(quint16 port)
{
    // Drops any earlier attempt, and its pending replies, without emitting failed.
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
    // Set around the abort so the disconnected handler does not call versionArrived a second time.
    m_closing = true;
    m_versionSocket.abort();
    m_closing = false;
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    // Example: "HTTP/1.1 200 OK" splits into three parts, and the second must be "200".
    const QList<QByteArray> status = answer.left(answer.indexOf("\r\n")).split(' ');
    if (bodyStart < 0 || status.size() < 2 || status[1] != "200")
        return fail("the answer is not a browser's");
    const QJsonObject version = QJsonDocument::fromJson(answer.mid(bodyStart + 4)).object();
    const QUrl address(version.value("webSocketDebuggerUrl").toString());
    if (!isLoopbackSocketAddress(address))
        return fail(QStringLiteral("refused a browser socket that is not on this machine: ") + address.toString());
    // Success is reported by the socket's connected signal as opened; errors come back through
    // fail().
    socket().open(address);
}

void DevToolsConnection::close()
{
    shutDown();
}

// Aborting emits the socket's own signals at once; they must not report a failure of their own.
void DevToolsConnection::shutDown()
{
    // Returns when an abort below signals back into this method.
    if (m_closing)
        return;
    m_closing = true;
    m_versionTimeout.stop();
    m_versionSocket.abort();
    if (m_socket)
        m_socket->abort();
    // Pending replies are dropped without being run.
    m_pending.clear();
    m_closing = false;
}

bool DevToolsConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void DevToolsConnection::send(const QString& method, const QJsonObject& params, const QString& sessionId,
                              QObject* context, Reply reply)
{
    if (!isOpen())
        return;
    // Ids start at 1 and only grow, so each reply maps to one entry.
    const qint64 id = m_nextId++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.isEmpty())
        message.insert("sessionId", sessionId);
    // A command with no reply callback is not recorded, and its answer is dropped on arrival.
    if (reply)
        m_pending.insert(id, Pending{context, context != nullptr, std::move(reply)});
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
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
    // The entry is moved out and erased before the call, so the reply may safely send new
    // commands.
    const Pending waiting = std::move(*pending);
    m_pending.erase(pending);
    if (waiting.hasContext && !waiting.context)
        return;
    // An error answer gives the reply nothing; a missing result gives an empty object.
    if (message.contains("error"))
        waiting.reply(std::nullopt);
    else
        waiting.reply(message.value("result").toObject());
}

void DevToolsConnection::fail(const QString& reason)
{
    // No failure is reported while shutting down, so each breakage is told once.
    if (m_closing)
        return;
    shutDown();
    emit failed(reason);
}

} // namespace zl::platform
