#pragma once

#include "optimizer/optimizer.h"

namespace zl::optimizer {

// Waits for the processes to end, all of them within the one limit, and lets go of them; gives for each,
// in order, whether it ended with success within the limit.
std::vector<bool> waitForAll(StartedProcesses& processes, std::chrono::milliseconds limit);

} // namespace zl::optimizer
