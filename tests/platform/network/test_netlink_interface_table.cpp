/*
 * Tests the helpers that turn kernel link data into interface-table values, then
 * NetlinkInterfaceTable itself. The helpers are pure functions: a hardware type with a link kind
 * and a wireless flag gives an interface type, kernel operational state and flags give statuses,
 * and a description falls back from kind to loopback to name. The namespace tests need root. They
 * build a table while inside one of the veth namespaces, then call GetIfTable or
 * DefaultRouteInterface after ip commands and check that the changes show at the next call. The
 * last two tests read the host's own interfaces to check the hardware flag and hardware naming.
 */
#include "platform/network/interface_table.h"
#include "platform/network/link_identities.h"
#include "platform/network/link_types.h"
#include "platform/network/netlink_interface_table.h"
#include "support/veth_namespaces.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>

using namespace zl;
using namespace zl::platform;

TEST(LinkTypes, KernelHardwareTypesMapToInterfaceTypes)
{
    // One row per hardware type, link kind and wireless flag, with the number interfaceTypeOf must
    // return. ARPHRD_ETHER alone gives three different results, depending on the kind and the
    // flag.
    struct Case {
        std::uint16_t hardware;
        const char* kind;
        bool wireless;
        std::uint32_t type;
    };
    const Case cases[] = {
        {ARPHRD_ETHER, "", false, 6},      {ARPHRD_ETHER, "veth", false, 6},
        {ARPHRD_ETHER, "", true, 71},      {ARPHRD_ETHER, "vxlan", false, 131},
        {ARPHRD_LOOPBACK, "", false, 24},  {ARPHRD_PPP, "", false, 23},
        {ARPHRD_SLIP, "", false, 28},      {ARPHRD_CSLIP, "", false, 28},
        {ARPHRD_IEEE802_TR, "", false, 9}, {ARPHRD_FDDI, "", false, 15},
        {ARPHRD_IEEE80211, "", false, 71}, {ARPHRD_TUNNEL, "ipip", false, 131},
        {ARPHRD_SIT, "sit", false, 131},   {ARPHRD_NONE, "wireguard", false, 131},
        {ARPHRD_INFINIBAND, "", false, 1}, {ARPHRD_CAN, "vcan", false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(interfaceTypeOf(c.hardware, c.kind, c.wireless), c.type) << c.hardware << " " << c.kind;
}

TEST(LinkTypes, KernelStatesMapToTableStatuses)
{
    EXPECT_EQ(operationalStatusOf(IF_OPER_UP, IFF_UP | IFF_RUNNING), if_status::Operational);
    // With IF_OPER_UNKNOWN the flags decide: up and running gives Operational, while up alone, on
    // the next line, gives NonOperational.
    EXPECT_EQ(operationalStatusOf(IF_OPER_UNKNOWN, IFF_UP | IFF_RUNNING), if_status::Operational); // loopback
    EXPECT_EQ(operationalStatusOf(IF_OPER_UNKNOWN, IFF_UP), if_status::NonOperational);
    EXPECT_EQ(operationalStatusOf(IF_OPER_DOWN, 0), if_status::Disconnected);
    // A lower layer that is down counts as Disconnected, just like IF_OPER_DOWN, even when the
    // admin flag is up.
    EXPECT_EQ(operationalStatusOf(IF_OPER_LOWERLAYERDOWN, IFF_UP), if_status::Disconnected);
    EXPECT_EQ(operationalStatusOf(IF_OPER_DORMANT, IFF_UP), if_status::Connecting);
    EXPECT_EQ(adminStatusOf(IFF_UP), if_status::AdminUp);
    EXPECT_EQ(adminStatusOf(0), if_status::AdminDown);
}

TEST(LinkIdentities, DescriptionFallsBackToKindThenLoopbackThenName)
{
    // The kind is used when it is present, the loopback hardware type comes next, and otherwise
    // the interface name is returned as it stands.
    EXPECT_EQ(fallbackDescription("v0", "veth", ARPHRD_ETHER), "veth interface");
    EXPECT_EQ(fallbackDescription("lo", "", ARPHRD_LOOPBACK), "Loopback interface");
    EXPECT_EQ(fallbackDescription("ppp0", "", ARPHRD_PPP), "ppp0");
}

namespace {

// A table of a namespace's interfaces: it keeps reading that namespace from wherever it is called.
std::unique_ptr<NetlinkInterfaceTable> tableIn(const test::VethNamespaces& namespaces, char side)
{
    // The table is created while this guard is in scope and returned after the guard is destroyed,
    // so its later reads depend only on what it set up during construction.
    const test::VethNamespaces::Inside inside(namespaces, side);
    return std::make_unique<NetlinkInterfaceTable>();
}

} // namespace

TEST(NetlinkInterfaceTable, ReadsTheNamespacesLinksInTheKernelsOrder)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    // The MTU is changed before the table exists, so the very first read must already report 1400.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "mtu", "1400"}));
    const std::unique_ptr<NetlinkInterfaceTable> table = tableIn(namespaces, 'a');
    std::vector<InterfaceRow> rows;
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    // Namespace a holds only lo and v0; lo comes first, with index 1, in the kernel's order.
    ASSERT_EQ(rows.size(), 2u);

    const InterfaceRow& lo = rows[0];
    EXPECT_EQ(lo.name, "lo");
    EXPECT_EQ(lo.index, 1u);
    EXPECT_EQ(lo.type, if_type::Loopback);
    EXPECT_TRUE(lo.physicalAddress.empty());
    EXPECT_EQ(lo.description, "Loopback interface");
    EXPECT_EQ(lo.mtu, 65536u);
    EXPECT_EQ(lo.adminStatus, if_status::AdminUp);
    EXPECT_EQ(lo.operStatus, if_status::Operational);

    const InterfaceRow& v0 = rows[1];
    EXPECT_EQ(v0.name, "v0");
    EXPECT_GT(v0.index, lo.index);
    EXPECT_EQ(v0.type, if_type::Ethernet);
    EXPECT_EQ(v0.physicalAddress, (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0x0a}));
    EXPECT_EQ(v0.description, "veth interface");
    EXPECT_EQ(v0.mtu, 1400u);
    EXPECT_EQ(v0.adminStatus, if_status::AdminUp);

    // A link taken down shows it, and a new one joins at the end, at the next read.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "down"}));
    // Moving v1 from namespace b into a adds a third link to a without creating one there, and it
    // must be appended after v0.
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "netns", namespaces.name('a')}));
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].adminStatus, if_status::AdminDown);
    // Taking v0 down administratively also turns its operational status into Disconnected.
    EXPECT_EQ(rows[1].operStatus, if_status::Disconnected);
    EXPECT_EQ(rows[2].name, "v1");
}

