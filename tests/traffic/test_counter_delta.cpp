#include "traffic/network_interfaces.h"
#include "traffic/counter_delta.h"

#include <gtest/gtest.h>

using namespace zl::traffic;

namespace {

struct Row {
    std::int32_t index;
    const char* name;
    std::uint64_t received;
    std::uint64_t sent;
};

CInterfaces tableOf(std::initializer_list<Row> rows)
{
    CInterfaces table;
    for (const Row& row : rows) {
        CInterface& item = table.Add({});
        item.InterfaceIndex = row.index;
        item.InterfaceName = row.name;
        item.OctetsReceived = row.received;
        item.OctetsSent = row.sent;
    }
    return table;
}

} // namespace

TEST(CounterDelta, CountsWhatEachInterfaceMovedSinceThePreviousRead)
{
    CounterDelta delta;
    const ByteCounts first = delta.next(tableOf({{1, "lo", 100, 100}, {2, "eth0", 5'000'000'000, 7}}));
    EXPECT_EQ(first.received, 0u); // measured against the first read, not against zero
    EXPECT_EQ(first.sent, 0u);
    const ByteCounts second = delta.next(tableOf({{1, "lo", 150, 150}, {2, "eth0", 5'000'001'000, 17}}));
    EXPECT_EQ(second.received, 1050u);
    EXPECT_EQ(second.sent, 60u);
}

TEST(CounterDelta, InterfacesThatComeGoOrStartAgainGiveNoPhantomTraffic)
{
    struct Case {
        const char* what;
        std::initializer_list<Row> before;
        std::initializer_list<Row> after;
        ByteCounts moved;
    };
    const Case cases[] = {
        {"one removed", {{1, "lo", 10, 10}, {3, "ppp0", 900, 900}}, {{1, "lo", 20, 30}}, {10, 20}},
        {"one added with old counters",
         {{1, "lo", 10, 10}},
         {{1, "lo", 20, 30}, {4, "wg0", 1 << 30, 1 << 30}},
         {10, 20}},
        {"a counter reset", {{2, "eth0", 70000, 70000}}, {{2, "eth0", 12, 70100}}, {0, 100}},
        {"index taken by another name", {{5, "usb0", 100, 100}}, {{5, "usb1", 900, 900}}, {0, 0}},
        {"empty table after a failed read", {{1, "lo", 10, 10}}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        CounterDelta delta;
        delta.next(tableOf(c.before));
        const ByteCounts moved = delta.next(tableOf(c.after));
        EXPECT_EQ(moved.received, c.moved.received) << c.what;
        EXPECT_EQ(moved.sent, c.moved.sent) << c.what;
    }
}
