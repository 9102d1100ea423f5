#pragma once

#include "optimizer/optimizer.h"

namespace zl::optimizer {

// Waits for the processes to end, all of them within the one limit, and lets go of them.
void waitForAll(StartedProcesses& processes, std::chrono::milliseconds limit);

} // namespace zl::optimizer