// Between changes of the links a read asks the kernel only for the counters: they still move with every
// packet, and any change of a link shows at the next read, as the link dump of every read would show it.
TEST(NetlinkInterfaceTable, ReadsBetweenChangesGiveWhatALinkDumpGives)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    const std::unique_ptr<NetlinkInterfaceTable> table = tableIn(namespaces, 'a');
    std::vector<InterfaceRow> before, rows;
    // Once the carrier is up the kernel tells no more changes: reads go on without a link dump.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(table->GetIfTable(before), TableRead::Ok);
        ASSERT_EQ(before.size(), 2u);
        if (before[1].operStatus == if_status::Operational)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(before[1].operStatus, if_status::Operational);
    // One more read after the carrier is up, so the baseline is taken on the counters-only path
    // this test is about.
    ASSERT_EQ(table->GetIfTable(before), TableRead::Ok);

    constexpr int Datagrams = 20;
    constexpr std::size_t Payload = 1000;
    ASSERT_TRUE(namespaces.sendUdp('b', Datagrams, Payload));
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    ASSERT_EQ(rows.size(), 2u);
    // Each datagram adds at least its payload plus UdpFrameOverhead, so 20 datagrams of 1000 bytes
    // give at least 20 × (1000 + overhead) octets. The check uses at least rather than equal
    // because other packets on the link may add more.
    EXPECT_GE(rows[1].inOctets - before[1].inOctets, Datagrams * (Payload + test::VethNamespaces::UdpFrameOverhead));
    EXPECT_GE(rows[1].inUcastPkts - before[1].inUcastPkts, std::uint64_t{Datagrams});
    // All else as it was, and as a table of its own reads it now.
    EXPECT_EQ(rows[1].name, before[1].name);
    EXPECT_EQ(rows[1].physicalAddress, before[1].physicalAddress);
    EXPECT_EQ(rows[1].mtu, before[1].mtu);
    std::vector<InterfaceRow> fresh;
    // A newly built table has no state from earlier reads, so matching its description and status
    // shows the long-lived table stayed current.
    ASSERT_EQ(tableIn(namespaces, 'a')->GetIfTable(fresh), TableRead::Ok);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_GE(fresh[1].inOctets, rows[1].inOctets);
    EXPECT_EQ(fresh[1].description, rows[1].description);
    EXPECT_EQ(fresh[1].operStatus, rows[1].operStatus);

    // A new MTU, name and address show at the very next read.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "mtu", "1300"}));
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    EXPECT_EQ(rows[1].mtu, 1300u);
    // The link is taken down first because Linux refuses to rename a link that is up.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "down"}));
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "name", "w0", "address", "02:00:00:00:00:0b"}));
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    EXPECT_EQ(rows[1].name, "w0");
    EXPECT_EQ(rows[1].physicalAddress, (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0x0b}));
    EXPECT_EQ(rows[1].adminStatus, if_status::AdminDown);

    // A link that goes away leaves the table at the next read.
    ASSERT_TRUE(namespaces.ip('a', {"link", "del", "w0"}));
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    // Only lo remains, so the deleted link left no stale row behind.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "lo");
}

