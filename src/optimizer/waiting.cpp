/*
 * Waits on the started processes one at a time against a single shared deadline, records for each
 * whether it ended with success, and then empties the list.
 */
#include "optimizer/waiting.h"

#include <algorithm>

namespace zl::optimizer {

std::vector<bool> waitForAll(StartedProcesses& processes, std::chrono::milliseconds limit)
{
    std::vector<bool> succeeded;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    for (const auto& process : processes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Once the deadline has passed, the remaining processes are waited on with zero, not with
        // a negative time.
        succeeded.push_back(process->waitForEnd(std::max(left, std::chrono::milliseconds(0))) && process->succeeded());
    }
    processes.clear();
    return succeeded;
}

} // namespace zl::optimizer
