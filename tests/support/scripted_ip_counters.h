#pragma once

#include "platform/network/ip_counters.h"

namespace zl::test {

// IP counters that answer as told: nothing stands for counters that cannot be read.
class ScriptedIpCounters final : public platform::IpCounters {
public:
    std::optional<platform::IpPacketCounts> read() override { return counts; }

    std::optional<platform::IpPacketCounts> counts = platform::IpPacketCounts{};
};

} // namespace zl::test
