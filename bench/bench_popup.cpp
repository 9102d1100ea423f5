// The pop-up blocker in each browser, through its extension and native host, beside a bare extension in the
// same run that closes every window created without a toolbar and asks nothing (the browser's floor): from
// window.open in a page to the window closed, as the opener's own clock sees it, for a single pop-up and for
// a burst of 50 from one script. And the whole program's wake-ups at rest with a browser connected.
#include "platform/browser/host_browser_windows.h"
#include "platform/browser/popup_channel.h"
#include "popup/popup_blocker.h"
#include "support/blocker_program.h"
#include "support/core_application.h"
#include "support/event_wait.h"
#include "support/extension_browser.h"
#include "support/page_server.h"
#include "support/scripted_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zl;
using Kind = test::ExtensionBrowser::Kind;

namespace {

constexpr int Singles = 15;
constexpr int Bursts = 5;
constexpr int BurstSize = 50;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The opener measures: it opens the windows, then looks every millisecond whether all have closed, and
// tells the time that took.
QString openingScript(int windows)
{
    return QStringLiteral("(() => { const t0 = performance.now(); const opened = [];"
                          " for (let i = 0; i < %1; ++i) opened.push(window.open('/page.html?' + i, '',"
                          " 'width=400,height=300'));"
                          " const check = () => opened.every((w) => w.closed) ? tell(performance.now() - t0)"
                          " : setTimeout(check, 1); check(); return null; })()")
        .arg(windows);
}

// A browser with its opener page, and the blocker on and connected to it; or, for the floor, the bare
// extension alone.
struct Setup {
    Setup(Kind kind, bool bare)
        : opener(server),
          browser(kind, runtime.path(), opener.address(), 0,
                  bare ? test::BrowserExtension{BARE_EXTENSION_FOLDER, BARE_EXTENSION_ZIP} : test::BrowserExtension{})
    {
        server.addPage("/page.html", "text/html", "<html><body>a pop-up</body></html>");
        if (!test::waitFor([&] { return opener.isPolling(); }, 60000)) {
            error = "the browser shows no opener page";
            return;
        }
        if (bare)
            return;
        windows = std::make_unique<platform::HostBrowserWindows>(runtime.filePath(platform::PopupChannelName));
        blocker = std::make_unique<popup::PopupBlocker>(*windows);
        blocker->setOn(true);
        if (!test::waitFor([&] { return windows->isConnected(); }))
            error = "the browser's host did not connect";
    }

    // Times of the openings, in milliseconds; fewer when some did not close in time.
    std::vector<double> measure(int windowsEach, int rounds)
    {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            const qsizetype before = opener.figures().size();
            opener.run(openingScript(windowsEach));
            if (!test::waitFor([&] { return opener.figures().size() > before; }, 30000))
                break;
            times.push_back(opener.figures().last());
        }
        return times;
    }

    const char* error = nullptr;
    test::PageServer server;
    QTemporaryDir runtime;
    test::ScriptedOpener opener;
    test::ExtensionBrowser browser;
    std::unique_ptr<platform::HostBrowserWindows> windows;
    std::unique_ptr<popup::PopupBlocker> blocker;
};

void popupCreatedToClosed(benchmark::State& state, Kind kind)
{
    if (!test::ExtensionBrowser::isInstalled(kind))
        return state.SkipWithError("browser not installed");
    test::ensureCoreApplication();
    std::vector<double> single, burst, bareSingle, bareBurst;
    for (auto _ : state) {
        // The floor first, then the blocker, each in a browser of its own.
        {
            Setup bare(kind, true);
            if (bare.error)
                return state.SkipWithError(bare.error);
            bareSingle = bare.measure(1, Singles);
            bareBurst = bare.measure(BurstSize, Bursts);
        }
        Setup setup(kind, false);
        if (setup.error)
            return state.SkipWithError(setup.error);
        single = setup.measure(1, Singles);
        burst = setup.measure(BurstSize, Bursts);
    }
    if (single.size() < Singles || burst.size() < Bursts || bareSingle.size() < Singles || bareBurst.size() < Bursts)
        return state.SkipWithError("some pop-ups were not closed within 30 s");
    state.counters["single_median_ms"] = median(single);
    state.counters["bare_single_median_ms"] = median(bareSingle);
    state.counters["single_per_bare"] = median(single) / median(bareSingle);
    state.counters["burst_median_ms"] = median(burst);
    state.counters["bare_burst_median_ms"] = median(bareBurst);
    state.counters["burst_per_bare"] = median(burst) / median(bareBurst);
}
BENCHMARK_CAPTURE(popupCreatedToClosed, Chromium, Kind::Chromium)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(popupCreatedToClosed, Firefox, Kind::Firefox)->Iterations(1)->Unit(benchmark::kSecond);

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

// The whole program at rest: with the blocker off (0), on with no browser (1), on with Chromium connected and
// idle (2).
void programWakeUpsPerSecond(benchmark::State& state)
{
    const int situation = int(state.range(0));
    test::ensureCoreApplication();
    QTemporaryDir runtime;
    const test::BlockerProgram program(ZEPHLANE_PROGRAM, situation == 0 ? 0 : 1, runtime.path());
    if (!program.isRunning())
        return state.SkipWithError("the program did not start");
    std::unique_ptr<test::PageServer> server;
    std::unique_ptr<test::ExtensionBrowser> browser;
    if (situation == 2) {
        if (!test::ExtensionBrowser::isInstalled(Kind::Chromium))
            return state.SkipWithError("no Chromium");
        server = std::make_unique<test::PageServer>();
        server->addPage("/page.html", "text/html", "<html><body>a page</body></html>");
        browser =
            std::make_unique<test::ExtensionBrowser>(Kind::Chromium, runtime.path(), server->address("/page.html"));
    }
    test::pause(5000); // start-up settles, and the browser's host connects
    double perSecond = 0;
    for (auto _ : state) {
        const qint64 before = wakeUps(program.processId());
        QThread::sleep(10);
        perSecond = (wakeUps(program.processId()) - before) / 10.0;
    }
    state.counters["wakeups_per_s"] = perSecond;
    state.counters["resident_kib"] = double(program.residentKiB());
}
BENCHMARK(programWakeUpsPerSecond)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
