#include "side_by_side.h"

#include "lang/language.h"
#include "platform/network/netlink_interface_table.h"
#include "platform/network/netlink_socket.h"
#include "platform/network/snmp_counters.h"
#include "platform/system/monotonic_clock.h"
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/temp_registry.h"
#include "traffic/connection_text_writer.h"
#include "traffic/traffic_monitor.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

using namespace zl;

namespace {

// The floor: one rtnetlink link dump of this machine, answers walked and dropped.
void bareLinkDump(benchmark::State& state)
{
    platform::NetlinkSocket socket(NETLINK_ROUTE);
    const ifinfomsg request{};
    std::size_t messages = 0;
    for (auto _ : state) {
        socket.dump(RTM_GETLINK, platform::bytesOf(request),
                    [&](std::uint16_t, std::span<const std::byte> payload) { messages += payload.size() > 0; });
    }
    benchmark::DoNotOptimize(messages);
}
BENCHMARK(bareLinkDump)->Unit(benchmark::kMicrosecond);

// The traffic monitor as the program runs it, on an empty registry file of its own, with what the main window
// makes of its samples: the graph's columns and the connection text.
struct Sample {
    explicit Sample(bool shown)
    {
        stores::createDefaultKeys(registry.store());
        language.ResolveLanguage();
        graph.setDrawing(shown);
        QObject::connect(&monitor, &traffic::TrafficMonitor::sampled, [this](const traffic::TrafficSample& sample) {
            graph.take(sample);
            connection.take(sample);
        });
    }

    test::TempRegistry registry;
    const stores::RegistryAccess registryAccess{registry.store()};
    lang::Language language{registryAccess, ZEPHLANE_PROGRAM_DIR};
    platform::NetlinkInterfaceTable table;
    platform::SnmpIpCounters ipCounters;
    const platform::SystemMonotonicClock clock;
    traffic::TrafficMonitor monitor{table, ipCounters, clock};
    traffic::TrafficGraph graph{traffic::GraphSettings{}, QSize(297, 56), Qt::white};
    traffic::ConnectionTextWriter connection{[this](const QString& key) { return language.LanguageText(key); }};
};

// One whole tick as the program runs it: IP counters and one table read with the default route; when shown, also the
// connection text with its language texts and the graph drawn.
void wholeTick(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    Sample sample(shown);
    for (auto _ : state) {
        sample.monitor.tick();
        if (shown)
            benchmark::DoNotOptimize(sample.connection.connectionText());
    }
}
BENCHMARK(wholeTick)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One whole tick, shown, and one bare link dump in turn: the tick's median against the floor's.
void tickAgainstBareDump(benchmark::State& state)
{
    Sample sample(true);
    platform::NetlinkSocket socket(NETLINK_ROUTE);
    const ifinfomsg request{};
    std::size_t messages = 0;
    bench::timeInTurn(
        state, "tick",
        [&] {
            sample.monitor.tick();
            benchmark::DoNotOptimize(sample.connection.connectionText());
        },
        "dump",
        [&] {
            socket.dump(RTM_GETLINK, platform::bytesOf(request),
                        [&](std::uint16_t, std::span<const std::byte> payload) { messages += payload.size() > 0; });
        });
    benchmark::DoNotOptimize(messages);
}
BENCHMARK(tickAgainstBareDump)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
