/*
 * Drives a browser over its debugging protocol and records, from the target events it sends, when
 * each page window appears, first gets an address and is destroyed. Every command goes through
 * call(), which sends the command and then runs the event loop until the answer arrives or the
 * timeout passes. Meanwhile, events feed browserEvent, which fills m_seen and, for windows opened
 * by the tab from openTab, appends them to m_opened in order. openTab must run before the pop-up
 * helpers, since they rely on the tab's id and session.
 */
#include "support/devtools_driver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTimer>
#include <memory>

namespace zl::test {

DevToolsDriver::DevToolsDriver(quint16 port)
{
    m_clock.start();
    connect(&m_connection, &platform::DevToolsConnection::event, this,
            [this](const QString& method, const QJsonObject& params) { browserEvent(method, params); });
    m_connection.open(port);
    // Target discovery is asked for only once the connection is open; until then the browser sends
    // no target events, so nothing would be seen.
    if (waitFor([this] { return m_connection.isOpen(); }))
        call("Target.setDiscoverTargets", {{"discover", true}});
}

// Sleeps until an event arrives, so that times taken in event handlers are as exact as the loop allows.
bool DevToolsDriver::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // The timer's only job is to wake the blocking processEvents call by the deadline. Without it,
    // an idle loop could sleep past the timeout.
    QTimer wake;
    wake.start(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::optional<QJsonObject> DevToolsDriver::call(const QString& method, const QJsonObject& params,
                                                const QString& sessionId, int timeoutMs)
{
    // The answer may come after the wait has given up: it must not write into a frame that is gone.
    struct Answer {
        bool done = false;
        std::optional<QJsonObject> result;
    };
    // The done flag, not the result, marks that an answer came, because a failed command delivers
    // an empty result.
    const auto answer = std::make_shared<Answer>();
    m_connection.send(method, params, sessionId, this, [answer](const std::optional<QJsonObject>& result) {
        answer->result = result;
        answer->done = true;
    });
    if (!waitFor([&] { return answer->done; }, timeoutMs))
        return std::nullopt;
    return answer->result;
}

bool DevToolsDriver::openTab(const QString& address)
{
    const auto created = call("Target.createTarget", {{"url", address}});
    if (!created)
        return false;
    // The tab id is stored before attaching, so windows the tab opens from now on are matched to
    // it in browserEvent.
    m_tabId = created->value("targetId").toString();
    const auto attached = call("Target.attachToTarget", {{"targetId", m_tabId}, {"flatten", true}});
    if (!attached)
        return false;
    m_tabSession = attached->value("sessionId").toString();
    // The page counts as loaded when document.readyState evaluates to "complete". Each check is a
    // full command round trip with its own ten-second limit, nested inside the outer wait.
    return waitFor([this] {
        const auto state = call("Runtime.evaluate", {{"expression", "document.readyState"}}, m_tabSession);
        return state && state->value("result").toObject().value("value").toString() == "complete";
    });
}

void DevToolsDriver::warmUp(const QString& address)
{
    constexpr int Popups = 3;
    for (int i = 0; i < Popups; ++i) {
        // The count taken before the script runs picks out the window this round opens: with 2
        // opened so far, the new one is m_opened[2].
        const qsizetype before = openedCount();
        runWithGesture(QStringLiteral("window.open('%1', '', 'width=400,height=300')").arg(address));
        const QString id = waitForOpened(before);
        if (id.isEmpty())
            continue;
        // Waits up to three seconds for the pop-up to commit the address, then closes it whether
        // or not it did.
        waitFor([&] { return m_seen[id].address == address; }, 3000);
        closeWindow(id);
    }
}

bool DevToolsDriver::runWithGesture(const QString& script)
{
    return call("Runtime.evaluate", {{"expression", script}, {"userGesture", true}}, m_tabSession).has_value();
}

QString DevToolsDriver::waitForOpened(qsizetype before, int timeoutMs)
{
    if (!waitFor([&] { return m_opened.size() > before; }, timeoutMs))
        return {};
    // Returns the first window opened after the given count, not the newest one.
    return m_opened.at(before);
}

QString DevToolsDriver::waitForOpenedBy(const QString& openerId, int timeoutMs)
{
    QString opened;
    waitFor(
        [&] {
            // When several windows share this opener, the one last in hash order wins.
            for (auto seen = m_seen.cbegin(); seen != m_seen.cend(); ++seen) {
                if (seen->openerId == openerId)
                    opened = seen.key();
            }
            return !opened.isEmpty();
        },
        timeoutMs);
    return opened;
}

bool DevToolsDriver::exists(const QString& id)
{
    const auto targets = call("Target.getTargets");
    if (!targets)
        return false;
    for (const QJsonValue& info : targets->value("targetInfos").toArray()) {
        if (info.toObject().value("targetId").toString() == id)
            return true;
    }
    return false;
}

void DevToolsDriver::closeWindow(const QString& id)
{
    call("Target.closeTarget", {{"targetId", id}});
    // Indexing m_seen inserts an empty entry for an unknown id; its -1 keeps the wait going until
    // the five-second timeout.
    waitFor([&] { return m_seen[id].destroyedMs >= 0; }, 5000);
}

void DevToolsDriver::browserEvent(const QString& method, const QJsonObject& params)
{
    const QJsonObject info = params.value("targetInfo").toObject();
    const QString id = info.value("targetId").toString();
    // Only page targets are recorded; other target types never enter m_seen.
    if (method == "Target.targetCreated" && info.value("type").toString() == "page") {
        Seen& seen = m_seen[id];
        seen.createdMs = now();
        seen.openerId = info.value("openerId").toString();
        if (!m_tabId.isEmpty() && seen.openerId == m_tabId)
            m_opened.append(id);
    }
    // Address updates apply only to windows already recorded. Later changes update the address,
    // but committedMs keeps the time of the first non-empty one.
    if ((method == "Target.targetCreated" || method == "Target.targetInfoChanged") && m_seen.contains(id)) {
        Seen& seen = m_seen[id];
        seen.address = info.value("url").toString();
        if (!seen.address.isEmpty() && seen.committedMs < 0)
            seen.committedMs = now();
    }
    if (method == "Target.targetDestroyed") {
        // A destroyed event carries the id at the top level of its parameters, not inside
        // targetInfo.
        const QString gone = params.value("targetId").toString();
        if (m_seen.contains(gone))
            m_seen[gone].destroyedMs = now();
    }
}

} // namespace zl::test
