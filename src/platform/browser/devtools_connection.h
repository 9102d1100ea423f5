#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <functional>
#include <map>
#include <memory>

namespace zl::platform {

// True for a browser socket address this program may talk to: ws:// to a literal loopback address.
bool isLoopbackSocketAddress(const QUrl& address);

// One browser-level debugging connection to a browser on this machine: the socket address is asked of
// http://127.0.0.1:<port>/json/version, and nothing is ever sent to an address that is not loopback
// (no proxy, no redirects, host names refused). Whatever listens on the port may be hostile, so what it
// can make this program hold is bounded; past a bound the connection fails like any other failure.
class DevToolsConnection : public QObject {
    Q_OBJECT
public:
    // The largest message and frame taken from the browser. The biggest thing the blocker reads is one
    // window's report, which carries its address (the browser allows 2 MiB) and a title made from it;
    // 8 MiB holds both with room to spare, where the socket's own default is about 2 GiB.
    static constexpr quint64 MaxIncomingMessageBytes = 8 * 1024 * 1024;
    static constexpr quint64 MaxIncomingFrameBytes = MaxIncomingMessageBytes;
    // Requests awaiting an answer. The blocker has a few at a time for each new window, so this is far
    // above a burst of pop-ups, and bounds what a peer that reads but never answers makes us keep.
    static constexpr int MaxPendingRequests = 4096;
    // How long one request may wait. The browser answers in milliseconds, and within a second or two on a
    // machine under heavy load. An unanswered request to the browser itself means it is gone; one to a
    // single window (a page stuck in a script) only fails that request.
    static constexpr int ReplyTimeoutMs = 10000;
    // The socket address must come, and the web socket's handshake complete, within a few seconds.
    static constexpr int AddressTimeoutMs = 3000;
    static constexpr int HandshakeTimeoutMs = 5000;

    // The result of a command, or nothing when the browser answered with an error, did not answer in time
    // or the connection went.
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
    // Opening failed, or an open connection was lost. The reason is a fixed text, free of anything the
    // peer chose (keys, addresses), so that one kind of failure reads the same every time.
    void failed(const QString& reason);
    void event(const QString& method, const QJsonObject& params, const QString& sessionId);

private:
    void versionArrived();
    void messageArrived(const QString& text);
    void socketClosed();
    void repliesOverdue();
    void armReplyTimeout();
    void fail(const QString& reason);
    void shutDown();
    QWebSocket& socket();

    struct Pending {
        QPointer<QObject> context;
        bool hasContext = false;
        bool toSession = false;
        qint64 dueMs = 0; // on m_clock
        Reply reply;
    };

    // The socket address is asked for over a plain socket: no proxy, no redirect, and a refused
    // connection costs nothing but one attempt while no browser runs.
    QTcpSocket m_versionSocket;
    QByteArray m_versionAnswer;
    QTimer m_versionTimeout;
    quint16 m_versionPort = 0;
    std::unique_ptr<QWebSocket> m_socket;
    QTimer m_handshakeTimeout;
    // By request number, which is also the order of their deadlines.
    std::map<qint64, Pending> m_pending;
    QTimer m_replyTimeout;
    QElapsedTimer m_clock;
    qint64 m_nextId = 1;
    bool m_closing = false;
};

} // namespace zl::platform
