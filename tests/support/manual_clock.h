#pragma once

#include "platform/system/monotonic_clock.h"

namespace zl::test {

// A monotonic clock that stands still until the test moves it.
class ManualClock final : public platform::MonotonicClock {
public:
    std::chrono::nanoseconds now() const override { return time; }

    std::chrono::nanoseconds time{0};
};

} // namespace zl::test
