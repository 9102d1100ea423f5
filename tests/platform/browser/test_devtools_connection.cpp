#include "platform/browser/browser_debug_port.h"
#include "platform/browser/devtools_browser_windows.h"
#include "platform/browser/devtools_connection.h"
#include "support/core_application.h"
#include "support/devtools_driver.h"
#include "support/headless_chromium.h"
#include "support/page_server.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace zl;

TEST(DevToolsConnection, TalksOnlyToLiteralLoopbackSocketAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"ws://127.0.0.1:9222/devtools/browser/1", true},        {"ws://[::1]:9222/devtools/browser/1", true},
        {"ws://localhost:9222/devtools/browser/1", false},       {"ws://192.0.2.1:9222/devtools/browser/1", false},
        {"ws://browser.example:9222/devtools/browser/1", false}, {"ws://0.0.0.0:9222/devtools/browser/1", false},
        {"ws://user@127.0.0.1:9222/devtools/browser/1", false},  {"wss://127.0.0.1:9222/devtools/browser/1", false},
        {"http://127.0.0.1:9222/devtools/browser/1", false},     {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(platform::isLoopbackSocketAddress(QUrl(address)), allowed) << address;
}

TEST(DevToolsConnection, PortComesFromAPortNumberOnly)
{
    EXPECT_EQ(platform::parsePort("9333"), 9333);
    EXPECT_EQ(platform::parsePort(" 9333 "), 9333);
    EXPECT_EQ(platform::parsePort("0"), std::nullopt);
    EXPECT_EQ(platform::parsePort("65536"), std::nullopt);
    EXPECT_EQ(platform::parsePort("-1"), std::nullopt);
    EXPECT_EQ(platform::parsePort("abc"), std::nullopt);
    EXPECT_EQ(platform::parsePort(""), std::nullopt);
}

// A debugging endpoint that names a socket on another machine is refused before anything goes there.
TEST(DevToolsConnection, RefusesASocketOffThisMachine)
{
    test::ensureCoreApplication();
    test::PageServer server;
    server.addPage("/json/version", "application/json",
                   R"({"webSocketDebuggerUrl": "ws://192.0.2.1:9222/devtools/browser/1"})");
    platform::DevToolsConnection connection;
    QString reason;
    bool opened = false;
    QObject::connect(&connection, &platform::DevToolsConnection::failed, [&](const QString& why) { reason = why; });
    QObject::connect(&connection, &platform::DevToolsConnection::opened, [&] { opened = true; });
    connection.open(server.port());
    ASSERT_TRUE(test::DevToolsDriver::waitFor([&] { return !reason.isEmpty(); }));
    // Told in fixed words: the address the peer chose stays out of the log.
    EXPECT_EQ(reason, "refused a browser socket that is not on this machine");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(connection.isOpen());
}

// Without a browser the watcher tries again every few seconds, not in a loop, and finds the browser once
// it is started.
TEST(DevToolsBrowserWindows, WaitsCalmlyForTheBrowser)
{
    if (!test::HeadlessChromium::isInstalled())
        GTEST_SKIP() << "no Chromium";
    test::ensureCoreApplication();
    quint16 port = 0;
    platform::DevToolsBrowserWindows* watching = nullptr;
    {
        // Something on the port that is no browser: it counts the attempts and refuses each.
        QTcpServer notABrowser;
        notABrowser.listen(QHostAddress::LocalHost, 0);
        port = notABrowser.serverPort();
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> attempts;
        QObject::connect(&notABrowser, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = notABrowser.nextPendingConnection()) {
                attempts.push_back(clock.elapsed());
                socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        watching = new platform::DevToolsBrowserWindows(port);
        watching->start();
        // The second attempt comes a retry interval after the first was refused, however busy the machine (a
        // coarse timer may fire 5% early).
        test::DevToolsDriver::waitFor([&] { return attempts.size() >= 2; },
                                      3 * platform::DevToolsBrowserWindows::RetryIntervalMs + 30000);
        EXPECT_FALSE(watching->isConnected());
        ASSERT_EQ(attempts.size(), 2u);
        EXPECT_GE(attempts[1] - attempts[0], platform::DevToolsBrowserWindows::RetryIntervalMs * 95 / 100);
    }
    const std::unique_ptr<platform::DevToolsBrowserWindows> windows(watching);

    test::HeadlessChromium chromium({}, port);
    ASSERT_EQ(chromium.port(), port);
    EXPECT_TRUE(test::DevToolsDriver::waitFor([&] { return windows->isConnected(); },
                                              platform::DevToolsBrowserWindows::RetryIntervalMs + 30000));
    EXPECT_TRUE(test::DevToolsDriver::waitFor([&] { return !windows->windows().isEmpty(); }));

    windows->stop();
    EXPECT_FALSE(windows->isConnected());
    EXPECT_TRUE(windows->windows().isEmpty());
}