TEST(NetlinkInterfaceTable, DefaultRouteIsTheMainTablesWithTheLowestMetric)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    // A macvlan on top of v0 gives a second link with its own index, so the tests below can tell
    // which link a route picks.
    ASSERT_TRUE(namespaces.ip('a', {"link", "add", "m0", "link", "v0", "type", "macvlan"}));
    // IPv6 is switched on for m0 so the IPv6 default route added later can be placed on it.
    ASSERT_TRUE(namespaces.exec('a', {"sysctl", "-qw", "net.ipv6.conf.m0.disable_ipv6=0"}));
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "m0", "up"}));
    const std::unique_ptr<NetlinkInterfaceTable> table = tableIn(namespaces, 'a');
    std::vector<InterfaceRow> rows;
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    ASSERT_EQ(rows.size(), 3u);
    // Indexes are read from the rows because the kernel assigns them.
    const std::uint32_t v0 = rows[1].index;
    const std::uint32_t m0 = rows[2].index;

    // 0 means no default route for that family.
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), 0u);
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv6), 0u);
    // Routes elsewhere than the main table, and to anything but everywhere, are not the default route.
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "default", "dev", "m0", "table", "100"}));
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "10.99.0.0/16", "via", "10.77.0.2"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), 0u);

    // With one default route, at metric 100 via v0, the answer is v0.
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "default", "via", "10.77.0.2", "metric", "100"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), v0);
    // Metric 50 on m0 beats 100 on v0, and IPv4 routes do not affect the IPv6 answer.
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "default", "dev", "m0", "metric", "50"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), m0);
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv6), 0u);
    ASSERT_TRUE(namespaces.ip('a', {"-6", "route", "add", "default", "dev", "m0"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv6), m0);

    // Routes that go without a route notification of their own: with their next-hop object, or with their link.
    ASSERT_TRUE(namespaces.ip('a', {"nexthop", "add", "id", "9", "via", "10.77.0.2", "dev", "v0"}));
    // Metric 10 through nexthop 9 beats both earlier routes, and that nexthop goes out on v0.
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "default", "nhid", "9", "metric", "10"}));
    // Asked again until what a change owes is read and the answer is the one kept.
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), v0);
    // Deleting the nexthop removes its route without a route notification, so the answer falls
    // back to m0 at metric 50.
    ASSERT_TRUE(namespaces.ip('a', {"nexthop", "del", "id", "9"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), m0);
    // Taking m0 down removes its routes along with the link, which leaves the metric 100 route via
    // v0 and no IPv6 default at all.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "m0", "down"}));
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv4), v0);
    EXPECT_EQ(table->DefaultRouteInterface(AddressFamily::IPv6), 0u);
}

