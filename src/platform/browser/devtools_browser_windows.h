#pragma once

#include "platform/browser/browser_debug_port.h"
#include "platform/browser/browser_windows.h"
#include "platform/browser/devtools_connection.h"

#include <QHash>
#include <QSet>
#include <QTimer>

namespace zl::platform {

// The windows of a browser of the Chromium family, over its debugging protocol on a loopback port. While
// started it holds one connection, learns of windows from the browser's own target events and, when
// the browser is not there, tries again every few seconds.
class DevToolsBrowserWindows final : public BrowserWindows {
    Q_OBJECT
public:
    static constexpr int RetryIntervalMs = BrowserRetryIntervalMs;
    // Windows tracked at once: tabs count too, and a browser with more open has no memory left to show
    // them. Bounds what a peer that reports window after window makes us keep.
    static constexpr int MaxTrackedWindows = 2000;
    // The longest address kept of a window. The rule compares only the start of an address with two short
    // prefixes, and the browser allows addresses of 2 MiB; a change beyond the kept part is still told
    // apart by a hash of the whole.
    static constexpr qsizetype MaxAddressLength = 2048;
    // A window opened by another whose page has loaded on its empty starting page (or got as far as it
    // will, when the browser refused its address) is looked at again after this long: time enough for an
    // opener's navigation of it to start, which then is judged on its own address.
    static constexpr int BlankSettleMs = 500;
    // The longest document type kept from a window's report: a type and a subtype of at most 127
    // characters each. A longer one is not kept, and the type is read from the page instead.
    static constexpr qsizetype MaxMimeTypeLength = 255;

    explicit DevToolsBrowserWindows(quint16 port, QObject* parent = nullptr);
    // Failures told already in this run, by what looked for the browser before this watcher.
    void setTold(const QStringList& reasons) { m_told = QSet<QString>(reasons.begin(), reasons.end()); }

    void start() override;
    void stop() override;
    bool isStarted() const override { return m_started; }
    bool isConnected() const override { return m_connection.isOpen(); }

    QList<BrowserWindow> windows() const override;
    std::optional<BrowserWindow> window(const QString& id) const override;
    void examine(const QString& id, QObject* context, LookCallback done) override;
    void close(const QString& id) override;

private:
    // The window's look as measured when it appeared, so that a verdict at its first commit need not
    // wait for a page or a browser that is busy. It holds until the page reports a resize.
    struct EarlyLook {
        int reads = 0;
        int waitingAnswers = 2;
        std::optional<double> pageHeight; // in the window's pixels
        std::optional<int> windowHeight;
        bool resized = false;
        // The latest reader of the look: one before it was for the same address or one since replaced.
        std::function<void()> waiting;
    };

    struct Target {
        BrowserWindow window;
        size_t addressHash = 0; // of the whole committed address
        QString sessionId;
        bool attaching = false;
        bool navigating = false; // a navigation of its page has started and not ended
        bool settling = false;   // a second look at its blank page is due
        QList<std::function<void(const QString& sessionId)>> waiting; // for the session
        EarlyLook early;
        // The type of the document the page last committed, as its own report tells, and a hash of that
        // document's whole address.
        QString documentType;
        size_t documentHash = 0;
        std::function<void()> documentWaiting; // the latest reader of the committed document's type
    };

    void connected();
    void lost(const QString& reason);
    void drop(const QString& reason);
    void browserEvent(const QString& method, const QJsonObject& params, const QString& sessionId);
    void targetReported(const QJsonObject& info);
    void pageEvent(const QString& method, const QJsonObject& params, const QString& sessionId);
    void checkBlank(const QString& id);
    void attach(const QString& id);
    void readEarlyLook(const QString& id, const QString& sessionId);
    void afterEarlyLook(const QString& id, std::function<void()> then);
    void readLook(const QString& id, const QString& sessionId, QObject* context, LookCallback done);

    const quint16 m_port;
    DevToolsConnection m_connection;
    QTimer m_retry;
    QHash<QString, Target> m_targets;
    QHash<QString, QString> m_sessionTargets; // the window of each attached session
    bool m_started = false;
    // Each kind of failure, and the first connection, is told once per run.
    QSet<QString> m_told;
    bool m_toldConnected = false;
};

} // namespace zl::platform
