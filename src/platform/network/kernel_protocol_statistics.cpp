#include "platform/network/kernel_protocol_statistics.h"

#include <algorithm>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace zl::platform {

namespace {

// News of links, IPv4 addresses and IPv4 routes, and of next-hop objects, whose removal takes the routes
// through them without a route notification.
constexpr std::uint32_t RoutingChangeGroups = netlinkGroupBit(RTNLGRP_LINK) | netlinkGroupBit(RTNLGRP_IPV4_IFADDR) |
                                              netlinkGroupBit(RTNLGRP_IPV4_ROUTE) | netlinkGroupBit(RTNLGRP_NEXTHOP);

// The number of answers of one dump, or nothing when the dump failed.
std::optional<std::uint64_t> countAnswers(NetlinkSocket& socket, std::uint16_t type, std::span<const std::byte> request,
                                          std::uint16_t answerType)
{
    std::uint64_t found = 0;
    const bool done = socket.dump(type, request, [&](std::uint16_t type, std::span<const std::byte>) {
        if (type == answerType)
            ++found;
    });
    return done ? std::optional(found) : std::nullopt;
}

} // namespace

KernelProtocolStatistics::KernelProtocolStatistics(const QString& snmpPath)
    : m_snmp(snmpPath), m_route(NETLINK_ROUTE), m_routingChanges(NETLINK_ROUTE, RoutingChangeGroups)
{
}

const SnmpCounters* KernelProtocolStatistics::readCounters()
{
    m_counters = m_snmp.read();
    return m_counters ? &*m_counters : nullptr;
}

NetworkCounts KernelProtocolStatistics::readCounts()
{
    // The kernel tells of a change before it has done all of it: a link going down is told first, and the
    // routes through it go afterwards, untold. So news brings a dump now and another at the next reading.
    if (m_routingChanges.takeNotifications())
        m_routingDumpsDue = 2;
    if (m_routingDumpsDue > 0) {
        --m_routingDumpsDue;
        countRoutingTables();
    }
    NetworkCounts counts = m_routingCounts;
    const SocketSummary::Counts sockets = m_socketSummary.read();
    counts[NetworkCount::TcpConnections] = sockets.tcpSockets;
    counts[NetworkCount::UdpListeners] = sockets.udpSockets;
    return counts;
}

void KernelProtocolStatistics::countRoutingTables()
{
    ifinfomsg links{};
    links.ifi_family = AF_UNSPEC;
    m_routingCounts[NetworkCount::Interfaces] = countAnswers(m_route, RTM_GETLINK, bytesOf(links), RTM_NEWLINK);
    ifaddrmsg addresses{};
    addresses.ifa_family = AF_INET;
    m_routingCounts[NetworkCount::Ipv4Addresses] =
        countAnswers(m_route, RTM_GETADDR, bytesOf(addresses), RTM_NEWADDR);
    // Every table, the local one included, as a full routing table lists its host and broadcast routes.
    rtmsg routes{};
    routes.rtm_family = AF_INET;
    m_routingCounts[NetworkCount::Ipv4Routes] = countAnswers(m_route, RTM_GETROUTE, bytesOf(routes), RTM_NEWROUTE);
    // A dump that failed is tried again at the next reading.
    for (NetworkCount what : {NetworkCount::Interfaces, NetworkCount::Ipv4Addresses, NetworkCount::Ipv4Routes}) {
        if (!m_routingCounts[what])
            m_routingDumpsDue = std::max(m_routingDumpsDue, 1);
    }
}

} // namespace zl::platform
