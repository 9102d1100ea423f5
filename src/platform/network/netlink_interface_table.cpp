/*
 * Builds the interface table and default-route answers from rtnetlink dumps. GetIfTable first
 * drains change notices through noteChanges; while no change was told it copies the cached link
 * dump and refreshes only its counters with an RTM_GETSTATS dump, falling back to a full
 * RTM_GETLINK dump through readLink when the statistics don't match the cached rows. readLink
 * decodes each link's attributes, asks LinkIdentities for description, speed and wireless flag,
 * and maps kernel types and states through the link_types functions. DefaultRouteInterface keeps,
 * per family, the interface of the best main-table default route and reads it again as noteChanges
 * schedules.
 */
#include "platform/network/netlink_interface_table.h"

#include "platform/network/link_types.h"
#include "platform/network/netlink_socket.h"

#include <QAnyStringView>
#include <QUtf8StringView>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <optional>
#include <string_view>
#include <tuple>

namespace zl::platform {

namespace {

// Longest address copied into a row; a longer attribute is cut to its first 8 bytes.
constexpr std::size_t MaxPhysicalAddress = 8;

// memcpy reads unaligned payload bytes without misaligned access; a short attribute fills only its
// own bytes, so a 2-byte attribute read as uint32_t leaves the other two bytes zero.
template <typename T> T valueOf(std::span<const std::byte> data)
{
    T value{};
    std::memcpy(&value, data.data(), std::min(sizeof(T), data.size()));
    return value;
}

std::string_view textOf(std::span<const std::byte> data)
{
    const auto* chars = reinterpret_cast<const char*>(data.data());
    // The text ends at the first NUL or at the attribute's end, whichever comes first, so an
    // unterminated name never reads past its attribute.
    return {chars, strnlen(chars, data.size())};
}

void setCounters(InterfaceRow& row, const rtnl_link_stats64& stats);

// One RTM_NEWLINK answer as a row, every field written, so that a row of an earlier read can be reused with
// its storage; false when the message is too short to be one.
bool readLink(std::span<const std::byte> payload, LinkIdentities& identities, InterfaceRow& row)
{
    // Attributes start after the header padded to netlink alignment; the size check uses the
    // unpadded size, and the subspan below clamps the offset so a payload shorter than the padded
    // header gives an empty attribute walk.
    const std::size_t headerSize = NLMSG_ALIGN(sizeof(ifinfomsg));
    if (payload.size() < sizeof(ifinfomsg))
        return false;
    const auto header = valueOf<ifinfomsg>(payload);
    row.index = static_cast<std::uint32_t>(header.ifi_index);
    // Reset because the row may be reused from an earlier read and the message may carry no
    // IFLA_MTU.
    row.mtu = 0;

    // Views into the payload, valid only while this message is visited, so everything is copied
    // into the row before readLink returns.
    std::string_view name;
    std::string_view kind;
    // Without IFLA_OPERSTATE the state stays unknown, and operationalStatusOf then decides by
    // IFF_RUNNING.
    std::uint8_t operState = IF_OPER_UNKNOWN;
    std::uint8_t carrier = 0;
    std::span<const std::byte> address;
    std::span<const std::byte> permanentAddress;
    rtnl_link_stats64 stats{};
    forEachAttribute(payload.subspan(std::min(headerSize, payload.size())),
                     [&](std::uint16_t type, std::span<const std::byte> data) {
                         switch (type) {
                         case IFLA_IFNAME:
                             name = textOf(data);
                             break;
                         case IFLA_MTU:
                             row.mtu = valueOf<std::uint32_t>(data);
                             break;
                         case IFLA_ADDRESS:
                             address = data;
                             break;
                         case IFLA_PERM_ADDRESS:
                             permanentAddress = data;
                             break;
                         case IFLA_STATS64:
                             stats = valueOf<rtnl_link_stats64>(data);
                             break;
                         case IFLA_OPERSTATE:
                             operState = valueOf<std::uint8_t>(data);
                             break;
                         case IFLA_CARRIER:
                             carrier = valueOf<std::uint8_t>(data);
                             break;
                         // IFLA_LINKINFO is nested; only its kind, such as "veth" or "bridge", is
                         // taken.
                         case IFLA_LINKINFO:
                             forEachAttribute(data, [&](std::uint16_t infoType, std::span<const std::byte> info) {
                                 if (infoType == IFLA_INFO_KIND)
                                     kind = textOf(info);
                             });
                             break;
                         default:
                             break;
                         }
                     });

    // The identity is cached by index and name; a changed carrier makes identify look the device
    // up again, since speed can change with it.
    const LinkIdentity& identity = identities.identify(row.index, name, carrier != 0, kind, header.ifi_type);
    const QUtf8StringView utf8Name(name.data(), static_cast<qsizetype>(name.size()));
    // The comparison keeps the existing QString when the name is unchanged, so a reused row
    // allocates nothing.
    if (QAnyStringView::compare(row.name, utf8Name) != 0)
        row.name = utf8Name.toString();
    row.type = interfaceTypeOf(header.ifi_type, kind, identity.wireless);
    row.speed = identity.speed;
    row.hardware = identity.hardware;
    row.description = identity.description;
    // The loopback device has no hardware address, though the kernel shows it as zeros.
    row.physicalAddress.clear();
    if (header.ifi_type != ARPHRD_LOOPBACK) {
        // An absent IFLA_ADDRESS leaves an empty span, so the address stays empty.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(address.data());
        row.physicalAddress.assign(bytes, bytes + std::min(address.size(), MaxPhysicalAddress));
    }
    const auto* permanent = reinterpret_cast<const std::uint8_t*>(permanentAddress.data());
    row.permanentAddress.assign(permanent, permanent + std::min(permanentAddress.size(), MaxPhysicalAddress));
    row.adminStatus = adminStatusOf(header.ifi_flags);
    row.operStatus = operationalStatusOf(operState, header.ifi_flags);
    // Counters come last, from the IFLA_STATS64 attribute or all zero when the message has none.
    setCounters(row, stats);
    return true;
}

// The counters of a row from the kernel's link statistics.
void setCounters(InterfaceRow& row, const rtnl_link_stats64& stats)
{
    row.inOctets = stats.rx_bytes;
    row.inNUcastPkts = stats.multicast;
    // rx_packets includes multicast, so unicast is the difference, clamped: 100 packets with 30
    // multicast gives 70, while a multicast count of 120 gives 100 - 100 = 0 rather than an
    // unsigned wrap.
    row.inUcastPkts = stats.rx_packets - std::min(stats.multicast, stats.rx_packets);
    row.inDiscards = stats.rx_dropped;
    row.inErrors = stats.rx_errors;
    row.inUnknownProtos = stats.rx_nohandler;
    row.outOctets = stats.tx_bytes;
    // The kernel counts no sent multicast packets and keeps no queue length in its link statistics:
    // those fields stay zero.
    row.outUcastPkts = stats.tx_packets;
    row.outNUcastPkts = 0;
    row.outDiscards = stats.tx_dropped;
    row.outErrors = stats.tx_errors;
    row.outQLen = 0;
}

// A default route of one RTM_NEWROUTE answer: its interface, and how it ranks against the others.
struct DefaultRoute {
    std::uint32_t interface = 0;
    bool linkDown = false;
    std::uint32_t metric = 0;

