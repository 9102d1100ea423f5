// What a program on the browser's debugging port sends the pop-up blocker: web socket messages, one per
// line of the input, to a blocker that is on and connected. The blocker's own requests are numbered from
// 1 on each connection, so an input answers them by number.

#include "platform/browser/devtools_browser_windows.h"
#include "popup/popup_blocker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace zl;

namespace {

// More messages than this add nothing that fewer do not reach, and slow every run.
constexpr int MaxMessages = 512;

// Sleeps until an event comes: the blocker and the fake browser share this thread.
bool waitFor(const std::function<bool()>& condition)
{
    QTimer wake;
    wake.start(5000);
    for (const QDeadlineTimer deadline(5000); !condition();) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A browser's two doors on loopback: the address of its socket, asked over plain HTTP, and the socket.
struct FakeBrowser {
    FakeBrowser() : sockets("devtools", QWebSocketServer::NonSecureMode)
    {
        if (!sockets.listen(QHostAddress::LocalHost) || !version.listen(QHostAddress::LocalHost))
            std::abort();
        const QByteArray body =
            "{\"webSocketDebuggerUrl\": \"ws://127.0.0.1:" + QByteArray::number(sockets.serverPort()) +
            "/devtools/browser/fuzz\"}";
        answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n\r\n" + body;
        QObject::connect(&version, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = version.nextPendingConnection()) {
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
                    if (client->readAll().contains("\r\n\r\n"))
                        client->write(answer);
                });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            }
        });
    }

    QTcpServer version;
    QWebSocketServer sockets;
    QByteArray answer;
};

FakeBrowser& fakeBrowser()
{
    static int argc = 1;
    static char name[] = "devtools_peer_fuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    // Each run's blocker tells its connection; a hundred lines a second say nothing.
    [[maybe_unused]] static const QtMessageHandler quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static FakeBrowser browser;
    return browser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FakeBrowser& browser = fakeBrowser();
    const QList<QByteArray> messages =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n');
    if (messages.size() > MaxMessages)
        return -1;

    platform::DevToolsBrowserWindows windows(browser.version.serverPort());
    popup::PopupBlocker blocker(windows);
    blocker.setOn(true);
    if (!waitFor([&] { return browser.sockets.hasPendingConnections(); }))
        std::abort(); // the blocker did not find the browser
    const std::unique_ptr<QWebSocket> peer(browser.sockets.nextPendingConnection());
    if (!waitFor([&] { return windows.isConnected(); }))
        std::abort();

    for (const QByteArray& message : messages)
        peer->sendTextMessage(QString::fromUtf8(message));
    // The answer to a ping comes after every message sent before it has been read, unless the blocker
    // dropped the connection on the way.
    bool answered = false;
    QObject::connect(peer.get(), &QWebSocket::pong, [&] { answered = true; });
    peer->ping();
    if (!waitFor([&] { return answered || !windows.isConnected(); }))
        std::abort(); // the blocker stopped reading
    for (const platform::BrowserWindow& window : windows.windows()) {
        if (window.address.size() > platform::DevToolsBrowserWindows::MaxAddressLength)
            std::abort();
    }
    if (windows.windows().size() > platform::DevToolsBrowserWindows::MaxTrackedWindows)
        std::abort();

    blocker.setOn(false);
    peer->abort();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
