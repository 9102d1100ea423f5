#include "traffic/counter_delta.h"

#include "traffic/network_interfaces.h"

#include <algorithm>

namespace zl::traffic {

namespace {

std::uint64_t grown(std::uint64_t now, std::uint64_t before)
{
    return now >= before ? now - before : 0;
}

} // namespace

ByteCounts CounterDelta::next(const CInterfaces& interfaces)
{
    m_current.clear();
    ByteCounts moved;
    for (const CInterface& row : interfaces) {
        const Counters now{row.InterfaceIndex, row.InterfaceName, row.OctetsReceived, row.OctetsSent};
        m_current.push_back(now);
        const auto before = std::find_if(m_previous.begin(), m_previous.end(), [&](const Counters& old) {
            return old.index == now.index && old.name == now.name;
        });
        if (before == m_previous.end())
            continue;
        moved.received += grown(now.received, before->received);
        moved.sent += grown(now.sent, before->sent);
    }
    std::swap(m_previous, m_current);
    return moved;
}

} // namespace zl::traffic
