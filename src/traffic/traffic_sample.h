#pragma once

#include "platform/network/interface_table.h"
#include "platform/network/ip_counters.h"
#include "traffic/counter_delta.h"
#include "traffic/traffic_graph.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace zl::traffic {

// Tray pictures by activity since the previous tick.
enum ActivityPicture : int {
    NoActivity = 1,
    Receiving = 2,
    Sending = 3,
    ReceivingAndSending = 4,
};

ActivityPicture activityPicture(const platform::IpPacketCounts& last, const platform::IpPacketCounts& now);

// The bytes moved between two reads of the interface table, and how long really passed between them.
struct Interval {
    ByteCounts bytes;
    std::chrono::nanoseconds elapsed{0};
};

// One tick's sample of the machine's traffic. Its spans point into the monitor's storage, which its next tick
// reads again: a subscriber copies what it keeps while it is told of the sample.
struct TrafficSample {
    // Whether IP packets came in, went out, both or neither since the previous tick. Counters that cannot be
    // read count as zero, so the next good read shows activity.
    ActivityPicture picture = NoActivity;
    bool ipCountersRead = false;

    // This tick's read of the interface table: how it went, and its rows in the table's order, none after a
    // failure.
    platform::TableRead tableRead = platform::TableRead::Failed;
    std::span<const platform::InterfaceRow> interfaces;
    // Sums of the rows' byte counters.
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    // The index of the interface that carries the default route, IPv4 before IPv6; 0 without one.
    std::uint32_t routeInterface = 0;

    // What moved since the last read with rows, and how long really passed since it; nothing when this read
    // has no rows, whose bytes and time then go to the next read with rows. Summed over the samples, every
    // byte counts once.
    std::optional<Interval> moved;
    // Each row's part of moved, in the rows' order; empty without moved.
    std::span<const ByteCounts> movedByInterface;

    // The rates the connection text shows at this tick: what moved by the previous tick, zero when it had no
    // rows.
    Interval rate;
    // The column the graph takes in at this tick, counts that something other than traffic moved left out;
    // nothing without moved.
    std::optional<GraphDeltas> graphColumn;
};

} // namespace zl::traffic
