#include "platform/browser/devtools_browser_windows.h"
#include "popup/popup_blocker.h"
#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/devtools_driver.h"
#include "support/free_port.h"
#include "support/headless_chromium.h"
#include "support/page_server.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

using namespace zl;

namespace {

constexpr int Openings = 20;

struct Spread {
    double median;
    double worst;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.back()};
}

// A browser with an opener tab on a page server, and the blocker on and connected to it. `error` says what
// did not start.
struct BlockerInBrowser {
    explicit BlockerInBrowser(const QStringList& browserArguments = {}) : chromium(browserArguments)
    {
        server.addPage("/opener.html", "text/html", "<html><body>opener</body></html>");
        server.addPage("/page.html", "text/html", "<html><body>a pop-up</body></html>");
        if (chromium.port() == 0) {
            error = "Chromium did not start";
            return;
        }
        driver.emplace(chromium.port());
        if (!driver->openTab(server.address("/opener.html"))) {
            error = "no opener tab";
            return;
        }
        driver->warmUp(server.address("/page.html"));
        windows.emplace(chromium.port());
        blocker.emplace(*windows);
    }

    void switchOn()
    {
        blocker->setOn(true);
        test::DevToolsDriver::waitFor([&] { return windows->isConnected(); });
    }

    const char* error = nullptr;
    test::PageServer server;
    test::HeadlessChromium chromium;
    std::optional<test::DevToolsDriver> driver;
    std::optional<platform::DevToolsBrowserWindows> windows;
    std::optional<popup::PopupBlocker> blocker;
};

// From window.open in a page to the pop-up gone, against what the browser itself reports to a bare
// debugging client in the same run: the new window, and its committed address (the first moment the
// rule can be decided). The time of the verdict shows what the browser itself takes to close a window.
void popupOpenToClosed(benchmark::State& state)
{
    test::ensureCoreApplication();
    BlockerInBrowser setup;
    if (setup.error)
        return state.SkipWithError(setup.error);
    test::DevToolsDriver& driver = *setup.driver;
    QHash<QString, qint64> judgedAt;
    QObject::connect(&*setup.blocker, &popup::PopupBlocker::windowJudged,
                     [&](const QString& id, const QString&, bool) { judgedAt.insert(id, driver.now()); });
    setup.switchOn();

    std::vector<double> created, committed, judged, closed;
    for (auto _ : state) {
        const qsizetype before = driver.openedCount();
        const qint64 start = driver.now();
        driver.runWithGesture("window.open('/page.html', '', 'width=400,height=300')");
        const QString id = driver.waitForOpened(before);
        if (id.isEmpty() || !test::DevToolsDriver::waitFor([&] { return driver.seen(id).destroyedMs >= 0; }))
            return state.SkipWithError("the pop-up was not closed");
        const test::DevToolsDriver::Seen& seen = driver.seen(id);
        created.push_back(seen.createdMs - start);
        committed.push_back(seen.committedMs - start);
        judged.push_back(judgedAt.value(id, seen.destroyedMs) - start);
        closed.push_back(seen.destroyedMs - start);
        state.SetIterationTime((seen.destroyedMs - start) / 1000.0);
    }
    const Spread toCreated = spread(created), toCommitted = spread(committed), toJudged = spread(judged),
                 toClosed = spread(closed);
    state.counters["created_median_ms"] = toCreated.median;
    state.counters["created_worst_ms"] = toCreated.worst;
    state.counters["committed_median_ms"] = toCommitted.median;
    state.counters["committed_worst_ms"] = toCommitted.worst;
    state.counters["judged_median_ms"] = toJudged.median;
    state.counters["judged_worst_ms"] = toJudged.worst;
    state.counters["closed_median_ms"] = toClosed.median;
    state.counters["closed_worst_ms"] = toClosed.worst;
    state.counters["closed_per_created"] = toClosed.median / toCreated.median;
    state.counters["closed_per_committed"] = toClosed.median / toCommitted.median;
}
BENCHMARK(popupOpenToClosed)->Iterations(Openings)->UseManualTime()->Unit(benchmark::kMillisecond);

// The least a closer can take: a bare debugging client that closes every window the tab opens the moment
// its address commits, reading nothing. What it takes in a burst is the browser's own cost of closing.
class BareCloser : public QObject {
public:
    BareCloser(quint16 port, const QString& openerId) : m_openerId(openerId)
    {
        connect(&m_connection, &platform::DevToolsConnection::event, this,
                [this](const QString& method, const QJsonObject& params) {
                    const QJsonObject info = params.value("targetInfo").toObject();
                    const QString id = info.value("targetId").toString();
                    const QString address = info.value("url").toString();
                    if ((method == "Target.targetCreated" || method == "Target.targetInfoChanged") &&
                        info.value("openerId").toString() == m_openerId && !address.isEmpty() &&
                        address != "about:blank" && !m_closed.contains(id)) {
                        m_closed.insert(id);
                        m_connection.send("Target.closeTarget", {{"targetId", id}});
                    }
                });
        m_connection.open(port);
        if (test::DevToolsDriver::waitFor([this] { return m_connection.isOpen(); }))
            m_connection.send("Target.setDiscoverTargets", {{"discover", true}});
    }
    bool isOpen() const { return m_connection.isOpen(); }

private:
    const QString m_openerId;
    platform::DevToolsConnection m_connection;
    QSet<QString> m_closed;
};

