#include "optimizer/waiting.h"

#include <algorithm>

namespace zl::optimizer {

void waitForAll(StartedProcesses& processes, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (const auto& process : processes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        process->waitForEnd(std::max(left, std::chrono::milliseconds(0)));
    }
    processes.clear();
}

} // namespace zl::optimizer
