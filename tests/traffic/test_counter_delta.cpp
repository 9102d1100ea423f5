/*
 * Tests CounterDelta, which compares each interface table with the one before it and sums what the
 * counters moved in between. It also keeps each interface's share in the order of the newest rows.
 * The cases show that it matches interfaces by index and name, and that a new, renamed or reset
 * counter counts nothing. They also show when a sum is marked implausible: after a reset, or when
 * more moved than a hardware link could carry.
 */
#include "traffic/counter_delta.h"

#include <gtest/gtest.h>

using namespace zl;
using namespace zl::traffic;

namespace {

// One interface row of a case: its index, name and two byte counters.
struct Row {
    std::uint32_t index;
    const char* name;
    std::uint64_t received;
    std::uint64_t sent;
};

// Fills only index, name and the two octet counters; speed and hardware keep their defaults unless
// a case sets them.
std::vector<platform::InterfaceRow> tableOf(std::initializer_list<Row> rows)
{
    std::vector<platform::InterfaceRow> table;
    for (const Row& row : rows) {
        platform::InterfaceRow& item = table.emplace_back();
        item.index = row.index;
        item.name = row.name;
        item.inOctets = row.received;
        item.outOctets = row.sent;
    }
    return table;
}

} // namespace

TEST(CounterDelta, CountsWhatEachInterfaceMovedSinceThePreviousRead)
{
    CounterDelta delta;
    // The first read only sets the baseline.
    const ByteCounts first = delta.next(tableOf({{1, "lo", 100, 100}, {2, "eth0", 5'000'000'000, 7}}));
    EXPECT_EQ(first.received, 0u); // measured against the first read, not against zero
    EXPECT_EQ(first.sent, 0u);
    const ByteCounts second = delta.next(tableOf({{1, "lo", 150, 150}, {2, "eth0", 5'000'001'000, 17}}));
    // Received is 50 on lo plus 1000 on eth0; sent is 50 plus 10.
    EXPECT_EQ(second.received, 1050u);
    EXPECT_EQ(second.sent, 60u);
    // And each interface on its own, in the rows' order.
    const std::span<const ByteCounts> each = delta.byInterface();
    ASSERT_EQ(each.size(), 2u);
    EXPECT_EQ(each[0].received, 50u);
    EXPECT_EQ(each[0].sent, 50u);
    EXPECT_EQ(each[1].received, 1000u);
    EXPECT_EQ(each[1].sent, 10u);
}

TEST(CounterDelta, InterfacesThatComeGoOrStartAgainGiveNoPhantomTraffic)
{
    struct Case {
        const char* what;
        std::initializer_list<Row> before;
        std::initializer_list<Row> after;
        ByteCounts moved;
        std::vector<std::uint64_t> receivedByInterface; // in the order of after
    };
    // A removed row adds nothing, and an added row starts from its current counters. A counter
    // that went down counts 0, while the other counter still counts. A reused index with a new
    // name is treated as a new interface.
    const Case cases[] = {
        {"one removed", {{1, "lo", 10, 10}, {3, "ppp0", 900, 900}}, {{1, "lo", 20, 30}}, {10, 20}, {10}},
        {"one added with old counters",
         {{1, "lo", 10, 10}},
         {{1, "lo", 20, 30}, {4, "wg0", 1 << 30, 1 << 30}},
         {10, 20},
         {10, 0}},
        {"a counter reset", {{2, "eth0", 70000, 70000}}, {{2, "eth0", 12, 70100}}, {0, 100}, {0}},
        {"index taken by another name", {{5, "usb0", 100, 100}}, {{5, "usb1", 900, 900}}, {0, 0}, {0}},
        {"empty table after a failed read", {{1, "lo", 10, 10}}, {}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        CounterDelta delta;
        delta.next(tableOf(c.before));
        const ByteCounts moved = delta.next(tableOf(c.after));
        EXPECT_EQ(moved.received, c.moved.received) << c.what;
        EXPECT_EQ(moved.sent, c.moved.sent) << c.what;
        std::vector<std::uint64_t> received;
        for (const ByteCounts& interface : delta.byInterface())
            received.push_back(interface.received);
        EXPECT_EQ(received, c.receivedByInterface) << c.what;
    }
}

TEST(CounterDelta, ResetsAndMoreThanAHardwareLinkCarriesAreImplausible)
{
    using namespace std::chrono_literals;
    struct Link {
        std::uint64_t speed;
        bool hardware;
        std::uint64_t received;
        std::uint64_t sent;
    };
    struct Case {
        const char* what;
        Link link;
        std::chrono::nanoseconds elapsed;
        bool plausible;
    };
    // 1 Gbit/s carries 125,000,000 bytes a second, and a read may lag the device by two seconds.
    const Case cases[] = {
        {"a full gigabit second", {1'000'000'000, true, 125'000'000, 125'000'000}, 1s, true},
        {"three seconds' worth in one: the counters lagged", {1'000'000'000, true, 375'000'000, 0}, 1s, true},
        {"more than three seconds' worth", {1'000'000'000, true, 375'000'001, 0}, 1s, false},
        {"sent more than the link carries", {1'000'000'000, true, 0, 500'000'000}, 1s, false},
        {"a long tick carries more", {1'000'000'000, true, 500'000'000, 0}, 2s, true},
        {"a software link's speed bounds nothing", {10'000'000'000, false, 40'000'000'000, 0}, 1s, true},
        {"an unknown speed bounds nothing", {0, true, 40'000'000'000, 0}, 1s, true},
        {"far above 200,000 bytes", {100'000'000, true, 12'000'000, 3'000'000}, 1s, true},
    };
    for (const Case& c : cases) {
        const auto eth0 = [&](std::uint64_t received, std::uint64_t sent) {
            std::vector<platform::InterfaceRow> table = tableOf({{2, "eth0", received, sent}});
            table[0].speed = c.link.speed;
            table[0].hardware = c.link.hardware;
            return table;
        };
        CounterDelta delta;
        // The baseline read, with no time gone by.
        delta.next(eth0(1000, 1000), 0s);
        const ByteCounts moved = delta.next(eth0(1000 + c.link.received, 1000 + c.link.sent), c.elapsed);
        EXPECT_EQ(moved.plausible, c.plausible) << c.what;
        // The bytes are counted even when the sum is marked implausible.
        EXPECT_EQ(moved.received, c.link.received) << c.what; // the text counts it either way
    }

    CounterDelta delta;
    delta.next(tableOf({{1, "lo", 500, 500}, {2, "eth0", 70000, 70000}}));
    // eth0's received counter fell from 70,000 to 12 and counts 0, so the 100 comes from lo alone.
    const ByteCounts reset = delta.next(tableOf({{1, "lo", 600, 600}, {2, "eth0", 12, 70100}}));
    EXPECT_FALSE(reset.plausible) << "a counter reset";
    EXPECT_EQ(reset.received, 100u);
    // Plausibility is also kept per interface, so only eth0's row carries the reset.
    EXPECT_TRUE(delta.byInterface()[0].plausible) << "the interface without a reset";
    EXPECT_FALSE(delta.byInterface()[1].plausible) << "the one with it";
    // The next read measures from 12 to 20 and is plausible again.
    EXPECT_TRUE(delta.next(tableOf({{1, "lo", 700, 700}, {2, "eth0", 20, 70200}})).plausible) << "the second after";
    // eth0 is gone, and wg0's first counters only set its baseline, however large they are.
    EXPECT_TRUE(delta.next(tableOf({{1, "lo", 800, 800}, {7, "wg0", 1ULL << 40, 1ULL << 40}})).plausible)
        << "an interface that came back with old counters counts nothing";
}
