#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace zl::platform {

// One row of the system's table of network interfaces. Counters are the kernel's 64-bit counters.
struct InterfaceRow {
    QString name;
    std::uint32_t index = 0;
    std::uint32_t type = 0;                    // interface-type number (6 Ethernet, 24 loopback, ...)
    std::uint64_t speed = 0;                   // bits per second, 0 when unknown
    bool hardware = false;                     // a device of its own, not a software link (veth, bridge, tun...)
    std::vector<std::uint8_t> physicalAddress; // at most 8 bytes
    // The address the device was made with, kept when the current one is changed; empty for software links.
    std::vector<std::uint8_t> permanentAddress;
    std::uint32_t adminStatus = 0;
    std::uint32_t operStatus = 0;
    std::uint32_t mtu = 0;
    std::uint64_t inOctets = 0;
    std::uint64_t inUcastPkts = 0;
    std::uint64_t inNUcastPkts = 0;
    std::uint64_t inDiscards = 0;
    std::uint64_t inErrors = 0;
    std::uint64_t inUnknownProtos = 0;
    std::uint64_t outOctets = 0;
    std::uint64_t outUcastPkts = 0;
    std::uint64_t outNUcastPkts = 0;
    std::uint64_t outDiscards = 0;
    std::uint64_t outErrors = 0;
    std::uint64_t outQLen = 0;
    QString description;
};

// Interface-type numbers of the interface table (IANA ifType).
namespace if_type {
constexpr std::uint32_t Other = 1;
constexpr std::uint32_t Ethernet = 6;
constexpr std::uint32_t TokenRing = 9;
constexpr std::uint32_t Fddi = 15;
constexpr std::uint32_t Ppp = 23;
constexpr std::uint32_t Loopback = 24;
constexpr std::uint32_t Slip = 28;
constexpr std::uint32_t Wireless = 71;
constexpr std::uint32_t Tunnel = 131;
} // namespace if_type

// Administrative and operational states as the interface table gives them.
namespace if_status {
constexpr std::uint32_t AdminUp = 1;
constexpr std::uint32_t AdminDown = 2;
constexpr std::uint32_t NonOperational = 0;
constexpr std::uint32_t Disconnected = 2;
constexpr std::uint32_t Connecting = 3;
constexpr std::uint32_t Operational = 5;
} // namespace if_status

enum class AddressFamily {
    IPv4,
    IPv6,
};

enum class TableRead {
    Ok,
    NotSupported, // the system offers no interface table at all
    Failed,
};

// The system's table of network interfaces, read afresh on each call.
class InterfaceTable {
public:
    virtual ~InterfaceTable() = default;

    // Replaces rows with the table, in the system's own order. On failure rows is left empty.
    virtual TableRead GetIfTable(std::vector<InterfaceRow>& rows) = 0;

    // The index of the interface that carries the default route of the family in the main routing table
    // (the one with the lowest metric), or 0 when there is none or it cannot be read.
    virtual std::uint32_t DefaultRouteInterface(AddressFamily family) = 0;
};

} // namespace zl::platform
