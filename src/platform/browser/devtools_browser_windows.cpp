#include "platform/browser/devtools_browser_windows.h"

#include <QJsonArray>
#include <QPointer>
#include <cmath>
#include <memory>

namespace zl::platform {

namespace {

// The look of one window is put together from answers that arrive in any order.
struct LookParts {
    std::optional<int> windowHeight;
    std::optional<double> pageHeight;
    std::optional<QString> mimeType;
    int waiting = 3;
};

// The window's height where a frame can be measured: not for a window that is minimized or fills the
// screen.
std::optional<int> measurableHeight(const std::optional<QJsonObject>& answer)
{
    if (!answer)
        return std::nullopt;
    const QJsonObject bounds = answer->value("bounds").toObject();
    const QString state = bounds.value("windowState").toString();
    if (state != QLatin1StringView("normal") && state != QLatin1StringView("maximized"))
        return std::nullopt;
    const QJsonValue height = bounds.value("height");
    if (!height.isDouble())
        return std::nullopt;
    return height.toInt();
}

// The page's visible height, in the same pixels as the window's.
std::optional<double> pageHeight(const std::optional<QJsonObject>& layout)
{
    if (!layout)
        return std::nullopt;
    const QJsonValue page = layout->value("cssLayoutViewport").toObject().value("clientHeight");
    if (!page.isDouble())
        return std::nullopt;
    return page.toDouble() * layout->value("cssVisualViewport").toObject().value("zoom").toDouble(1.0);
}

// The window's frame: its height on screen less the page's visible height.
std::optional<BrowserWindowLook> lookFrom(const LookParts& parts)
{
    if (!parts.mimeType)
        return std::nullopt;
    BrowserWindowLook look;
    look.mimeType = *parts.mimeType;
    if (parts.windowHeight && parts.pageHeight)
        look.frameHeight = *parts.windowHeight - static_cast<int>(std::lround(*parts.pageHeight));
    return look;
}

size_t documentHash(const QJsonObject& frame)
{
    return qHash(frame.value("url").toString() + frame.value("urlFragment").toString());
}

} // namespace

DevToolsBrowserWindows::DevToolsBrowserWindows(quint16 port, QObject* parent) : BrowserWindows(parent), m_port(port)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { m_connection.open(m_port); });
    connect(&m_connection, &DevToolsConnection::opened, this, &DevToolsBrowserWindows::connected);
    connect(&m_connection, &DevToolsConnection::failed, this, &DevToolsBrowserWindows::lost);
    connect(&m_connection, &DevToolsConnection::event, this, &DevToolsBrowserWindows::browserEvent);
}

void DevToolsBrowserWindows::start()
{
    if (m_started)
        return;
    m_started = true;
    m_connection.open(m_port);
}

void DevToolsBrowserWindows::stop()
{
    m_started = false;
    m_retry.stop();
    m_connection.close();
    m_targets.clear();
    m_sessionTargets.clear();
}

QList<BrowserWindow> DevToolsBrowserWindows::windows() const
{
    QList<BrowserWindow> all;
    for (const Target& target : m_targets)
        all.append(target.window);
    return all;
}

std::optional<BrowserWindow> DevToolsBrowserWindows::window(const QString& id) const
{
    const auto found = m_targets.find(id);
    if (found == m_targets.end())
        return std::nullopt;
    return found->window;
}

void DevToolsBrowserWindows::connected()
{
    if (!std::exchange(m_toldConnected, true))
        qInfo("Pop-up blocker: connected to the browser on 127.0.0.1:%u", unsigned(m_port));
    // The browser answers with one creation event for every window already open, then reports changes.
    m_connection.send("Target.setDiscoverTargets", {{"discover", true}});
}

void DevToolsBrowserWindows::lost(const QString& reason)
{
    if (!m_told.contains(reason)) {
        m_told.insert(reason);
        qInfo("Pop-up blocker: no browser on 127.0.0.1:%u: %s; trying again every %d s", unsigned(m_port),
              qUtf8Printable(reason), RetryIntervalMs / 1000);
    }
    m_targets.clear();
    m_sessionTargets.clear();
    if (m_started)
        m_retry.start();
}

// A bound of our own was passed: the connection goes and is tried again like any that failed.
void DevToolsBrowserWindows::drop(const QString& reason)
{
    m_connection.close();
    lost(reason);
}

