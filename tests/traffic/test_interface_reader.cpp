/*
 * Checks InterfaceReader, which reads an interface table and keeps that read's rows and their
 * summed 64-bit byte counters until the next read. Most tests drive it with a scripted table whose
 * rows, result and routes the test sets before each call. One test runs it on the real netlink
 * table inside a veth namespace and needs root. Every read replaces the rows and sums, and a
 * failed or unsupported read leaves them empty and zero.
 */
#include "platform/network/netlink_interface_table.h"
#include "support/interface_rows.h"
#include "support/scripted_interface_table.h"
#include "support/veth_namespaces.h"
#include "traffic/interface_reader.h"

#include <gtest/gtest.h>

using namespace zl;
using namespace zl::traffic;

TEST(InterfaceReader, EachReadGivesItsOwnRowsAndSums)
{
    test::ScriptedInterfaceTable table;
    InterfaceReader reader(table);
    EXPECT_TRUE(reader.rows().empty());
    // Before the first read the rows are empty and both sums are zero.
    EXPECT_EQ(reader.bytesReceived(), 0u);

    // Three gigabytes and more: far beyond what 32-bit sums hold.
    table.rows = {test::interfaceRow("lo", 1, 1000, 2000), test::interfaceRow("eth0", 2, 3'000'000'000, 4'000'000'000)};
    EXPECT_EQ(reader.read(), platform::TableRead::Ok);
    ASSERT_EQ(reader.rows().size(), 2u);
    EXPECT_EQ(reader.rows()[1].name, "eth0");
    EXPECT_EQ(reader.rows()[1].inOctets, 3'000'000'000u);
    // The sum covers every row, loopback included: 1000 + 3,000,000,000 = 3,000,001,000.
    EXPECT_EQ(reader.bytesReceived(), 3'000'001'000u);
    EXPECT_EQ(reader.bytesSent(), 4'000'002'000u);

    table.rows = {test::interfaceRow("lo", 1, 1, 2)};
    reader.read();
    ASSERT_EQ(reader.rows().size(), 1u);
    EXPECT_EQ(reader.rows()[0].name, "lo");
    // The sums come from this read alone; nothing carries over from the first read.
    EXPECT_EQ(reader.bytesReceived(), 1u);
    EXPECT_EQ(reader.bytesSent(), 2u);
    // The table was read once per read() call.
    EXPECT_EQ(table.reads, 2);
}

TEST(InterfaceReader, FailuresGiveAnEmptyTableAndZeroSums)
{
    test::ScriptedInterfaceTable table;
    InterfaceReader reader(table);
    table.rows = {test::interfaceRow("lo", 1, 1, 2)};
    reader.read();

    // A table that hands back rows with its failure is not believed.
    table.result = platform::TableRead::Failed;
    // The scripted table still holds the lo row here, yet the reader drops it along with the
    // failure.
    EXPECT_EQ(reader.read(), platform::TableRead::Failed);
    EXPECT_TRUE(reader.rows().empty());
    EXPECT_EQ(reader.bytesReceived(), 0u);
    EXPECT_EQ(reader.bytesSent(), 0u);

    // No table at all is reported as such, at every read; the window says it once.
    table.result = platform::TableRead::NotSupported;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.read(), platform::TableRead::NotSupported);
        EXPECT_TRUE(reader.rows().empty());
    }
}

TEST(InterfaceReader, RealRowsCarryTheirAddressText)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "address", "00:50:04:0a:0b:0c"}));
    // The table is made while inside is held, so its read gives namespace a's two interfaces, lo
    // and v0.
    const test::VethNamespaces::Inside inside(namespaces, 'a');
    platform::NetlinkInterfaceTable table;
    InterfaceReader reader(table);
    ASSERT_EQ(reader.read(), platform::TableRead::Ok);
    const std::span<const platform::InterfaceRow> rows = reader.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(AdapterAddressText(rows[0].physicalAddress), ""); // loopback
    EXPECT_EQ(rows[0].type, 24u);
    // Colons become hyphens and the hex is uppercase; 04, 0a, 0b and 0c come out as single digits
    // while the leading 00 stays two.
    EXPECT_EQ(AdapterAddressText(rows[1].physicalAddress), "00-50-4-A-B-C");
    EXPECT_EQ(rows[1].type, 6u);
    EXPECT_EQ(rows[1].description, "veth interface");
}

TEST(InterfaceReader, DefaultRouteInterfaceIsIPv4sElseIPv6s)
{
    test::ScriptedInterfaceTable table;
    InterfaceReader reader(table);
    const std::pair<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> cases[] = {
        {{0, 0}, 0}, {{3, 0}, 3}, {{0, 5}, 5}, {{3, 5}, 3}};
    // A nonzero IPv4 interface wins; IPv6's is used only when IPv4's is 0, and both zero give 0.
    for (const auto& [routes, interface] : cases) {
        table.ipv4Route = routes.first;
        table.ipv6Route = routes.second;
        EXPECT_EQ(reader.defaultRouteInterface(), interface) << routes.first << " " << routes.second;
    }
}
