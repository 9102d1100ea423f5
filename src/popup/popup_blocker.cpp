/*
 * Connects the blocker to the browser windows' signals and decides for each committed address
 * whether to close the window. judge first asks isCandidate, and only for a candidate has the
 * browser examine the window, finishing in a callback. m_browserWait is a one-shot timer started
 * when the blocker is switched on before any browser has connected; its timeout raises
 * awaitsBrowser unless a connection has come. connectionChanged stops it and marks a browser as
 * seen for the rest of the run.
 */
#include "popup/popup_blocker.h"

#include "platform/browser/browser_windows.h"
#include "popup/popup_rule.h"

namespace zl::popup {

PopupBlocker::PopupBlocker(platform::BrowserWindows& windows, QObject* parent, int browserWaitMs)
    : QObject(parent), m_windows(windows)
{
    connect(&m_windows, &platform::BrowserWindows::addressCommitted, this, &PopupBlocker::judge);
    connect(&m_windows, &platform::BrowserWindows::connectionChanged, this, &PopupBlocker::connectionChanged);
    m_browserWait.setSingleShot(true);
    m_browserWait.setInterval(browserWaitMs);
    // Checked again at timeout: switched off or connected meanwhile gives false.
    connect(&m_browserWait, &QTimer::timeout, this, [this] { setAwaitsBrowser(m_on && !m_windows.isConnected()); });
}

void PopupBlocker::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on) {
        m_windows.start();
        // Once a browser has connected the timer is not started again, so awaitsBrowser stays
        // false.
        if (!m_browserSeen)
            m_browserWait.start();
        // Windows that committed addresses while off were never judged, so all open windows are
        // judged now.
        judgeAll();
    } else {
        m_browserWait.stop();
        setAwaitsBrowser(false);
        m_windows.stop();
    }
}

void PopupBlocker::connectionChanged()
{
    // A lost connection changes nothing here.
    if (!m_windows.isConnected())
        return;
    m_browserSeen = true;
    m_browserWait.stop();
    setAwaitsBrowser(false);
}

void PopupBlocker::setAwaitsBrowser(bool awaits)
{
    if (awaits == m_awaitsBrowser)
        return;
    m_awaitsBrowser = awaits;
    emit awaitsBrowserChanged(awaits);
}

void PopupBlocker::setMainWindowEnabled(bool enabled)
{
    if (enabled == m_mainWindowEnabled)
        return;
    m_mainWindowEnabled = enabled;
    judgeAll();
}

void PopupBlocker::judgeAll()
{
    for (const platform::BrowserWindow& window : m_windows.windows()) {
        if (!window.address.isEmpty())
            judge(window);
    }
}

void PopupBlocker::judge(const platform::BrowserWindow& window)
{
    if (!watching())
        return;
    if (!isCandidate(window.address, window.hasOpener)) {
        emit windowJudged(window.id, window.address, false);
        return;
    }
    // window is captured by value, since the reference passed in may not outlive this call.
    m_windows.examine(window.id, this, [this, window](const std::optional<platform::BrowserWindowLook>& look) {
        // The window may have moved on meanwhile; its new address brings a judgement of its own.
        const std::optional<platform::BrowserWindow> now = m_windows.window(window.id);
        // Also drops the answer when the blocker has stopped watching or the window is gone.
        if (!watching() || !now || now->commits != window.commits)
            return;
        // No look from the browser leaves the window open.
        const bool close = look && shouldClose({now->address, now->hasOpener, look->mimeType, look->toolbar});
        if (close)
            m_windows.close(window.id);
        emit windowJudged(window.id, window.address, close);
    });
}

} // namespace zl::popup
