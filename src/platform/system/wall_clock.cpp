/*
 * Gives the system clock's time since the epoch in whole seconds, truncated by duration_cast.
 */
#include "platform/system/wall_clock.h"

#include <chrono>

namespace zl::platform {

std::int64_t SystemWallClock::utcSeconds() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

} // namespace zl::platform
