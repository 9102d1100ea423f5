#pragma once

#include "platform/network/interface_table.h"

#include <cstdint>

namespace zl::test {

// A row of the interface table with a name, an index and byte counters; the rest as the test sets it.
inline platform::InterfaceRow interfaceRow(const char* name, std::uint32_t index, std::uint64_t received = 0,
                                           std::uint64_t sent = 0)
{
    platform::InterfaceRow row;
    row.name = name;
    row.index = index;
    row.inOctets = received;
    row.outOctets = sent;
    return row;
}

} // namespace zl::test
