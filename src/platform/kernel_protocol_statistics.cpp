#include "platform/kernel_protocol_statistics.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace zl::platform {

namespace {

constexpr std::uint32_t stateBit(int state)
{
    return 1u << state;
}

// Bound UDP sockets show as closed, or as established once connected to one peer.
constexpr std::uint32_t UdpTableStates = stateBit(TCP_CLOSE) | stateBit(TCP_ESTABLISHED);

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
    : m_snmp(snmpPath), m_route(NETLINK_ROUTE), m_socketDiagnostics(NETLINK_SOCK_DIAG)
{
}

const SnmpCounters* KernelProtocolStatistics::readCounters()
{
    m_counters = m_snmp.read();
    return m_counters ? &*m_counters : nullptr;
}

std::optional<std::uint64_t> KernelProtocolStatistics::count(NetworkCount what)
{
    switch (what) {
    case NetworkCount::Interfaces: {
        ifinfomsg request{};
        request.ifi_family = AF_UNSPEC;
        return countAnswers(m_route, RTM_GETLINK, bytesOf(request), RTM_NEWLINK);
    }
    case NetworkCount::Ipv4Addresses: {
        ifaddrmsg request{};
        request.ifa_family = AF_INET;
        return countAnswers(m_route, RTM_GETADDR, bytesOf(request), RTM_NEWADDR);
    }
    case NetworkCount::Ipv4Routes: {
        // Every table, the local one included, as a full routing table lists its host and broadcast routes.
        rtmsg request{};
        request.rtm_family = AF_INET;
        return countAnswers(m_route, RTM_GETROUTE, bytesOf(request), RTM_NEWROUTE);
    }
    case NetworkCount::TcpConnections:
        // From the kernel's tally: a TCP socket dump walks the whole connection hash table (commonly a quarter
        // of a million buckets, about 1 ms of processor time per family) however few sockets it returns.
        return m_socketSummary.tcpSockets();
    case NetworkCount::UdpListeners:
        return countSockets(AF_INET, IPPROTO_UDP, UdpTableStates);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> KernelProtocolStatistics::countSockets(std::uint8_t family, std::uint8_t protocol,
                                                                    std::uint32_t states)
{
    // Only the sockets in the given states, with no extensions: each answer is a bare inet_diag_msg,
    // which keeps the dump cheap on a machine with many sockets.
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = protocol;
    request.idiag_states = states;
    return countAnswers(m_socketDiagnostics, SOCK_DIAG_BY_FAMILY, bytesOf(request), SOCK_DIAG_BY_FAMILY);
}

} // namespace zl::platform
