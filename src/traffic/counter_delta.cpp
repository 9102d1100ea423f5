/*
 * Works out the bytes moved between two reads of the interface table, matching rows by index and
 * name. A delta is marked implausible when a counter went down or the link could not have carried
 * it. next records this read's counters, then swaps them in as the previous read, so both vectors
 * keep their storage.
 */
#include "traffic/counter_delta.h"

#include <algorithm>

namespace zl::traffic {

namespace {

std::uint64_t grown(std::uint64_t now, std::uint64_t before)
{
    // A counter that went down counts zero instead of wrapping the unsigned subtraction.
    return now >= before ? now - before : 0;
}

} // namespace

bool carriable(const platform::InterfaceRow& row, std::uint64_t bytes, std::chrono::nanoseconds elapsed)
{
    if (!row.hardware || row.speed == 0)
        return true;
    // The lag widens the window: 1,000,000 bytes in 1 s with a speed of 10,000,000 gives 8,000,000
    // bits against 30,000,000, so it passes.
    const double seconds = std::chrono::duration<double>(elapsed + CounterDelta::CounterLag).count();
    return static_cast<double>(bytes) * 8 <= static_cast<double>(row.speed) * seconds;
}

ByteCounts CounterDelta::next(std::span<const platform::InterfaceRow> rows, std::chrono::nanoseconds elapsed)
{
    m_current.clear();
    m_moved.clear();
    ByteCounts moved;
    for (const platform::InterfaceRow& row : rows) {
        const Counters now{row.index, row.name, row.inOctets, row.outOctets};
        m_current.push_back(now);
        ByteCounts& interface = m_moved.emplace_back();
        const auto before = std::find_if(m_previous.begin(), m_previous.end(), [&](const Counters& old) {
            return old.index == now.index && old.name == now.name;
        });
        if (before == m_previous.end())
            continue;
        interface.received = grown(now.received, before->received);
        interface.sent = grown(now.sent, before->sent);
        const bool reset = now.received < before->received || now.sent < before->sent;
        interface.plausible =
            !reset && carriable(row, interface.received, elapsed) && carriable(row, interface.sent, elapsed);
        moved.plausible = moved.plausible && interface.plausible;
        moved.received += interface.received;
        moved.sent += interface.sent;
    }
    std::swap(m_previous, m_current);
    return moved;
}

} // namespace zl::traffic
