#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace zl::traffic {

class CInterfaces;

struct ByteCounts {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// The bytes that went through the interfaces between two reads of the table. Only interfaces present
// in both reads (same index and name) count, and a counter that went down (a reset) counts nothing:
// an interface that comes, goes or starts again gives no phantom traffic and no negative rate.
class CounterDelta {
public:
    // The bytes since the previous call; the first call gives zero.
    ByteCounts next(const CInterfaces& interfaces);

private:
    struct Counters {
        std::int32_t index;
        QString name;
        std::uint64_t received;
        std::uint64_t sent;
    };

    std::vector<Counters> m_previous;
    std::vector<Counters> m_current;
};

} // namespace zl::traffic