TEST(NetlinkInterfaceTable, HardwareIsAnInterfaceWithADeviceOfItsOwn)
{
    // Reads the host's own namespace, so this test needs no root.
    NetlinkInterfaceTable table;
    std::vector<InterfaceRow> rows;
    ASSERT_EQ(table.GetIfTable(rows), TableRead::Ok);
    ASSERT_FALSE(rows.empty());
    for (const InterfaceRow& row : rows) {
        // An interface counts as hardware exactly when its /sys/class/net entry resolves to a
        // device outside /devices/virtual/.
        const QString device = QFileInfo("/sys/class/net/" + row.name).canonicalFilePath();
        EXPECT_EQ(row.hardware, !device.isEmpty() && !device.contains("/devices/virtual/"))
            << row.name.toStdString() << " " << device.toStdString();
    }
}

namespace {

// Where libudev looks for its hardware database, the first one present; empty without one.
QString hardwareDatabaseFile()
{
    // Searched in this order; the first file that exists is used.
    for (const char* path : {"/etc/systemd/hwdb/hwdb.bin", "/etc/udev/hwdb.bin", "/usr/lib/systemd/hwdb/hwdb.bin",
                             "/lib/systemd/hwdb/hwdb.bin", "/lib/udev/hwdb.bin"}) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool mapsFile(const QString& name)
{
    QFile maps("/proc/self/maps");
    // Gives false when the maps file cannot be opened; otherwise it looks for the path as a
    // substring of the process's mappings.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name.toUtf8());
}

} // namespace

TEST(NetlinkInterfaceTable, HardwareIsNamedWithoutKeepingTheDatabaseMapped)
{
    const QString database = hardwareDatabaseFile();
    if (database.isEmpty())
        GTEST_SKIP() << "no udev hardware database (hwdb.bin) on this machine";
    NetlinkInterfaceTable table;
    std::vector<InterfaceRow> rows;
    ASSERT_EQ(table.GetIfTable(rows), TableRead::Ok);
    // Uses the first interface flagged as hardware, if there is one.
    const auto hardware = std::find_if(rows.begin(), rows.end(), [](const InterfaceRow& row) { return row.hardware; });
    if (hardware == rows.end())
        GTEST_SKIP() << "no interface with a device of its own";
    EXPECT_FALSE(hardware->description.isEmpty());
    // A description different from the name shows it came from the database and not from
    // fallbackDescription's last resort.
    EXPECT_NE(hardware->description, hardware->name);
    // The file is mapped during the look-up only: once named, the interface keeps its name without it.
    EXPECT_FALSE(mapsFile(QFileInfo(database).canonicalFilePath()));
    std::vector<InterfaceRow> again;
    ASSERT_EQ(table.GetIfTable(again), TableRead::Ok);
    // Checked again after a second read, so later reads must not leave the database mapped either.
    EXPECT_FALSE(mapsFile(QFileInfo(database).canonicalFilePath()));
}