// From the committed address to the window gone, for pop-ups opened one at a time and for bursts that one
// script opens at once, in the same browser; then the same for a bare client that closes each window at
// its commit, reading nothing. Windows are judged independently, so a window of a burst should go at about
// the speed of a single one, or as near as the browser's own closing allows. The browser's own blocker is
// off, or it would let only the first window of a burst open.
void popupBurstCommittedToClosed(benchmark::State& state)
{
    constexpr int Singles = 10;
    constexpr int Bursts = 3;
    constexpr int BurstSize = 50;
    test::ensureCoreApplication();
    BlockerInBrowser setup({"--disable-popup-blocking"});
    if (setup.error)
        return state.SkipWithError(setup.error);
    test::DevToolsDriver& driver = *setup.driver;

    // Opens the windows with one script and gives, for each, the time from its committed address to its end.
    const auto open = [&](int count, std::vector<double>& times) {
        const qsizetype before = driver.openedCount();
        // The script returns at once: opening many windows may take the browser longer than one call may wait.
        driver.runWithGesture(QStringLiteral("setTimeout(() => { for (let i = 0; i < %1; ++i) "
                                             "window.open('/page.html', '', 'width=400,height=300') })")
                                  .arg(count));
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(driver.waitForOpened(before + i));
        const auto allGone = [&] {
            return std::all_of(ids.begin(), ids.end(),
                               [&](const QString& id) { return !id.isEmpty() && driver.seen(id).destroyedMs >= 0; });
        };
        if (!test::DevToolsDriver::waitFor(allGone, 60000))
            return false;
        for (const QString& id : ids)
            times.push_back(driver.seen(id).destroyedMs - driver.seen(id).committedMs);
        return true;
    };
    const auto measure = [&](std::vector<double>& single, std::vector<double>& burst) {
        for (int i = 0; i < Singles; ++i) {
            if (!open(1, single))
                return false;
        }
        for (int i = 0; i < Bursts; ++i) {
            if (!open(BurstSize, burst))
                return false;
        }
        return true;
    };

    std::vector<double> single, burst, bareSingle, bareBurst;
    for (auto _ : state) {
        setup.switchOn();
        if (!measure(single, burst))
            return state.SkipWithError("a pop-up was not closed");
        setup.blocker->setOn(false);
        const BareCloser bare(setup.chromium.port(), driver.tabId());
        if (!bare.isOpen() || !measure(bareSingle, bareBurst))
            return state.SkipWithError("the bare client did not close a pop-up");
    }
    const Spread ofSingle = spread(single), ofBurst = spread(burst);
    state.counters["single_median_ms"] = ofSingle.median;
    state.counters["single_worst_ms"] = ofSingle.worst;
    state.counters["burst_median_ms"] = ofBurst.median;
    state.counters["burst_worst_ms"] = ofBurst.worst;
    state.counters["burst_per_single"] = ofBurst.median / ofSingle.median;
    const Spread ofBareSingle = spread(bareSingle), ofBareBurst = spread(bareBurst);
    state.counters["bare_single_median_ms"] = ofBareSingle.median;
    state.counters["bare_burst_median_ms"] = ofBareBurst.median;
    state.counters["bare_burst_worst_ms"] = ofBareBurst.worst;
    state.counters["bare_burst_per_single"] = ofBareBurst.median / ofBareSingle.median;
    state.counters["burst_per_bare_burst"] = ofBurst.median / ofBareBurst.median;
}
BENCHMARK(popupBurstCommittedToClosed)->Iterations(1)->Unit(benchmark::kSecond);

// Context switches of all the program's threads: each time one of them wakes up.
qint64 wakeUps(qint64 pid)
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + "/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}

// The whole program at rest on a screen of its own, with the blocker off, or on while no browser runs.
void programWakeUpsPerSecond(benchmark::State& state)
{
    const bool blockerOn = state.range(0) == 1;
    test::ensureCoreApplication();
    const test::BlockerProgram program(ZEPHLANE_PROGRAM, blockerOn ? 1 : 0, test::unusedLoopbackPort());
    if (!program.isRunning())
        return state.SkipWithError("the program did not start");
    QThread::sleep(3); // start-up settles
    double perSecond = 0;
    for (auto _ : state) {
        const qint64 before = wakeUps(program.processId());
        QThread::sleep(10);
        perSecond = (wakeUps(program.processId()) - before) / 10.0;
    }
    state.counters["wakeups_per_s"] = perSecond;
}
BENCHMARK(programWakeUpsPerSecond)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
