#pragma once

#include "platform/browser/browser_reports.h"
#include "platform/browser/browser_windows.h"
#include "platform/browser/native_messaging.h"

#include <QHash>
#include <QSocketNotifier>
#include <map>
#include <memory>

namespace zl::platform {

// The windows of the user's browsers, as their extension reports them through its native hosts, each
// connected on the program's channel while started. Several browsers may be connected at once; each
// connection is bounded in what it makes the program keep, and one that breaks a bound is dropped.
class HostBrowserWindows final : public BrowserWindows {
    Q_OBJECT
public:
    // Browsers connected at once; more are turned away.
    static constexpr int MaxHosts = 16;
    // Tabs tracked for one browser: one with more open has no memory left to show them.
    static constexpr int MaxTabsPerHost = 2000;
    // Commands waiting for a host that does not read.
    static constexpr qsizetype MaxUnsentBytes = 64 * 1024;
    // A window opened by another that stays on its empty starting page (or on what its opener wrote there)
    // is reported this long after its load, unless a navigation has started meanwhile.
    static constexpr int BlankSettleMs = 500;

    explicit HostBrowserWindows(const QString& channelPath, QObject* parent = nullptr);
    ~HostBrowserWindows() override;

    void start() override;
    void stop() override;
    bool isStarted() const override { return m_listener >= 0; }
    bool isConnected() const override { return !m_hosts.empty(); }

    QList<BrowserWindow> windows() const override;
    std::optional<BrowserWindow> window(const QString& id) const override;
    void examine(const QString& id, QObject* context, LookCallback done) override;
    void close(const QString& id) override;

private:
    struct Tab {
        BrowserWindow window;
        BrowserWindowLook look;
        QString reported; // the address of the page's last report
        bool navigating = false;
        int blankWaits = 0; // counts the waits for a blank page to settle: only the latest counts
    };
    struct Host {
        int socket = -1;
        std::unique_ptr<QSocketNotifier> readable;
        std::unique_ptr<QSocketNotifier> writable;
        FrameReader reader;
        QByteArray unsent;
        QHash<qint64, Tab> tabs;
    };

    void accept();
    void read(int number);
    void flush(int number);
    void drop(int number, const char* reason);
    void report(int number, const PageReport& page);
    void tabEvent(int number, const TabEvent& event);
    void awaitBlank(int number, qint64 tab);
    void commit(Tab& tab);
    Tab* find(const QString& id);
    const Tab* find(const QString& id) const;

    const QString m_path;
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_incoming;
    std::map<int, Host> m_hosts; // by a number of their own, never reused in a run
    int m_nextHost = 1;
    bool m_toldFirst = false;
};

} // namespace zl::platform
