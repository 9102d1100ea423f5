#pragma once

#include <QString>

namespace zl::test {

// Enters a mount namespace of this process's own, once, whose mounts never reach the machine's. False, with
// the reason in why, when it cannot (not root). Call it from the main thread.
bool ownMountNamespace(QString& why);

} // namespace zl::test
