#pragma once

#include "platform/browser/browser_windows.h"

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

namespace zl::platform {

// The module that holds the connection to the browser exports this function, which makes its watcher; it
// tells no failure again that was told before it.
using CreateBrowserWindows = BrowserWindows*(quint16 port, const QStringList& told);
inline constexpr char CreateBrowserWindowsSymbol[] = "zephlaneCreateBrowserWindows";

// Where the module lies: beside the program file, in the build tree as installed.
QString browserModulePath(const QString& programFolder);

// The browser's windows, watched by the module loaded from a file only once something answers on the
// debugging port. The module links the network libraries, so a blocker that is off, or that finds no
// browser, never maps them. Until then it looks for a listener with a bare connection every few seconds;
// once the module is loaded it does everything itself, and it stays loaded. A module that cannot be loaded
// is told once and leaves the blocker without windows to watch.
class OnDemandBrowserWindows final : public BrowserWindows {
    Q_OBJECT
public:
    OnDemandBrowserWindows(quint16 port, const QString& modulePath, QObject* parent = nullptr);
    ~OnDemandBrowserWindows() override;

    void start() override;
    void stop() override;
    bool isStarted() const override { return m_started; }
    bool isConnected() const override { return m_loaded && m_loaded->isConnected(); }

    QList<BrowserWindow> windows() const override;
    std::optional<BrowserWindow> window(const QString& id) const override;
    void examine(const QString& id, QObject* context, LookCallback done) override;
    void close(const QString& id) override;

private:
    void probe();
    void probed(int error);
    void endProbe();
    void load();

    const quint16 m_port;
    const QString m_modulePath;
    std::unique_ptr<BrowserWindows> m_loaded;
    bool m_loadFailed = false;
    bool m_started = false;
    int m_probe = -1;
    std::unique_ptr<QSocketNotifier> m_probeDone;
    QTimer m_probeTimeout;
    QTimer m_retry;
    // The failures already told: each once per run.
    QStringList m_told;
};

} // namespace zl::platform
