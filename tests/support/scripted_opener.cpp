/*
 * Drives a browser page from the test through a PageServer: the page polls /next about every 50
 * ms, reporting which of the windows it opened are closed and receiving the next queued script,
 * which it evaluates and tracks when the result looks like a window. Scripts may call tell to send
 * a number to /figure, where it is kept in m_figures. run queues a script and returns the index
 * its window gets in the closed string; closed waits for that index to read closed.
 */
#include "support/scripted_opener.h"

#include "support/event_wait.h"

namespace zl::test {

namespace {

// The indirect call (0, eval) runs a script in global scope; errors in the script or the fetch are
// swallowed so that polling never stops.
const QByteArray OpenerPage = R"(<html><body>opener<script>
const tracked = [];
async function poll() {
    try {
        const closed = tracked.map((w) => (w.closed ? "1" : "0")).join("");
        const script = await (await fetch("/next?closed=" + closed, { cache: "no-store" })).text();
        if (script) {
            let made = null;
            try { made = (0, eval)(script); } catch (e) {}
            if (made && made !== window && typeof made.closed === "boolean") tracked.push(made);
        }
    } catch (e) {}
    setTimeout(poll, 50);
}
function tell(value) { fetch("/figure?value=" + value, { cache: "no-store" }); }
poll();
</script></body></html>)";

} // namespace

ScriptedOpener::ScriptedOpener(PageServer& server) : m_server(server)
{
    m_server.addPage("/opener.html", "text/html; charset=utf-8", OpenerPage);
    m_server.addAnswer("/next", [this](const QString& query) {
        m_polled = true;
        // The query is "closed=" followed by one character per tracked window, "1" for closed:
        // "closed=01" means the second window is closed.
        if (query.startsWith("closed="))
            m_closed = query.mid(7);
        // Each poll takes at most one script; an empty answer tells the page there is nothing to
        // run.
        return m_scripts.isEmpty() ? QByteArray() : m_scripts.takeFirst();
    });
    m_server.addAnswer("/figure", [this](const QString& query) {
        bool ok = false;
        // A value that is missing or not a number is ignored.
        const double value = query.mid(query.indexOf('=') + 1).toDouble(&ok);
        if (ok)
            m_figures.append(value);
        return QByteArray();
    });
}

std::optional<qsizetype> ScriptedOpener::run(const QString& script)
{
    const qsizetype before = m_closed.size();
    m_scripts.append(script.toUtf8());
    // Succeeds only when the script has been taken and a later poll reports one more tracked
    // window; a script that opens no window gives nullopt after three seconds.
    waitFor([&] { return m_scripts.isEmpty() && m_closed.size() > before; }, 3000);
    if (m_closed.size() > before)
        return before;
    return std::nullopt;
}

bool ScriptedOpener::closed(qsizetype index, int timeoutMs) const
{
    // An index at or past the end keeps waiting, so a window that is not yet tracked counts as
    // open.
    return waitFor([&] { return index < m_closed.size() && m_closed.at(index) == QLatin1Char('1'); }, timeoutMs);
}

} // namespace zl::test
