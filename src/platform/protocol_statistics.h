#pragma once

#include "platform/snmp_counters.h"

#include <cstdint>
#include <optional>

namespace zl::platform {

// Kernel tables whose size is shown as a count. Each covers what the matching /proc/net/snmp counters
// cover: addresses, routes and UDP sockets of IPv4, TCP sockets of both IPv4 and IPv6 (the kernel keeps
// one set of TCP counters for both).
enum class NetworkCount { Interfaces, Ipv4Addresses, Ipv4Routes, TcpConnections, UdpListeners };

// The kernel's protocol statistics, read afresh at each call.
class ProtocolStatistics {
public:
    virtual ~ProtocolStatistics() = default;

    // The counters of /proc/net/snmp as they are now; null when they cannot be read. The result
    // stays valid until the next call.
    virtual const SnmpCounters* readCounters() = 0;
    // The number of entries in one kernel table now; nothing when it cannot be counted.
    virtual std::optional<std::uint64_t> count(NetworkCount what) = 0;
};

} // namespace zl::platform