    // Routes on a live link rank first, then the lower metric: (up, 600) comes before (down, 100),
    // and (up, 100) before (up, 600).
    bool before(const DefaultRoute& other) const
    {
        return std::tie(linkDown, metric) < std::tie(other.linkDown, other.metric);
    }
};

// The message as a default route of the main table, or nothing for any other route.
std::optional<DefaultRoute> defaultRouteOf(std::span<const std::byte> payload)
{
    if (payload.size() < sizeof(rtmsg))
        return std::nullopt;
    const auto header = valueOf<rtmsg>(payload);
    // Only a zero-length destination is a default route; non-unicast types such as blackhole or
    // unreachable and routes marked dead are skipped.
    if (header.rtm_dst_len != 0 || header.rtm_type != RTN_UNICAST || (header.rtm_flags & RTNH_F_DEAD))
        return std::nullopt;
    DefaultRoute route;
    route.linkDown = (header.rtm_flags & RTNH_F_LINKDOWN) != 0;
    // The header holds the table only as one byte; RTA_TABLE, when present, overrides it and
    // carries ids above 255.
    std::uint32_t table = header.rtm_table;
    forEachAttribute(payload.subspan(std::min<std::size_t>(NLMSG_ALIGN(sizeof(rtmsg)), payload.size())),
                     [&](std::uint16_t type, std::span<const std::byte> data) {
                         switch (type) {
                         case RTA_TABLE:
                             table = valueOf<std::uint32_t>(data);
                             break;
                         case RTA_OIF:
                             route.interface = valueOf<std::uint32_t>(data);
                             break;
                         case RTA_PRIORITY:
                             route.metric = valueOf<std::uint32_t>(data);
                             break;
                         case RTA_MULTIPATH:
                             // Several next hops: the first one's interface stands for the route.
                             if (route.interface == 0 && data.size() >= sizeof(rtnexthop))
                                 route.interface = static_cast<std::uint32_t>(valueOf<rtnexthop>(data).rtnh_ifindex);
                             break;
                         default:
                             break;
                         }
                     });
    // A route with no interface, neither from RTA_OIF nor from a first next hop, is not counted.
    if (table != RT_TABLE_MAIN || route.interface == 0)
        return std::nullopt;
    return route;
}

} // namespace

// Dumps run on one socket and notices arrive on the other, so a dump, which skips messages of
// other sequence numbers, never swallows a change notice.
NetlinkInterfaceTable::NetlinkInterfaceTable()
    : m_socket(std::make_unique<NetlinkSocket>(NETLINK_ROUTE)),
      // A link going down, an address or a next-hop object going away takes routes with it without a route
      // notification.
      m_changes(std::make_unique<NetlinkSocket>(NETLINK_ROUTE, RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR |
                                                                   RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE |
                                                                   netlinkGroupBit(RTNLGRP_NEXTHOP)))
{
}

NetlinkInterfaceTable::~NetlinkInterfaceTable() = default;

TableRead NetlinkInterfaceTable::GetIfTable(std::vector<InterfaceRow>& rows)
{
    // Without the dump socket there is no table at all: rows are emptied and NotSupported
    // returned.
    if (!m_socket->isOpen()) {
        rows.clear();
        return TableRead::NotSupported;
    }
    // Must come before the cache is used, so that a told change drops m_links and forces a full
    // dump.
    noteChanges();
    if (m_links) {
        // The cached rows are copied and only their counters rewritten; if the statistics don't
        // cover exactly these links, the cache is dropped and the links dumped again.
        rows = *m_links;
        if (readCounters(rows))
            return TableRead::Ok;
        m_links.reset();
    }
    const TableRead read = readLinks(rows);
    // Caches only while the kernel serves statistics on their own; once m_countersApart is false
    // every read is a full link dump.
    if (read == TableRead::Ok && m_countersApart)
        m_links = rows;
    return read;
}

TableRead NetlinkInterfaceTable::readLinks(std::vector<InterfaceRow>& rows)
{
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    // The rows of the last read are written over, keeping their texts' and addresses' storage.
    std::size_t filled = 0;
    const bool done =
        m_socket->dump(RTM_GETLINK, bytesOf(request), [&](std::uint16_t type, std::span<const std::byte> payload) {
            if (type != RTM_NEWLINK)
                return;
            // The vector grows only when this dump holds more links than the last.
            if (filled == rows.size())
                rows.emplace_back();
            // A message too short to decode leaves its slot unfilled, and the next link writes
            // over it.
            if (readLink(payload, m_identities, rows[filled]))
                ++filled;
        });
    // On success the rows are trimmed to the links read; on failure they are emptied so no partial
    // table is returned.
    rows.resize(done ? filled : 0);
    if (!done)
        return TableRead::Failed;
    // Only after a complete dump, since a failed one would forget links it never reached.
    m_identities.forgetUnseen();
    return TableRead::Ok;
}

bool NetlinkInterfaceTable::readCounters(std::vector<InterfaceRow>& rows)
{
    if_stats_msg request{};
    request.family = AF_UNSPEC;
    // Only the 64-bit link statistics are asked for, the one group setCounters reads.
    request.filter_mask = IFLA_STATS_FILTER_BIT(IFLA_STATS_LINK_64);
    std::size_t counted = 0;
    bool known = true;
    const bool done =
        m_socket->dump(RTM_GETSTATS, bytesOf(request), [&](std::uint16_t type, std::span<const std::byte> payload) {
            if (type != RTM_NEWSTATS || payload.size() < sizeof(if_stats_msg))
                return;
            const auto header = valueOf<if_stats_msg>(payload);
            // A linear search by index for each statistics message.
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const InterfaceRow& candidate) { return candidate.index == header.ifindex; });
            // A link the kernel has not told of yet: the whole table is read again.
            if (row == rows.end()) {
                known = false;
                return;
            }
            ++counted;
            rtnl_link_stats64 stats{};
            forEachAttribute(payload.subspan(std::min<std::size_t>(NLMSG_ALIGN(sizeof(if_stats_msg)), payload.size())),
                             [&](std::uint16_t attribute, std::span<const std::byte> data) {
                                 if (attribute == IFLA_STATS_LINK_64)
                                     stats = valueOf<rtnl_link_stats64>(data);
                             });
            // A message without IFLA_STATS_LINK_64 sets the row's counters to zero.
            setCounters(*row, stats);
        });
    // A kernel without statistics dumps answers that it does not know the request.
    if (!done && (m_socket->lastError() == EOPNOTSUPP || m_socket->lastError() == EINVAL))
        m_countersApart = false;
    // All three must hold: the dump finished, every message named a cached link, and as many rows
    // were counted as exist; with 5 rows and 4 statistics messages, a link gone, the result is
    // false and the table is dumped again.
    return done && known && counted == rows.size();
}

