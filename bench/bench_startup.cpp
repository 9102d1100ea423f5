#include "program_beside_bare_window.h"

#include "desktop/tray_icon.h"
#include "lang/language.h"
#include "platform/network/netlink_interface_table.h"
#include "platform/network/snmp_counters.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/system_facts.h"
#include "shell/main_window.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/quiet_optimizer.h"
#include "support/recording_message_boxes.h"
#include "support/recording_url_opener.h"
#include "support/temp_registry.h"
#include "traffic/traffic_monitor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace zl;

namespace {

// Resident memory of this process in KiB.
double residentKilobytes()
{
    return bench::residentKilobytes(::getpid());
}

// What the main window works with, on an empty registry file of its own.
struct WindowParts {
    WindowParts() { stores::createDefaultKeys(registry.store()); }

    test::TempRegistry registry;
    test::RecordingMessageBoxes messages;
    const stores::RegistryAccess registryAccess{registry.store()};
    lang::Language language{registryAccess, ZEPHLANE_PROGRAM_DIR};
    test::QuietOptimizer optimizer{registryAccess, messages, language, ZEPHLANE_PROGRAM_DIR};
    test::RecordingUrlOpener opener;
    desktop::TrayIcon trayIcon{opener};
};

// The traffic monitor over the system's own interface table and counters, as the program builds it for its window.
struct ProgramTraffic {
    ProgramTraffic() : monitor(table, ipCounters, clock) {}

    platform::NetlinkInterfaceTable table;
    platform::SnmpIpCounters ipCounters;
    const platform::SystemMonotonicClock clock;
    traffic::TrafficMonitor monitor;
};

// Memory held by the process and by one shown window once start-up has settled. Runs first, so that
// nothing else has been loaded yet.
void shownWindowResidentMemory(benchmark::State& state)
{
    WindowParts parts;
    const double before = residentKilobytes();
    ProgramTraffic traffic;
    shell::MainWindow window(parts.registryAccess, parts.language, parts.messages, parts.trayIcon, *parts.optimizer,
                             traffic.monitor, {{}, "/tmp", "bench", 1024});
    window.load();
    traffic.monitor.start();
    for (auto _ : state)
        QApplication::processEvents();
    state.counters["rss_kib"] = residentKilobytes();
    state.counters["window_kib"] = residentKilobytes() - before;
}
BENCHMARK(shownWindowResidentMemory)->Iterations(10);

// From an empty registry file to the window on screen, as a fresh start does it.
void startupToShownWindow(benchmark::State& state)
{
    for (auto _ : state) {
        WindowParts parts;
        ProgramTraffic traffic;
        shell::MainWindow window(
            parts.registryAccess, parts.language, parts.messages, parts.trayIcon, *parts.optimizer, traffic.monitor,
            {{}, "/tmp", platform::system_facts::systemName(), platform::system_facts::totalPhysicalMemory()});
        window.load();
        traffic.monitor.start();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.windowTitle());
    }
    state.counters["rss_kib_after"] = residentKilobytes();
}
BENCHMARK(startupToShownWindow)->Unit(benchmark::kMillisecond);

// The program started as a user starts it, beside a bare Qt window, in turn: exec to the window mapped, and
// the memory held 5 s after the exec. On an X display without a window manager (run it under
// tests/support/on_virtual_desktop.sh); prints the memory by mapping as well.
void programBesideBareWindow(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    qputenv("ZEPHLANE_REGISTRY", (folder.path() + "/registry.db").toLocal8Bit());
    qputenv("WinDir", folder.path().toLocal8Bit());
    const bench::StartedProgram program{ZEPHLANE_PROGRAM, {}, QSize(400, 300)};
    const bench::StartedProgram bare{ZEPHLANE_BARE_WINDOW, {}, QSize(400, 300)};
    for (auto _ : state) {
        const bench::SideBySide result = bench::startSideBySide(program, bare, pairs, std::chrono::seconds(5));
        if (!result.error.empty()) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        state.counters["program_map_ms"] = result.programMappedMs;
        state.counters["bare_map_ms"] = result.bareMappedMs;
        state.counters["map_ratio"] = result.programMappedMs / result.bareMappedMs;
        state.counters["program_rss_mib"] = result.programResidentKib / 1024;
        state.counters["bare_rss_mib"] = result.bareResidentKib / 1024;
        state.counters["rss_ratio"] = result.programResidentKib / result.bareResidentKib;
        // udev's hardware database, which names the interfaces' hardware: open only while they are looked up.
        const auto hardwareDatabase = std::find_if(result.mappings.begin(), result.mappings.end(),
                                                   [](const bench::MappingResidence& m) { return m.name == "hwdb.bin"; });
        state.counters["program_hwdb_kib"] =
            hardwareDatabase == result.mappings.end() ? 0.0 : hardwareDatabase->programKib;
        bench::printMappings(result, 20);
    }
}
BENCHMARK(programBesideBareWindow)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
