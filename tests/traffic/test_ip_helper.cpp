/*
 * Checks IpHelper, which turns an interface table's read into a NetworkInterfaces collection and
 * reports an unsupported table through a message-box sink. Each Interfaces() call reads the table
 * once and returns a new shared collection. It also updates the 64-bit BytesReceived and BytesSent
 * sums from that read alone. Failed reads give an empty collection and zero sums without a
 * message, while NotSupported is shown once however often it recurs. NetworkInterfaces itself is
 * tested as a list addressed by positions from 1 that throws std::out_of_range outside them.
 */
#include "platform/network/netlink_interface_table.h"
#include "support/recording_message_boxes.h"
#include "support/scripted_interface_table.h"
#include "support/veth_namespaces.h"
#include "traffic/ip_helper.h"

#include <gtest/gtest.h>

using namespace zl;
using namespace zl::traffic;

namespace {

// Only the name and the two byte counters are set; every other field keeps its default.
platform::InterfaceRow rowOf(const char* name, std::uint64_t received, std::uint64_t sent)
{
    platform::InterfaceRow row;
    row.name = name;
    row.inOctets = received;
    row.outOctets = sent;
    return row;
}

} // namespace

TEST(IpHelper, EachReadGivesANewCollectionAndItsOwnSums)
{
    test::ScriptedInterfaceTable table;
    test::RecordingMessageBoxes messages;
    IpHelper helper(table, messages);
    EXPECT_EQ(helper.BytesReceived(), 0u);

    // Three gigabytes and more: far beyond what 32-bit sums hold.
    table.rows = {rowOf("lo", 1000, 2000), rowOf("eth0", 3'000'000'000, 4'000'000'000)};
    const std::shared_ptr<NetworkInterfaces> first = helper.Interfaces();
    EXPECT_EQ(helper.BytesReceived(), 3'000'001'000u);
    EXPECT_EQ(helper.BytesSent(), 4'000'002'000u);

    table.rows = {rowOf("lo", 1, 2)};
    const std::shared_ptr<NetworkInterfaces> second = helper.Interfaces();
    // Each call makes its own collection, so the first one still holds its two rows after the
    // second read.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Count(), 2);
    // Positions start at 1, so Item(2) is the second row, eth0.
    EXPECT_EQ(first->Item(2).InterfaceName, "eth0");
    EXPECT_EQ(second->Count(), 1);
    EXPECT_EQ(helper.BytesReceived(), 1u);
    EXPECT_EQ(helper.BytesSent(), 2u);
    // Successful reads show no message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(IpHelper, FailuresGiveAnEmptyTableAndZeroSums)
{
    test::ScriptedInterfaceTable table;
    test::RecordingMessageBoxes messages;
    IpHelper helper(table, messages);
    table.rows = {rowOf("lo", 1, 2)};
    helper.Interfaces();

    table.result = platform::TableRead::Failed;
    const std::shared_ptr<NetworkInterfaces> failed = helper.Interfaces();
    EXPECT_EQ(failed->Count(), 0);
    // The empty collection has no position 1, so Item(1) throws.
    EXPECT_THROW(failed->Item(1), std::out_of_range);
    EXPECT_EQ(helper.BytesReceived(), 0u);
    // A failed read is not shown to the user, unlike NotSupported below.
    EXPECT_TRUE(messages.shown.isEmpty());

    // No table at all is said once, not at every read.
    table.result = platform::TableRead::NotSupported;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(helper.Interfaces()->Count(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "IP Helper is not supported by this system.");
}

TEST(NetworkInterfaces, ItemsByPositionFromOne)
{
    NetworkInterfaces items;
    EXPECT_EQ(items.Count(), 0);
    EXPECT_THROW(items.Item(1), std::out_of_range);
    // Add returns a reference to the new item, so its name is set in place.
    items.Add({}).InterfaceName = "a";
    items.Add({}).InterfaceName = "b";
    items.Add({}).InterfaceName = "c";
    EXPECT_EQ(items.Item(1).InterfaceName, "a");
    EXPECT_THROW(items.Item(0), std::out_of_range);
    // With three items, both 0 and Count() + 1 are out of range.
    EXPECT_THROW(items.Item(4), std::out_of_range);
    // Removes the item at position 2, b; iteration then gives the rest in their order.
    items.Remove(2);
    QStringList names;
    for (const NetworkInterface& item : items)
        names << item.InterfaceName;
    EXPECT_EQ(names, (QStringList{"a", "c"}));
}

TEST(IpHelper, RealRowsCarryTheirAddressText)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    // v0 gets a known hardware address so its text can be checked exactly.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "address", "00:50:04:0a:0b:0c"}));
    const test::VethNamespaces::Inside inside(namespaces, 'a');
    platform::NetlinkInterfaceTable table;
    test::RecordingMessageBoxes messages;
    IpHelper helper(table, messages);
    const std::shared_ptr<NetworkInterfaces> interfaces = helper.Interfaces();
    ASSERT_EQ(interfaces->Count(), 2);
    EXPECT_EQ(interfaces->Item(1).AdapterAddress, ""); // loopback
    EXPECT_EQ(interfaces->Item(1).InterfaceType, 24);
    EXPECT_EQ(interfaces->Item(2).AdapterAddress, "00-50-4-A-B-C");
    EXPECT_EQ(interfaces->Item(2).InterfaceType, 6);
    EXPECT_EQ(interfaces->Item(2).InterfaceDescription, "veth interface");
}

TEST(IpHelper, DefaultRouteInterfaceIsIPv4sElseIPv6s)
{
    test::ScriptedInterfaceTable table;
    test::RecordingMessageBoxes messages;
    IpHelper helper(table, messages);
    const std::pair<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> cases[] = {
        {{0, 0}, 0}, {{3, 0}, 3}, {{0, 5}, 5}, {{3, 5}, 3}};
    // IPv4's interface is used when nonzero, else IPv6's; both zero give 0.
    for (const auto& [routes, interface] : cases) {
        table.ipv4Route = routes.first;
        table.ipv6Route = routes.second;
        EXPECT_EQ(helper.DefaultRouteInterface(), interface) << routes.first << " " << routes.second;
    }
}