void NetlinkInterfaceTable::noteChanges()
{
    // Nothing queued: the cached links and routes stay valid.
    if (!m_changes->takeNotifications())
        return;
    // The next GetIfTable dumps the links again.
    m_links.reset();
    // The kernel tells of a link going down before it takes the routes through it, untold: the default route
    // is read now and once more at the next asking.
    for (int& due : m_defaultRouteReadsDue)
        due = 2;
}

std::uint32_t NetlinkInterfaceTable::DefaultRouteInterface(AddressFamily family)
{
    noteChanges();
    // Index 0 holds IPv4, 1 every other family, read as IPv6.
    const int which = family == AddressFamily::IPv4 ? 0 : 1;
    std::optional<std::uint32_t>& known = m_defaultRoutes[which];
    int& due = m_defaultRouteReadsDue[which];
    // While reads are due, each call drops the cached answer; after a change sets 2, this call and
    // the next both read the routes, then the answer is kept until the next change.
    if (due > 0) {
        --due;
        known.reset();
    }
    // A failed read stores nothing, so the next call tries again.
    if (!known)
        known = readDefaultRoute(family);
    // 0 both when no default route exists and when the routes cannot be read.
    return known.value_or(0);
}

std::optional<std::uint32_t> NetlinkInterfaceTable::readDefaultRoute(AddressFamily family)
{
    if (!m_socket->isOpen())
        return std::nullopt;
    rtmsg request{};
    request.rtm_family = family == AddressFamily::IPv4 ? AF_INET : AF_INET6;
    std::optional<DefaultRoute> best;
    const bool done =
        m_socket->dump(RTM_GETROUTE, bytesOf(request), [&](std::uint16_t type, std::span<const std::byte> payload) {
            if (type != RTM_NEWROUTE)
                return;
            const std::optional<DefaultRoute> route = defaultRouteOf(payload);
            // before is a strict ordering, so of equally ranked routes the first in the kernel's
            // order stays.
            if (route && (!best || route->before(*best)))
                best = route;
        });
    if (!done)
        return std::nullopt;
    // A finished dump with no default route gives 0, cached as a known answer unlike a failed
    // dump's nothing.
    return best ? best->interface : 0;
}

} // namespace zl::platform
