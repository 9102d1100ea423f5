#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <functional>
#include <memory>

namespace zl::platform {

// True for a browser socket address this program may talk to: ws:// to a literal loopback address.
bool isLoopbackSocketAddress(const QUrl& address);

// One browser-level debugging connection to a browser on this machine: the socket address is asked of
// http://127.0.0.1:<port>/json/version, and nothing is ever sent to an address that is not loopback
// (no proxy, no redirects, host names refused).
class DevToolsConnection : public QObject {
    Q_OBJECT
public:
    // The result of a command, or nothing when the browser answered with an error or the connection went.
    using Reply = std::function<void(const std::optional<QJsonObject>& result)>;

    explicit DevToolsConnection(QObject* parent = nullptr);
    ~DevToolsConnection() override;

    void open(quint16 port);
    // Drops the connection and every pending reply without calling it.
    void close();
    bool isOpen() const;

    // Sends a command, to the browser or to an attached session; the reply runs only while context lives.
    // Nothing is sent, and no reply comes, while the connection is not open.
    void send(const QString& method, const QJsonObject& params = {}, const QString& sessionId = {},
              QObject* context = nullptr, Reply reply = {});

signals:
    void opened();
    // Opening failed, or an open connection was lost.
    void failed(const QString& reason);
    void event(const QString& method, const QJsonObject& params, const QString& sessionId);

private:
    void versionArrived();
    void messageArrived(const QString& text);
    void fail(const QString& reason);
    void shutDown();
    QWebSocket& socket();

    struct Pending {
        QPointer<QObject> context;
        bool hasContext = false;
        Reply reply;
    };

    // The socket address is asked for over a plain socket: no proxy, no redirect, and a refused
    // connection costs nothing but one attempt while no browser runs.
    QTcpSocket m_versionSocket;
    QByteArray m_versionAnswer;
    QTimer m_versionTimeout;
    quint16 m_versionPort = 0;
    std::unique_ptr<QWebSocket> m_socket;
    QHash<qint64, Pending> m_pending;
    qint64 m_nextId = 1;
    bool m_closing = false;
};

} // namespace zl::platform
