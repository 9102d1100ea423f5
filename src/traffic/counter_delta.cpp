#include "traffic/counter_delta.h"

#include "traffic/network_interfaces.h"

#include <algorithm>

namespace zl::traffic {

namespace {

std::uint64_t grown(std::uint64_t now, std::uint64_t before)
{
    return now >= before ? now - before : 0;
}

// Whether a device's link could have carried that many bytes in the time. Software links report a nominal
// speed, and a speed of 0 is unknown: neither bounds anything.
bool carriable(const NetworkInterface& row, std::uint64_t bytes, std::chrono::nanoseconds elapsed)
{
    if (!row.Hardware || row.Speed == 0)
        return true;
    const double seconds = std::chrono::duration<double>(elapsed + CounterDelta::CounterLag).count();
    return static_cast<double>(bytes) * 8 <= static_cast<double>(row.Speed) * seconds;
}

} // namespace

ByteCounts CounterDelta::next(const NetworkInterfaces& interfaces, std::chrono::nanoseconds elapsed)
{
    m_current.clear();
    ByteCounts moved;
    for (const NetworkInterface& row : interfaces) {
        const Counters now{row.InterfaceIndex, row.InterfaceName, row.OctetsReceived, row.OctetsSent};
        m_current.push_back(now);
        const auto before = std::find_if(m_previous.begin(), m_previous.end(), [&](const Counters& old) {
            return old.index == now.index && old.name == now.name;
        });
        if (before == m_previous.end())
            continue;
        const std::uint64_t received = grown(now.received, before->received);
        const std::uint64_t sent = grown(now.sent, before->sent);
        const bool reset = now.received < before->received || now.sent < before->sent;
        if (reset || !carriable(row, received, elapsed) || !carriable(row, sent, elapsed))
            moved.plausible = false;
        moved.received += received;
        moved.sent += sent;
    }
    std::swap(m_previous, m_current);
    return moved;
}

} // namespace zl::traffic
