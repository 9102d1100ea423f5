#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace zl::platform {
class BrowserWindows;
struct BrowserWindow;
} // namespace zl::platform

namespace zl::popup {

// Closes pop-up browser windows while it is on and the main window takes input. It reacts to the
// browser's own reports: each committed address of a window is judged once, and every open window is
// judged again when the blocker is switched on or the main window takes input again.
class PopupBlocker final : public QObject {
    Q_OBJECT
public:
    // How long the blocker, switched on, waits for a browser before it says none has come.
    static constexpr int DefaultBrowserWaitMs = 10000;

    explicit PopupBlocker(platform::BrowserWindows& windows, QObject* parent = nullptr,
                          int browserWaitMs = DefaultBrowserWaitMs);

    // While off, the browser is not watched at all.
    void setOn(bool on);
    bool isOn() const { return m_on; }

    // A main window that is disabled, or blocked by a modal window, stops all closing.
    void setMainWindowEnabled(bool enabled);
    bool mainWindowEnabled() const { return m_mainWindowEnabled; }

    // Switched on a while ago, and no browser has connected in this run: the user may not have added the
    // extension. Once a browser has connected, never again in the run.
    bool awaitsBrowser() const { return m_awaitsBrowser; }

signals:
    void awaitsBrowserChanged(bool awaits);

    // A window's committed address has been judged: closed or left open.
    void windowJudged(const QString& id, const QString& address, bool closed);

private:
    bool watching() const { return m_on && m_mainWindowEnabled; }
    void judgeAll();
    void judge(const platform::BrowserWindow& window);
    void setAwaitsBrowser(bool awaits);
    void connectionChanged();

    platform::BrowserWindows& m_windows;
    bool m_on = false;
    bool m_mainWindowEnabled = true;
    QTimer m_browserWait;
    bool m_browserSeen = false;
    bool m_awaitsBrowser = false;
};

} // namespace zl::popup
