/*
 * Tests how kernel link data becomes interface-table rows. The pure mapping functions are checked
 * first: hardware type, link kind and a wireless flag give a type number, operational state and
 * flags give the two statuses, and a description falls back when none is given. The last test
 * reads a real network namespace through NetlinkInterfaceTable and needs root. It builds the table
 * while inside namespace 'a' and reads it after leaving. It then changes the links and reads
 * again, so one table is shown to follow later changes.
 */
#include "platform/interface_table.h"
#include "platform/link_identities.h"
#include "platform/link_types.h"
#include "platform/netlink_interface_table.h"
#include "support/veth_namespaces.h"

#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>

using namespace zl;
using namespace zl::platform;

TEST(LinkTypes, KernelHardwareTypesMapToInterfaceTypes)
{
    struct Case {
        std::uint16_t hardware;
        const char* kind;
        bool wireless;
        std::uint32_t type;
    };
    // One hardware type can give several results: plain Ethernet and veth give 6, the wireless
    // flag turns Ethernet into 71, and a vxlan kind gives 131. The kind therefore counts for some
    // links and not for others, and both inputs must be passed.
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
    EXPECT_EQ(operationalStatusOf(IF_OPER_UNKNOWN, IFF_UP | IFF_RUNNING), if_status::Operational); // loopback
    // With an unknown operational state the running flag decides: up and running counts as
    // operational, and up alone counts as non-operational.
    EXPECT_EQ(operationalStatusOf(IF_OPER_UNKNOWN, IFF_UP), if_status::NonOperational);
    EXPECT_EQ(operationalStatusOf(IF_OPER_DOWN, 0), if_status::Disconnected);
    EXPECT_EQ(operationalStatusOf(IF_OPER_LOWERLAYERDOWN, IFF_UP), if_status::Disconnected);
    EXPECT_EQ(operationalStatusOf(IF_OPER_DORMANT, IFF_UP), if_status::Connecting);
    EXPECT_EQ(adminStatusOf(IFF_UP), if_status::AdminUp);
    EXPECT_EQ(adminStatusOf(0), if_status::AdminDown);
}

TEST(LinkIdentities, DescriptionFallsBackToKindThenLoopbackThenName)
{
    // The kind is tried first, then the loopback hardware type, and the bare name is used only
    // when neither applies.
    EXPECT_EQ(fallbackDescription("v0", "veth", ARPHRD_ETHER), "veth interface");
    EXPECT_EQ(fallbackDescription("lo", "", ARPHRD_LOOPBACK), "Loopback interface");
    EXPECT_EQ(fallbackDescription("ppp0", "", ARPHRD_PPP), "ppp0");
}

TEST(NetlinkInterfaceTable, ReadsTheNamespacesLinksInTheKernelsOrder)
{
    if (!test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    // The changed MTU is checked on v0's row below, so the value must come from the kernel and not
    // from a default.
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "mtu", "1400"}));
    std::unique_ptr<NetlinkInterfaceTable> table;
    {
        // The table is built inside namespace 'a' and read after this scope ends. The rows below
        // are still a's links, so the table keeps the namespace it was created in.
        const test::VethNamespaces::Inside inside(namespaces, 'a');
        table = std::make_unique<NetlinkInterfaceTable>();
    }
    std::vector<InterfaceRow> rows;
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    // Only lo and v0 are in namespace 'a' at this point; v1 is still in 'b'.
    ASSERT_EQ(rows.size(), 2u);

    // Rows follow the kernel's order, so loopback comes first with index 1.
    const InterfaceRow& lo = rows[0];
    EXPECT_EQ(lo.name, "lo");
    EXPECT_EQ(lo.index, 1u);
    EXPECT_EQ(lo.type, if_type::Loopback);
    // Loopback gives an empty physical address, not six zero bytes.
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
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "netns", namespaces.name('a')}));
    // The same vector is read into again. Three rows rather than five shows that GetIfTable
    // replaces its contents instead of appending.
    ASSERT_EQ(table->GetIfTable(rows), TableRead::Ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].adminStatus, if_status::AdminDown);
    // Taken down, the link reports Disconnected, not NonOperational.
    EXPECT_EQ(rows[1].operStatus, if_status::Disconnected);
    EXPECT_EQ(rows[2].name, "v1");
}
