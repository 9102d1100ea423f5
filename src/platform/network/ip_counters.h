#pragma once

#include <cstdint>
#include <optional>

namespace zl::platform {

// Two of the IP layer's packet counters: datagrams taken in from the interfaces, and those handed down to be
// sent.
struct IpPacketCounts {
    std::uint64_t inReceives = 0;
    std::uint64_t outRequests = 0;
};

// The IP layer's packet counters, read afresh on each call.
class IpCounters {
public:
    virtual ~IpCounters() = default;

    // Nothing when either counter cannot be read.
    virtual std::optional<IpPacketCounts> read() = 0;
};

} // namespace zl::platform