void DevToolsBrowserWindows::browserEvent(const QString& method, const QJsonObject& params, const QString& sessionId)
{
    if (!sessionId.isEmpty())
        return pageEvent(method, params, sessionId);
    if (method == QLatin1StringView("Target.targetCreated") || method == QLatin1StringView("Target.targetInfoChanged"))
        targetReported(params.value("targetInfo").toObject());
    else if (method == QLatin1StringView("Target.targetDestroyed")) {
        const auto found = m_targets.find(params.value("targetId").toString());
        if (found != m_targets.end()) {
            m_sessionTargets.remove(found->sessionId);
            m_targets.erase(found);
        }
    } else if (method == QLatin1StringView("Target.detachedFromTarget")) {
        const auto found = m_targets.find(params.value("targetId").toString());
        if (found != m_targets.end() && found->sessionId == params.value("sessionId").toString()) {
            m_sessionTargets.remove(found->sessionId);
            found->sessionId.clear();
        }
    }
}

// Every committed address is reported once, also when an open window moves on to another page.
void DevToolsBrowserWindows::targetReported(const QJsonObject& info)
{
    if (info.value("type").toString() != QLatin1StringView("page"))
        return;
    const QString id = info.value("targetId").toString();
    auto found = m_targets.find(id);
    if (found == m_targets.end()) {
        if (m_targets.size() >= MaxTrackedWindows)
            return drop("the browser reports more windows than are tracked");
        found = m_targets.insert(id, Target{});
        found->window.id = id;
    }
    // The browser stops granting access to an opener once it has closed, but the page still has its
    // window.opener: what was once reported holds.
    if (info.value("canAccessOpener").toBool())
        found->window.hasOpener = true;
    if (found->window.hasOpener) {
        attach(id);
        found = m_targets.find(id); // a request past the bound drops every window
        if (found == m_targets.end())
            return;
    }
    const QString address = info.value("url").toString();
    // A new window first shows the empty document it starts with; whether it stays there is told by its
    // page's own events.
    if (address.isEmpty() || (found->window.commits == 0 && address == QLatin1StringView("about:blank")))
        return;
    const size_t hash = qHash(address);
    if (found->window.commits > 0 && hash == found->addressHash)
        return;
    found->addressHash = hash;
    found->window.address = address.left(MaxAddressLength);
    ++found->window.commits;
    found->navigating = false;
    const BrowserWindow committed = found->window;
    emit addressCommitted(committed);
}

// The events of the page of a window opened by another: whether a navigation is on its way, and when the
// loading of its document has finished.
void DevToolsBrowserWindows::pageEvent(const QString& method, const QJsonObject& params, const QString& sessionId)
{
    const QString id = m_sessionTargets.value(sessionId);
    const auto found = m_targets.find(id);
    if (id.isEmpty() || found == m_targets.end())
        return;
    // Told only of the page's own frame, after every answer it gave before.
    if (method == QLatin1StringView("Page.frameResized")) {
        found->early.resized = true;
        return;
    }
    if (method == QLatin1StringView("Page.frameNavigated")) {
        const QJsonObject frame = params.value("frame").toObject();
        if (frame.value("id").toString() != id)
            return;
        const QString type = frame.value("mimeType").toString();
        found->documentType = type.size() <= MaxMimeTypeLength ? type : QString();
        found->documentHash = documentHash(frame);
        if (found->documentHash == found->addressHash && found->documentWaiting)
            std::exchange(found->documentWaiting, {})();
        return;
    }
    if (params.value("frameId").toString() != id)
        return; // a frame inside the page
    const QString lifecycle = params.value("name").toString();
    if (method == QLatin1StringView("Page.frameStartedNavigating")) {
        found->navigating = true;
    } else if (method == QLatin1StringView("Page.frameStoppedLoading") ||
               (method == QLatin1StringView("Page.lifecycleEvent") &&
                (lifecycle == QLatin1StringView("load") || lifecycle == QLatin1StringView("DOMContentLoaded")))) {
        if (method == QLatin1StringView("Page.frameStoppedLoading"))
            found->navigating = false;
        // An opener that sends its new window elsewhere starts that navigation only after the blank page
        // has loaded; and the browser says no more of a window whose address it refused before we were
        // attached, its document got as far as it will. Both are seen a moment later.
        if (!std::exchange(found->settling, true))
            QTimer::singleShot(BlankSettleMs, this, [this, id] {
                const auto found = m_targets.find(id);
                if (found == m_targets.end())
                    return;
                found->settling = false;
                checkBlank(id);
            });
    }
}

