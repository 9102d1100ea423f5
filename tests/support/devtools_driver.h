#pragma once

#include "platform/browser/devtools_connection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace zl::test {

// A bare debugging client that drives the browser the way a user's pages would, and watches what the
// browser itself reports: when each window appears, commits an address and goes.
class DevToolsDriver : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString openerId;
        QString address;
        qint64 createdMs = -1;   // on the driver's clock
        qint64 committedMs = -1; // first non-empty address
        qint64 destroyedMs = -1;
    };

    explicit DevToolsDriver(quint16 port);
    bool isOpen() const { return m_connection.isOpen(); }

    // Sends a command and waits for its result.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {},
                                    const QString& sessionId = {}, int timeoutMs = 10000);

    // Opens a page in a new tab, waits until it has loaded and gives its target and session.
    bool openTab(const QString& address);
    const QString& tabId() const { return m_tabId; }
    // A fresh browser may leave its first pop-ups on their empty starting page for a long while; this opens
    // and closes a few, so that measured pop-ups behave as in a browser that has run for a while.
    void warmUp(const QString& address);
    // Runs script in the tab as if the user had clicked.
    bool runWithGesture(const QString& script);

    qint64 now() const { return m_clock.elapsed(); }
    // Waits until the condition holds, handling events meanwhile.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

    // The next window the tab opens after the given count of windows it had opened.
    QString waitForOpened(qsizetype before, int timeoutMs = 10000);
    qsizetype openedCount() const { return m_opened.size(); }
    // A window that the given one opened.
    QString waitForOpenedBy(const QString& openerId, int timeoutMs = 10000);
    const Seen& seen(const QString& id) const { return m_seen[id]; }
    bool exists(const QString& id);
    void closeWindow(const QString& id);

private:
    void browserEvent(const QString& method, const QJsonObject& params);

    platform::DevToolsConnection m_connection;
    QElapsedTimer m_clock;
    QString m_tabId;
    QString m_tabSession;
    QStringList m_opened;
    mutable QHash<QString, Seen> m_seen;
};

} // namespace zl::test
