/*
 * Reads CLOCK_MONOTONIC and joins its seconds and nanoseconds into one duration, which changes to
 * the calendar time cannot move.
 */
#include "platform/system/monotonic_clock.h"

#include <time.h>

namespace zl::platform {

std::chrono::nanoseconds SystemMonotonicClock::now() const
{
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

} // namespace zl::platform
