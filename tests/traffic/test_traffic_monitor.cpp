/*
 * Checks TrafficMonitor, which at each tick reads the interface table and IP packet counters once
 * and emits one TrafficSample through its sampled signal. ScriptedTraffic supplies a scripted
 * table, scripted counters and a clock that tick() advances, so each sample's totals,
 * per-interface movement and elapsed time can be worked out by hand. A sample's moved interval
 * measures from the last good read, and its rate repeats what the tick before moved. A failed read
 * gives a sample with no rows, movement or graph column. The last test runs the monitor's own
 * one-second timer under a real event loop.
 */
#include "support/core_application.h"
#include "support/interface_rows.h"
#include "support/scripted_traffic.h"
#include "traffic/traffic_monitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <vector>

using namespace zl;
using namespace zl::traffic;
using namespace std::chrono_literals;

namespace {

// What a subscriber keeps of one sample: the rows are copied, as the monitor reads them again at its next tick.
struct Kept {
    ActivityPicture picture;
    bool ipCountersRead;
    platform::TableRead tableRead;
    std::vector<platform::InterfaceRow> interfaces;
    std::uint64_t bytesReceived;
    std::uint64_t bytesSent;
    std::uint32_t routeInterface;
    // Empty when the table read failed; at the first good read it holds zero bytes over zero time.
    std::optional<Interval> moved;
    // One entry per row, in row order.
    std::vector<ByteCounts> movedByInterface;
    // What the previous sample's moved held, or zeros at the first tick and after a failed one.
    Interval rate;
    // Empty when the read failed; otherwise the same deltas as moved, signed.
    std::optional<GraphDeltas> graphColumn;
};

// Keeps every sample the monitor tells of.
struct Subscriber {
    explicit Subscriber(TrafficMonitor& monitor)
    {
        // context is the connection's context object, so the connection ends when this Subscriber
        // is destroyed.
        QObject::connect(&monitor, &TrafficMonitor::sampled, &context, [this](const TrafficSample& sample) {
            samples.push_back({sample.picture,
                               sample.ipCountersRead,
                               sample.tableRead,
                               {sample.interfaces.begin(), sample.interfaces.end()},
                               sample.bytesReceived,
                               sample.bytesSent,
                               sample.routeInterface,
                               sample.moved,
                               {sample.movedByInterface.begin(), sample.movedByInterface.end()},
                               sample.rate,
                               sample.graphColumn});
        });
    }

    QObject context;
    std::vector<Kept> samples;
};

} // namespace

