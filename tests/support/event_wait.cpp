/*
 * Checks a condition every 10 ms while running a short nested event loop, so that queued events
 * and timers run between checks.
 */
#include "support/event_wait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace zl::test {

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    for (const QDeadlineTimer deadline(timeoutMs); !condition();) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void pause(int ms)
{
    // A condition that never holds turns the wait into a timed event pump.
    waitFor([] { return false; }, ms);
}

} // namespace zl::test
