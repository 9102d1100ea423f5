#pragma once

#include <cstdint>

namespace zl::platform {

// The calendar time, which the user or the network may set back or forward.
class WallClock {
public:
    virtual ~WallClock() = default;

    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcSeconds() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t utcSeconds() const override;
};

} // namespace zl::platform