// A window opened by another, whose loading has finished on its empty starting page, is reported with
// the address its page has, about:blank, unless a navigation is on its way: the browser shows that
// navigation's address for the window until it commits.
void DevToolsBrowserWindows::checkBlank(const QString& id)
{
    const auto stillBlank = [this](const QString& id) {
        const auto found = m_targets.find(id);
        return found != m_targets.end() && found->window.hasOpener && found->window.commits == 0 && !found->navigating;
    };
    if (!stillBlank(id))
        return;
    m_connection.send("Target.getTargetInfo", {{"targetId", id}}, {}, this,
                      [this, id, stillBlank](const std::optional<QJsonObject>& result) {
                          if (!result || !stillBlank(id))
                              return;
                          const QString shown = result->value("targetInfo").toObject().value("url").toString();
                          if (!shown.isEmpty() && shown != QLatin1StringView("about:blank"))
                              return;
                          Target& target = m_targets[id];
                          target.window.address = QStringLiteral("about:blank");
                          target.addressHash = qHash(target.window.address);
                          ++target.window.commits;
                          const BrowserWindow committed = target.window;
                          emit addressCommitted(committed);
                      });
}

void DevToolsBrowserWindows::examine(const QString& id, QObject* context, LookCallback done)
{
    const auto found = m_targets.find(id);
    if (found == m_targets.end() || !m_connection.isOpen()) {
        QTimer::singleShot(0, context, [done] { done(std::nullopt); });
        return;
    }
    if (!found->sessionId.isEmpty())
        return readLook(id, found->sessionId, context, std::move(done));
    found->waiting.append([this, id, guard = QPointer<QObject>(context), done](const QString& sessionId) {
        if (!guard)
            return;
        if (sessionId.isEmpty())
            return done(std::nullopt);
        readLook(id, sessionId, guard, done);
    });
    attach(id);
}

// A window that another one opened is attached to as soon as it appears, so that its look can be read
// the moment its address commits, and its page's events tell when it has loaded.
void DevToolsBrowserWindows::attach(const QString& id)
{
    Target& target = m_targets[id];
    if (target.attaching || !target.sessionId.isEmpty())
        return;
    target.attaching = true;
    m_connection.send("Target.attachToTarget", {{"targetId", id}, {"flatten", true}}, {}, this,
                      [this, id](const std::optional<QJsonObject>& result) {
                          const auto found = m_targets.find(id);
                          if (found == m_targets.end())
                              return;
                          found->attaching = false;
                          found->sessionId = result ? result->value("sessionId").toString() : QString();
                          const QString sessionId = found->sessionId;
                          const auto waiting = std::exchange(found->waiting, {});
                          if (!sessionId.isEmpty()) {
                              m_sessionTargets.insert(sessionId, id);
                              // Once enabled, the page tells at once how far its document has loaded.
                              m_connection.send("Page.enable", {}, sessionId);
                              m_connection.send("Page.setLifecycleEventsEnabled", {{"enabled", true}}, sessionId);
                              readEarlyLook(id, sessionId);
                          } else {
                              found->early.waitingAnswers = 0;
                          }
                          for (const auto& reader : waiting)
                              reader(sessionId);
                      });
}

