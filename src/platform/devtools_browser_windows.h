#pragma once

#include "platform/browser_windows.h"
#include "platform/devtools_connection.h"

#include <QHash>
#include <QTimer>

namespace zl::platform {

// The debugging port given by the environment variable ZEPHLANE_BROWSER_PORT when it holds a port
// number, otherwise 9222.
inline constexpr quint16 DefaultBrowserDebugPort = 9222;
quint16 browserDebugPort();
std::optional<quint16> parsePort(const QString& text);

// The windows of a browser of the Chromium family, over its debugging protocol on a loopback port. While
// started it holds one connection, learns of windows from the browser's own target events and, when
// the browser is not there, tries again every few seconds.
class DevToolsBrowserWindows final : public BrowserWindows {
    Q_OBJECT
public:
    static constexpr int RetryIntervalMs = 3000;

    explicit DevToolsBrowserWindows(quint16 port, QObject* parent = nullptr);

    void start() override;
    void stop() override;
    bool isStarted() const override { return m_started; }
    bool isConnected() const override { return m_connection.isOpen(); }

    QList<BrowserWindow> windows() const override;
    std::optional<BrowserWindow> window(const QString& id) const override;
    void examine(const QString& id, QObject* context, LookCallback done) override;
    void close(const QString& id) override;

private:
    struct Target {
        BrowserWindow window;
        QString sessionId;
        bool attaching = false;
        QList<std::function<void(const QString& sessionId)>> waiting; // for the session
    };

    void connected();
    void lost(const QString& reason);
    void browserEvent(const QString& method, const QJsonObject& params, const QString& sessionId);
    void targetReported(const QJsonObject& info);
    void attach(const QString& id);
    void readLook(const QString& id, const QString& sessionId, QObject* context, LookCallback done);

    const quint16 m_port;
    DevToolsConnection m_connection;
    QTimer m_retry;
    QHash<QString, Target> m_targets;
    bool m_started = false;
    QString m_lastFailure;
};

} // namespace zl::platform
