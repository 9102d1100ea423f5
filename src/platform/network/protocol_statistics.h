#pragma once

#include "platform/network/snmp_counters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zl::platform {

// Kernel tables whose size is shown as a count. Each covers what the matching /proc/net/snmp counters
// cover: addresses, routes and UDP sockets of IPv4, TCP sockets of both IPv4 and IPv6 (the kernel keeps
// one set of TCP counters for both).
enum class NetworkCount { Interfaces, Ipv4Addresses, Ipv4Routes, TcpConnections, UdpListeners };

// The size of each of those tables at one reading; nothing for a table that could not be counted.
class NetworkCounts {
public:
    std::optional<std::uint64_t>& operator[](NetworkCount what) { return m_sizes[static_cast<std::size_t>(what)]; }
    const std::optional<std::uint64_t>& operator[](NetworkCount what) const
    {
        return m_sizes[static_cast<std::size_t>(what)];
    }

private:
    std::array<std::optional<std::uint64_t>, 5> m_sizes;
};

// The kernel's protocol statistics as they are at each call.
class ProtocolStatistics {
public:
    virtual ~ProtocolStatistics() = default;

    // The counters of /proc/net/snmp as they are now; null when they cannot be read. The result
    // stays valid until the next call.
    virtual const SnmpCounters* readCounters() = 0;
    // The number of entries in each kernel table now.
    virtual NetworkCounts readCounts() = 0;
};

} // namespace zl::platform
