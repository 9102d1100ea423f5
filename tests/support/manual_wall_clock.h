#pragma once

#include "platform/system/wall_clock.h"

namespace zl::test {

// A calendar clock that stands still until the test sets it.
class ManualWallClock final : public platform::WallClock {
public:
    std::int64_t utcSeconds() const override { return time; }

    std::int64_t time = 1'780'000'000; // 2026-05-28
};

} // namespace zl::test
