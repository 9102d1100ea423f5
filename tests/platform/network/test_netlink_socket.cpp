/*
 * Checks the netlink socket against the running kernel. A route socket's link dump goes through
 * one helper that walks each reply's attributes for interface names, and those names must match
 * the entries of /sys/class/net and stay the same over many dumps on one socket. Other tests check
 * three more things: a kernel error comes back as a failed dump with its error number kept, the
 * attribute walk ends at an attribute whose stated length runs past the data, and a socket joined
 * to link and IPv4 route groups in one network namespace reports each change there once and
 * nothing from another namespace.
 */
#include "platform/network/netlink_socket.h"
#include "support/veth_namespaces.h"

#include <gtest/gtest.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>

#include <QDir>
#include <QSet>
#include <QString>
#include <cstring>
#include <memory>

using zl::platform::bytesOf;
using zl::platform::forEachAttribute;
using zl::platform::NetlinkSocket;

namespace {

// The interface names of one RTM_GETLINK dump, in the kernel's order.
QStringList dumpLinkNames(NetlinkSocket& socket)
{
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    QStringList names;
    // The callback gets each reply's type and payload; an ASSERT inside the lambda only returns
    // from the lambda, so a wrong message fails the test while the dump goes on.
    const bool done = socket.dump(RTM_GETLINK, bytesOf(request), [&](std::uint16_t type, auto payload) {
        ASSERT_EQ(type, RTM_NEWLINK);
        ASSERT_GE(payload.size(), sizeof(ifinfomsg));
        // Attributes start after the ifinfomsg header rounded up to netlink's 4-byte alignment;
        // the header is 16 bytes, so they begin at offset 16.
        forEachAttribute(payload.subspan(NLMSG_ALIGN(sizeof(ifinfomsg))), [&](std::uint16_t attribute, auto value) {
            // The kernel ends the name with a NUL, which is where fromUtf8 stops reading.
            if (attribute == IFLA_IFNAME)
                names.append(QString::fromUtf8(reinterpret_cast<const char*>(value.data())));
        });
    });
    // ASSERT cannot be used in a function that returns a value, so a failed dump is reported here
    // and the names read so far are still returned.
    EXPECT_TRUE(done) << std::strerror(socket.lastError());
    return names;
}

} // namespace

TEST(NetlinkSocket, LinkDumpNamesEveryInterfaceTheKernelLists)
{
    NetlinkSocket socket(NETLINK_ROUTE);
    ASSERT_TRUE(socket.isOpen());
    const QStringList names = dumpLinkNames(socket);
    const QStringList inSys = QDir("/sys/class/net").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Compared as sets, since the folder listing comes back sorted by name while the dump follows
    // the kernel's order.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(inSys.begin(), inSys.end()));
    EXPECT_TRUE(names.contains("lo"));
}

TEST(NetlinkSocket, OneSocketServesRepeatedDumps)
{
    NetlinkSocket socket(NETLINK_ROUTE);
    const QStringList first = dumpLinkNames(socket);
    // A dump that left replies unread on the socket would show up as a different list on the next
    // one.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(dumpLinkNames(socket), first);
}

TEST(NetlinkSocket, KernelErrorIsAFailure)
{
    NetlinkSocket socket(NETLINK_ROUTE);
    // A request type the route family does not know is answered with an error, not an empty dump.
    EXPECT_FALSE(socket.dump(0x3ff, {}, [](std::uint16_t, auto) {}));
    EXPECT_NE(socket.lastError(), 0);
}

TEST(NetlinkSocket, AttributeWalkStopsAtATruncatedAttribute)
{
    // Two attributes: type 1 with 4 value bytes, then type 2 claiming 12 bytes where only 8 remain.
    const unsigned char data[] = {8, 0, 1, 0, 'a', 'b', 'c', 'd', 12, 0, 2, 0, 'e', 'f', 'g', 'h'};
    std::vector<std::uint16_t> seen;
    // The first attribute's length of 8 covers its 4-byte header, leaving 4 value bytes.
    forEachAttribute(std::as_bytes(std::span(data)), [&](std::uint16_t type, auto value) {
        seen.push_back(type);
        EXPECT_EQ(value.size(), 4u);
    });
    // The second attribute says 12 but only 8 bytes remain, so the walk ends without calling back
    // for it.
    EXPECT_EQ(seen, std::vector<std::uint16_t>{1});
}

TEST(NetlinkSocket, NotificationsTellOfEachChangeOnce)
{
    if (!zl::test::VethNamespaces::isRoot())
        GTEST_SKIP() << "needs root for network namespaces";
    zl::test::VethNamespaces namespaces;
    ASSERT_TRUE(namespaces.ok());
    std::unique_ptr<NetlinkSocket> changes;
    {
        // A netlink socket belongs to the namespace it was made in, so this one keeps hearing
        // namespace a's changes after the scope ends.
        const zl::test::VethNamespaces::Inside inside(namespaces, 'a');
        changes = std::make_unique<NetlinkSocket>(NETLINK_ROUTE, RTMGRP_LINK | RTMGRP_IPV4_ROUTE);
    }
    ASSERT_TRUE(changes->isOpen());
    EXPECT_FALSE(changes->takeNotifications()) << "nothing changed yet";
    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "10.99.0.0/16", "via", "10.77.0.2"}));
    EXPECT_TRUE(changes->takeNotifications()) << "a route added";
    EXPECT_FALSE(changes->takeNotifications()) << "told once";
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "mtu", "1400"}));
    EXPECT_FALSE(changes->takeNotifications()) << "another namespace's change";
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "down"}));
    EXPECT_TRUE(changes->takeNotifications()) << "a link went down";
    EXPECT_FALSE(NetlinkSocket(NETLINK_ROUTE).takeNotifications()) << "a socket in no group hears nothing";
}
