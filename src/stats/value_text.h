#pragma once

#include <cstdint>
#include <string>

namespace zl::stats {

// A counter as it is shown: plain decimal, without grouping or unit. Counters are unsigned 64-bit;
// a signed field keeps its sign, so the kernel's dynamic connection limit shows as "-1".
std::string valueText(std::uint64_t value, bool isSigned);

} // namespace zl::stats
