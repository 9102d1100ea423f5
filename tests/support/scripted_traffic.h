#pragma once

#include "support/manual_clock.h"
#include "support/scripted_interface_table.h"
#include "support/scripted_ip_counters.h"
#include "traffic/traffic_monitor.h"

#include <chrono>

namespace zl::test {

// A traffic monitor over an interface table, IP counters and a clock that answer as the test tells them.
// Its timer stays off: the test ticks it.
struct ScriptedTraffic {
    // Moves the clock on and samples.
    void tick(std::chrono::nanoseconds after = std::chrono::seconds(1))
    {
        clock.time += after;
        monitor.tick();
    }

    ScriptedInterfaceTable table;
    ScriptedIpCounters ipCounters;
    ManualClock clock;
    traffic::TrafficMonitor monitor{table, ipCounters, clock};
};

} // namespace zl::test
