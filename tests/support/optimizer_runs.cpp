/*
 * Drives an optimizer run to its end from a test. applyToEnd and restoreToEnd make sure a core
 * application exists and start the run, then block in waitForEnd, which spins a local event loop
 * until the optimizer emits finished and returns the flag that signal carries.
 */
#include "support/optimizer_runs.h"

#include "support/core_application.h"

#include <QEventLoop>

namespace zl::test {

bool waitForEnd(optimizer::Optimizer& optimizer)
{
    bool endProgram = false;
    // With no run under way, the loop is not entered, because no finished signal would come to
    // quit it.
    if (!optimizer.isBusy())
        return endProgram;
    QEventLoop loop;
    const auto connection = QObject::connect(&optimizer, &optimizer::Optimizer::finished, &loop, [&](bool end) {
        endProgram = end;
        loop.quit();
    });
    loop.exec();
    QObject::disconnect(connection);
    return endProgram;
}

void applyToEnd(optimizer::Optimizer& optimizer, const optimizer::PageChoices& choices)
{
    ensureCoreApplication();
    optimizer.ApplyOptimization(choices);
    waitForEnd(optimizer);
}

bool restoreToEnd(optimizer::Optimizer& optimizer, const std::function<void()>& removeTrayIcon)
{
    ensureCoreApplication();
    optimizer.RestoreAndUninstall(removeTrayIcon);
    return waitForEnd(optimizer);
}

} // namespace zl::test