// A usage history keeps every byte of each interface: the samples give the rows with their 64-bit counters, what
// each interface moved and over how long really, and the totals.
TEST(TrafficMonitor, SubscribersGetEachTicksSample)
{
    test::ScriptedTraffic traffic;
    // The IPv4 default route names interface 2, which every sample should report.
    traffic.table.ipv4Route = 2;
    // Two subscribers, to check that each gets every sample.
    Subscriber first(traffic.monitor);
    Subscriber second(traffic.monitor);
    struct Tick {
        std::chrono::nanoseconds after;
        std::uint64_t ethReceived;
        std::uint64_t ethSent;
        platform::IpPacketCounts ip;
        ActivityPicture picture;
    };
    // Beyond 32 bits from the start; one tick comes late.
    const Tick ticks[] = {
        {1s, 5'000'000'000, 7'000'000'000, {100, 200}, ReceivingAndSending},
        {1s, 5'000'100'000, 7'000'000'000, {150, 200}, Receiving},
        {1500ms, 5'000'100'000, 7'000'300'000, {150, 260}, Sending},
        {1s, 5'000'100'000, 7'000'300'000, {150, 260}, NoActivity},
    };
    // Each tick sets both rows and the IP counts, then advances the clock by that tick's gap and
    // ticks once.
    for (const Tick& tick : ticks) {
        traffic.table.rows = {test::interfaceRow("lo", 1, 10, 10),
                              test::interfaceRow("eth0", 2, tick.ethReceived, tick.ethSent)};
        traffic.ipCounters.counts = tick.ip;
        traffic.tick(tick.after);
    }

    ASSERT_EQ(first.samples.size(), std::size(ticks));
    ASSERT_EQ(second.samples.size(), std::size(ticks));
    std::uint64_t counted = 0;
    for (std::size_t n = 0; n < std::size(ticks); ++n) {
        const Kept& sample = first.samples[n];
        // ReceivingAndSending at the first tick, Receiving when only the first count rose (100 to
        // 150), Sending when only the second rose (200 to 260), NoActivity when neither changed.
        EXPECT_EQ(sample.picture, ticks[n].picture) << n;
        EXPECT_TRUE(sample.ipCountersRead) << n;
        EXPECT_EQ(sample.tableRead, platform::TableRead::Ok) << n;
        ASSERT_EQ(sample.interfaces.size(), 2u) << n;
        EXPECT_EQ(sample.interfaces[1].name, "eth0") << n;
        EXPECT_EQ(sample.interfaces[1].inOctets, ticks[n].ethReceived) << n;
        // Both sums include lo's 10 bytes each way.
        EXPECT_EQ(sample.bytesReceived, ticks[n].ethReceived + 10) << n;
        EXPECT_EQ(sample.bytesSent, ticks[n].ethSent + 10) << n;
        EXPECT_EQ(sample.routeInterface, 2u) << n;
        ASSERT_TRUE(sample.moved) << n;
        // The first read has nothing to measure from, so it gives zero over zero; later ticks give
        // the clock's gap, 1.5 s at the third.
        EXPECT_EQ(sample.moved->elapsed, n == 0 ? 0ns : ticks[n].after) << n;
        const std::uint64_t received = n == 0 ? 0 : ticks[n].ethReceived - ticks[n - 1].ethReceived;
        const std::uint64_t sent = n == 0 ? 0 : ticks[n].ethSent - ticks[n - 1].ethSent;
        EXPECT_EQ(sample.moved->bytes.received, received) << n;
        ASSERT_EQ(sample.movedByInterface.size(), 2u) << n;
        // lo's counters never change, so it moved nothing.
        EXPECT_EQ(sample.movedByInterface[0].received, 0u) << n;
        EXPECT_EQ(sample.movedByInterface[1].received, received) << n;
        EXPECT_EQ(sample.movedByInterface[1].sent, sent) << n;
        ASSERT_TRUE(sample.graphColumn) << n;
        EXPECT_EQ(sample.graphColumn->received, static_cast<std::int64_t>(received)) << n;
        EXPECT_EQ(sample.graphColumn->sent, static_cast<std::int64_t>(sent)) << n;
        // The rates shown at a tick are what moved by the one before.
        const Interval shown = n == 0 ? Interval{} : *first.samples[n - 1].moved;
        EXPECT_EQ(sample.rate.bytes.received, shown.bytes.received) << n;
        EXPECT_EQ(sample.rate.elapsed, shown.elapsed) << n;
        counted += sample.movedByInterface[1].received + sample.movedByInterface[1].sent;
        EXPECT_EQ(second.samples[n].bytesSent, sample.bytesSent) << n;
    }
    // eth0 moved 100,000 bytes received and 300,000 sent in all, each counted at exactly one tick.
    EXPECT_EQ(counted, 400'000u) << "every byte once";
    // One table read per tick.
    EXPECT_EQ(traffic.table.reads, 4);
}

TEST(TrafficMonitor, FailedReadsGiveSamplesThatSaySo)
{
    test::ScriptedTraffic traffic;
    Subscriber kept(traffic.monitor);
    traffic.table.rows = {test::interfaceRow("eth0", 2, 1000, 1000)};
    // A first good read at 1000 bytes is the baseline the later good read measures from.
    traffic.tick();

    struct Case {
        const char* what;
        platform::TableRead read;
        bool countersRead;
    };
    const Case cases[] = {
        {"the table failed", platform::TableRead::Failed, true},
        {"no table on this system", platform::TableRead::NotSupported, true},
        {"no table a second time", platform::TableRead::NotSupported, false},
        {"IP counters unreadable", platform::TableRead::Failed, false},
    };
    for (const Case& c : cases) {
        traffic.table.result = c.read;
        if (c.countersRead)
            traffic.ipCounters.counts = platform::IpPacketCounts{};
        else
            traffic.ipCounters.counts.reset();
        // The counter keeps rising while reads fail: four failed ticks add 2000 bytes in all.
        traffic.table.rows[0].inOctets += 500;
        traffic.tick();
        const Kept& sample = kept.samples.back();
        EXPECT_EQ(sample.tableRead, c.read) << c.what;
        EXPECT_EQ(sample.ipCountersRead, c.countersRead) << c.what;
        // With the table unread the picture is NoActivity, even when the IP counters were read.
        EXPECT_EQ(sample.picture, NoActivity) << c.what;
        EXPECT_TRUE(sample.interfaces.empty()) << c.what;
        EXPECT_EQ(sample.bytesReceived, 0u) << c.what;
        EXPECT_FALSE(sample.moved) << c.what;
        EXPECT_TRUE(sample.movedByInterface.empty()) << c.what;
        EXPECT_FALSE(sample.graphColumn) << c.what;
    }
    // No table at all is in the sample at every tick; the window says it, once.

    // The next good read measures from the last one, over the five seconds since: nothing is lost.
    traffic.table.result = platform::TableRead::Ok;
    // The four failed ticks and this one, a second each, give the five seconds checked below.
    traffic.tick();
    const Kept& back = kept.samples.back();
    ASSERT_TRUE(back.moved);
    EXPECT_EQ(back.moved->bytes.received, 2000u);
    EXPECT_EQ(back.moved->elapsed, 5s);
    EXPECT_EQ(back.rate.bytes.received, 0u) << "nothing moved by the failed tick before";
}

TEST(TrafficMonitor, OwnsItsOneSecondTimer)
{
    // The timer needs a QCoreApplication for processEvents to deliver its timeouts.
    test::ensureCoreApplication();
    test::ScriptedTraffic traffic;
    Subscriber kept(traffic.monitor);
    // Constructing the monitor does not start its timer.
    EXPECT_FALSE(traffic.monitor.timer().isActive()) << "not before start()";
    traffic.monitor.start();
    EXPECT_TRUE(traffic.monitor.timer().isActive());
    EXPECT_EQ(traffic.monitor.timer().intervalAsDuration(), 1s);

    QElapsedTimer waited;
    waited.start();
    // Waits up to three seconds for the first sample; each processEvents call blocks for at most
    // 100 ms while waiting for events.
    while (kept.samples.empty() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(kept.samples.size(), 1u);
    EXPECT_GE(waited.elapsed(), 900) << "a tick a second, not sooner";
    // One sample and one table read: the timer's first tick is the only read.
    EXPECT_EQ(traffic.table.reads, 1);
}
