#include "platform/devtools_connection.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace zl::platform {

namespace {

constexpr int VersionTimeoutMs = 3000;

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
    // A proxy from the environment would carry our requests off this machine.
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    connect(&m_socket, &QWebSocket::connected, this, &DevToolsConnection::opened);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &DevToolsConnection::messageArrived);
    connect(&m_socket, &QWebSocket::disconnected, this, [this] { fail(m_socket.errorString()); });
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(&m_socket, &QWebSocket::errorOccurred, this, [this] { fail(m_socket.errorString()); });
#else
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this] { fail(m_socket.errorString()); });
#endif
}

DevToolsConnection::~DevToolsConnection()
{
    shutDown();
}

void DevToolsConnection::open(quint16 port)
{
    close();
    QUrl version;
    version.setScheme("http");
    version.setHost("127.0.0.1");
    version.setPort(port);
    version.setPath("/json/version");
    QNetworkRequest request(version);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(VersionTimeoutMs);
    m_versionReply = m_network.get(request);
    connect(m_versionReply, &QNetworkReply::finished, this,
            [this, reply = m_versionReply.data()] { versionArrived(reply); });
}

void DevToolsConnection::versionArrived(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_versionReply)
        return;
    m_versionReply = nullptr;
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString());
    const QUrl address(QJsonDocument::fromJson(reply->readAll()).object().value("webSocketDebuggerUrl").toString());
    if (!isLoopbackSocketAddress(address))
        return fail(QStringLiteral("refused a browser socket that is not on this machine: ") + address.toString());
    m_socket.open(address);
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
    if (QNetworkReply* reply = m_versionReply.data()) {
        m_versionReply = nullptr;
        reply->abort();
    }
    m_socket.abort();
    m_pending.clear();
    m_closing = false;
}

bool DevToolsConnection::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void DevToolsConnection::send(const QString& method, const QJsonObject& params, const QString& sessionId,
                              QObject* context, Reply reply)
{
    if (!isOpen())
        return;
    const qint64 id = m_nextId++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!sessionId.isEmpty())
        message.insert("sessionId", sessionId);
    if (reply)
        m_pending.insert(id, Pending{context, context != nullptr, std::move(reply)});
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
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
    const Pending waiting = std::move(*pending);
    m_pending.erase(pending);
    if (waiting.hasContext && !waiting.context)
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