// The page is asked for its height at once, behind its enabling: a page that is busy answers late, but
// mostly still before its first address commits, and a resize it makes later is reported after. The
// browser, asked for the window's height at the same time, answers long before.
void DevToolsBrowserWindows::readEarlyLook(const QString& id, const QString& sessionId)
{
    const auto found = m_targets.find(id);
    if (found == m_targets.end())
        return;
    // A window attached again is measured again; answers to the earlier reads no longer count.
    EarlyLook& early = found->early;
    const int read = ++early.reads;
    early.waitingAnswers = 2;
    early.pageHeight.reset();
    early.windowHeight.reset();
    early.resized = false;
    const auto current = [this, id, read]() -> EarlyLook* {
        const auto found = m_targets.find(id);
        return found != m_targets.end() && found->early.reads == read ? &found->early : nullptr;
    };
    const auto answered = [current] {
        EarlyLook* early = current();
        if (!early || --early->waitingAnswers > 0)
            return;
        if (const auto then = std::exchange(early->waiting, {}))
            then();
    };
    m_connection.send("Page.getLayoutMetrics", {}, sessionId, this,
                      [current, answered](const std::optional<QJsonObject>& layout) {
                          if (EarlyLook* early = current())
                              early->pageHeight = pageHeight(layout);
                          answered();
                      });
    m_connection.send("Browser.getWindowForTarget", {{"targetId", id}}, {}, this,
                      [current, answered](const std::optional<QJsonObject>& bounds) {
                          if (EarlyLook* early = current())
                              early->windowHeight = measurableHeight(bounds);
                          answered();
                      });
}

void DevToolsBrowserWindows::afterEarlyLook(const QString& id, std::function<void()> then)
{
    const auto found = m_targets.find(id);
    if (found == m_targets.end())
        return;
    if (found->early.waitingAnswers == 0)
        return then();
    found->early.waiting = std::move(then);
}

// A window's first address is judged on its look as measured when it appeared, unless the page has been
// resized since; later ones, and a window measured too early, are measured again, the window's height
// asked of the browser and the page's of the page. The document's type is asked of the page only when its
// report of the committed address has not come yet.
void DevToolsBrowserWindows::readLook(const QString& id, const QString& sessionId, QObject* context, LookCallback done)
{
    auto parts = std::make_shared<LookParts>();
    const QPointer<QObject> guard(context);
    const auto finish = [parts, guard, done] {
        if (--parts->waiting == 0 && guard)
            done(lookFrom(*parts));
    };
    const auto measure = [this, id, sessionId, parts, finish] {
        m_connection.send("Browser.getWindowForTarget", {{"targetId", id}}, {}, this,
                          [parts, finish](const std::optional<QJsonObject>& bounds) {
                              parts->windowHeight = measurableHeight(bounds);
                              finish();
                          });
        m_connection.send("Page.getLayoutMetrics", {}, sessionId, this,
                          [parts, finish](const std::optional<QJsonObject>& layout) {
                              parts->pageHeight = pageHeight(layout);
                              finish();
                          });
    };
    const auto first = m_targets.constFind(id);
    if (first != m_targets.cend() && first->window.commits <= 1) {
        afterEarlyLook(id, [this, id, parts, finish, measure] {
            const auto found = m_targets.find(id);
            if (found == m_targets.end())
                return;
            const EarlyLook& early = found->early;
            // A page taller than its window was measured before the window had its size.
            if (early.resized || !early.pageHeight || !early.windowHeight || *early.pageHeight > *early.windowHeight)
                return measure();
            parts->windowHeight = early.windowHeight;
            parts->pageHeight = early.pageHeight;
            finish();
            finish();
        });
    } else {
        measure();
    }
    // The page's report of its commit and its answer to a read may come in either order: the first counts.
    const auto typeTaken = std::make_shared<bool>(false);
    const auto takeType = [parts, finish, typeTaken](const std::optional<QString>& type) {
        if (std::exchange(*typeTaken, true))
            return;
        parts->mimeType = type;
        finish();
    };
    const auto found = m_targets.find(id);
    if (found == m_targets.end())
        return;
    if (found->documentHash == found->addressHash && found->window.commits > 0 && !found->documentType.isEmpty()) {
        QTimer::singleShot(0, this, [takeType, type = found->documentType] { takeType(type); });
        return;
    }
    found->documentWaiting = [this, id, takeType] {
        const auto found = m_targets.find(id);
        if (found != m_targets.end() && !found->documentType.isEmpty())
            takeType(found->documentType);
    };
    m_connection.send("Page.getFrameTree", {}, sessionId, this, [takeType](const std::optional<QJsonObject>& frames) {
        if (!frames)
            return takeType(std::nullopt);
        takeType(frames->value("frameTree").toObject().value("frame").toObject().value("mimeType").toString());
    });
}

void DevToolsBrowserWindows::close(const QString& id)
{
    m_connection.send("Target.closeTarget", {{"targetId", id}});
}

} // namespace zl::platform
