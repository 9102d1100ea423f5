#pragma once

#include "platform/network/interface_table.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace zl::traffic {

struct ByteCounts {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    // False when a counter went down (a reset) or a device moved more than its link could carry in the
    // time: something other than traffic moved the counters.
    bool plausible = true;
};

// Whether a device's link could have carried that many bytes in the time, with the drivers' lag. Software
// links report a nominal speed, and a speed of 0 is unknown: neither bounds anything.
bool carriable(const platform::InterfaceRow& row, std::uint64_t bytes, std::chrono::nanoseconds elapsed);

// The bytes that went through the interfaces between two reads of the table. Only interfaces present
// in both reads (same index and name) count, and a counter that went down (a reset) counts nothing:
// an interface that comes, goes or starts again gives no phantom traffic and no negative rate.
class CounterDelta {
public:
    // Some drivers refresh their counters from the device only every two seconds, so one read can hold
    // that much more traffic than the time between reads.
    static constexpr std::chrono::seconds CounterLag{2};

    // The bytes since the previous call, elapsed after it; the first call gives zero.
    ByteCounts next(std::span<const platform::InterfaceRow> rows, std::chrono::nanoseconds elapsed = {});
    // What each row of the last call moved, in the rows' order: nothing for an interface the call before
    // did not have, and each direction's count as next() sums it.
    std::span<const ByteCounts> byInterface() const { return m_moved; }

private:
    struct Counters {
        std::uint32_t index;
        QString name;
        std::uint64_t received;
        std::uint64_t sent;
    };

    std::vector<Counters> m_previous;
    std::vector<Counters> m_current;
    std::vector<ByteCounts> m_moved;
};

} // namespace zl::traffic
