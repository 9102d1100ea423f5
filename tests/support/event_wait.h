#pragma once

#include <functional>

namespace zl::test {

// Waits until the condition holds, handling events meanwhile; false when it still does not at the timeout.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000);

// Handles events for this long.
void pause(int ms);

} // namespace zl::test
