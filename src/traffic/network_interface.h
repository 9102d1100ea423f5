// NetworkInterface: one row of the interface table.

#pragma once

#include <QString>
#include <cstdint>

namespace zl::traffic {

// One row of the interface table, a plain record. Byte and packet counters are the kernel's 64-bit
// counters, so that they do not wrap after a few gigabytes; the speed is 64-bit too, since a 10 Gbit/s
// link does not fit in 32 bits.
struct NetworkInterface {
    QString InterfaceName;
    std::int32_t InterfaceIndex = 0;
    std::int32_t InterfaceType = 0;
    std::uint64_t Speed = 0;
    bool Hardware = false; // a device of its own: its speed is a real limit, unlike a software link's
    QString AdapterAddress;
    std::int32_t AdminStatus = 0;
    std::int32_t OperationalStatus = 0;
    double LastChange = 0; // not filled: nothing reads it
    std::uint64_t OctetsReceived = 0;
    std::uint64_t UnicastPacketsReceived = 0;
    std::int32_t MaximumTransmissionUnit = 0;
    std::uint64_t NonunicastPacketsReceived = 0;
    std::uint64_t DiscardedIncomingPackets = 0;
    std::uint64_t IncomingErrors = 0;
    std::uint64_t UnknownProtocolPackets = 0;
    std::uint64_t OctetsSent = 0;
    std::uint64_t UnicastPacketsSent = 0;
    std::uint64_t NonunicastPacketsSent = 0;
    std::uint64_t DiscardedOutgoingPackets = 0;
    std::uint64_t OutgoingErrors = 0;
    std::uint64_t OutputQueueLength = 0;
    QString InterfaceDescription;
};

} // namespace zl::traffic
