#pragma once

#include "optimizer/optimizer.h"

#include <functional>

namespace zl::test {

// An apply or a restore as the window runs it: the call, then its work on the optimizer's thread, with this
// thread's event loop running (it shows the messages) until finished(). restoreToEnd gives whether the program
// must end; false also when the question was answered No.
void applyToEnd(optimizer::Optimizer& optimizer, const optimizer::PageChoices& choices);
bool restoreToEnd(optimizer::Optimizer& optimizer, const std::function<void()>& removeTrayIcon);

// Runs this thread's event loop until the optimizer's run under way has finished.
bool waitForEnd(optimizer::Optimizer& optimizer);

} // namespace zl::test
