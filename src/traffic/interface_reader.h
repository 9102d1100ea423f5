// InterfaceReader: the interface table read anew on each call, with its byte sums.

#pragma once

#include "platform/network/interface_table.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace zl::traffic {

// The physical address as the interface table shows it: each of the first 8 bytes in upper-case
// hexadecimal without a leading zero, except that a zero byte reads "00", joined by "-".
QString AdapterAddressText(std::span<const std::uint8_t> bytes);

// The entry point to the interface table. Each read queries the system afresh into the same rows, so that
// the table read every second reuses their storage, and recomputes the byte sums over all rows. It tells nobody
// anything: its caller says what a failed read means.
class InterfaceReader {
public:
    explicit InterfaceReader(platform::InterfaceTable& table);

    // Reads the table again; after a failure the rows are empty and the sums zero.
    platform::TableRead read();
    // The rows of the last read, in the table's order, valid until the next read.
    std::span<const platform::InterfaceRow> rows() const { return m_rows; }

    // The index of the interface that carries the default route, IPv4 before IPv6; 0 without one.
    std::uint32_t defaultRouteInterface();

    // Sums of the received and sent byte counters over every row of the last read.
    std::uint64_t bytesReceived() const { return m_bytesReceived; }
    std::uint64_t bytesSent() const { return m_bytesSent; }

private:
    platform::InterfaceTable& m_table;
    std::vector<platform::InterfaceRow> m_rows;
    std::uint64_t m_bytesReceived = 0;
    std::uint64_t m_bytesSent = 0;
};

} // namespace zl::traffic
