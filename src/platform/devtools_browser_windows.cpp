#include "platform/devtools_browser_windows.h"

#include <QJsonArray>
#include <QPointer>
#include <cmath>
#include <memory>

namespace zl::platform {

namespace {

// The look of one window is put together from three answers that arrive in any order.
struct LookParts {
    std::optional<QJsonObject> bounds;
    std::optional<QJsonObject> layout;
    std::optional<QJsonObject> frames;
    int waiting = 3;
};

// The window's frame: its height on screen less the page's visible height in the same pixels. Unknown
// for a window that is minimized or fills the screen, where no frame can be measured.
std::optional<int> frameHeight(const QJsonObject& bounds, const QJsonObject& layout)
{
    const QString state = bounds.value("windowState").toString();
    if (state != QLatin1StringView("normal") && state != QLatin1StringView("maximized"))
        return std::nullopt;
    const QJsonValue page = layout.value("cssLayoutViewport").toObject().value("clientHeight");
    const QJsonValue window = bounds.value("height");
    if (!page.isDouble() || !window.isDouble())
        return std::nullopt;
    const double zoom = layout.value("cssVisualViewport").toObject().value("zoom").toDouble(1.0);
    return window.toInt() - static_cast<int>(std::lround(page.toDouble() * zoom));
}

std::optional<BrowserWindowLook> lookFrom(const LookParts& parts)
{
    if (!parts.frames)
        return std::nullopt;
    BrowserWindowLook look;
    look.mimeType = parts.frames->value("frameTree").toObject().value("frame").toObject().value("mimeType").toString();
    if (parts.bounds && parts.layout)
        look.frameHeight = frameHeight(parts.bounds->value("bounds").toObject(), *parts.layout);
    return look;
}

} // namespace

std::optional<quint16> parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

quint16 browserDebugPort()
{
    return parsePort(qEnvironmentVariable("ZEPHLANE_BROWSER_PORT")).value_or(DefaultBrowserDebugPort);
}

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
    m_lastFailure.clear();
    m_retry.stop();
    m_connection.close();
    m_targets.clear();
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
    m_lastFailure.clear();
    // The browser answers with one creation event for every window already open, then reports changes.
    m_connection.send("Target.setDiscoverTargets", {{"discover", true}});
}

// Each new reason is told once, not every few seconds.
void DevToolsBrowserWindows::lost(const QString& reason)
{
    if (reason != m_lastFailure)
        qInfo("Pop-up blocker: no browser on 127.0.0.1:%u: %s; trying again every %d s", unsigned(m_port),
              qUtf8Printable(reason), RetryIntervalMs / 1000);
    m_lastFailure = reason;
    m_targets.clear();
    if (m_started)
        m_retry.start();
}

void DevToolsBrowserWindows::browserEvent(const QString& method, const QJsonObject& params, const QString&)
{
    if (method == QLatin1StringView("Target.targetCreated") || method == QLatin1StringView("Target.targetInfoChanged"))
        targetReported(params.value("targetInfo").toObject());
    else if (method == QLatin1StringView("Target.targetDestroyed"))
        m_targets.remove(params.value("targetId").toString());
    else if (method == QLatin1StringView("Target.detachedFromTarget")) {
        const auto found = m_targets.find(params.value("targetId").toString());
        if (found != m_targets.end() && found->sessionId == params.value("sessionId").toString())
            found->sessionId.clear();
    }
}

// Every committed address is reported once, also when an open window moves on to another page.
void DevToolsBrowserWindows::targetReported(const QJsonObject& info)
{
    if (info.value("type").toString() != QLatin1StringView("page"))
        return;
    Target& target = m_targets[info.value("targetId").toString()];
    target.window.id = info.value("targetId").toString();
    target.window.hasOpener = info.value("canAccessOpener").toBool();
    if (target.window.hasOpener)
        attach(target.window.id);
    const QString address = info.value("url").toString();
    if (address.isEmpty() || address == target.window.address)
        return;
    // A new window may first show the empty document it starts with, before the page it was opened
    // for; that is no address of its own.
    if (target.window.address.isEmpty() && address == QLatin1StringView("about:blank"))
        return;
    target.window.address = address;
    emit addressCommitted(target.window);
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
// the moment its address commits.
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
                          for (const auto& waiting : std::exchange(found->waiting, {}))
                              waiting(sessionId);
                      });
}

// The three reads go out together, so the look costs one round trip to the browser.
void DevToolsBrowserWindows::readLook(const QString& id, const QString& sessionId, QObject* context, LookCallback done)
{
    auto parts = std::make_shared<LookParts>();
    const QPointer<QObject> guard(context);
    const auto answer = [parts, guard, done](std::optional<QJsonObject> LookParts::*part) {
        return [parts, guard, done, part](const std::optional<QJsonObject>& result) {
            (*parts).*part = result;
            if (--parts->waiting == 0 && guard)
                done(lookFrom(*parts));
        };
    };
    m_connection.send("Browser.getWindowForTarget", {{"targetId", id}}, {}, this, answer(&LookParts::bounds));
    m_connection.send("Page.getLayoutMetrics", {}, sessionId, this, answer(&LookParts::layout));
    m_connection.send("Page.getFrameTree", {}, sessionId, this, answer(&LookParts::frames));
}

void DevToolsBrowserWindows::close(const QString& id)
{
    m_connection.send("Target.closeTarget", {{"targetId", id}});
}

} // namespace zl::platform
