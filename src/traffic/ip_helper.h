// IpHelper: the interface table read anew on each call, with its byte sums.

#pragma once

#include "platform/network/interface_table.h"
#include "traffic/network_interfaces.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

namespace zl::platform {
class MessageBoxes;
}

namespace zl::traffic {

// The physical address as the interface table shows it: each of the first 8 bytes in upper-case
// hexadecimal without a leading zero, except that a zero byte reads "00", joined by "-".
QString AdapterAddressText(std::span<const std::uint8_t> bytes);

// The entry point to the interface table. Each read of Interfaces queries the system afresh and
// recomputes the byte sums over all rows.
class IpHelper {
public:
    IpHelper(platform::InterfaceTable& table, platform::MessageBoxes& messages);

    // A new collection from a fresh read of the table; the previous one lives on with its holders.
    std::shared_ptr<NetworkInterfaces> Interfaces();
    // Replaces the held collection without querying anything.
    void setInterfaces(std::shared_ptr<NetworkInterfaces> interfaces);

    // The index of the interface that carries the default route, IPv4 before IPv6; 0 without one.
    std::uint32_t DefaultRouteInterface();

    // Sums of the received and sent byte counters over every row of the last read.
    std::uint64_t BytesReceived() const { return m_bytesReceived; }
    std::uint64_t BytesSent() const { return m_bytesSent; }

private:
    void LoadInterfaces();

    platform::InterfaceTable& m_table;
    platform::MessageBoxes& m_messages;
    std::shared_ptr<NetworkInterfaces> m_interfaces;
    std::uint64_t m_bytesReceived = 0;
    std::uint64_t m_bytesSent = 0;
    std::vector<platform::InterfaceRow> m_rows; // kept so that each read reuses its storage
    bool m_toldNotSupported = false;
};

} // namespace zl::traffic
