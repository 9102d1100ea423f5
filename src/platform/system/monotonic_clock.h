#pragma once

#include <chrono>

namespace zl::platform {

// A clock that only goes forward, for measuring how long something really took; the wall clock can jump.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;

    // Time since an arbitrary fixed point.
    virtual std::chrono::nanoseconds now() const = 0;
};

// The system's monotonic clock (CLOCK_MONOTONIC).
class SystemMonotonicClock final : public MonotonicClock {
public:
    std::chrono::nanoseconds now() const override;
};

} // namespace zl::platform
