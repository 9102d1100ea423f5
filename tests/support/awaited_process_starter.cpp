/*
 * Wraps a platform process starter so that every program a test starts is waited for when the
 * starter is destroyed. Each started process is held by a shared_ptr both in m_started and in the
 * SharedProcess handed to the caller. The caller can wait on or drop its handle freely, while the
 * destructor still waits up to 60 seconds for each program and logs a warning for any that has not
 * ended.
 */
#include "support/awaited_process_starter.h"

#include <QDebug>

namespace zl::test {

namespace {

using namespace std::chrono_literals;

// The caller's handle on a program that the starter holds too.
class SharedProcess final : public platform::StartedProcess {
public:
    explicit SharedProcess(std::shared_ptr<platform::StartedProcess> process) : m_process(std::move(process)) {}

    // Both calls forward to the shared process, so the caller and the destructor see the same
    // state.
    bool waitForEnd(std::chrono::milliseconds limit) override { return m_process->waitForEnd(limit); }
    bool succeeded() const override { return m_process->succeeded(); }

private:
    std::shared_ptr<platform::StartedProcess> m_process;
};

} // namespace

AwaitedProcessStarter::~AwaitedProcessStarter()
{
    for (const auto& process : m_started) {
        if (!process->waitForEnd(60s))
            qWarning() << "a program the test started did not end";
    }
}

std::unique_ptr<platform::StartedProcess> AwaitedProcessStarter::StartCommand(const QString& commandLine,
                                                                              platform::ShowState showState)
{
    std::shared_ptr<platform::StartedProcess> started = m_starter.StartCommand(commandLine, showState);
    // A start that gives null is passed on as null and is not recorded for waiting.
    if (!started)
        return nullptr;
    m_started.push_back(started);
    return std::make_unique<SharedProcess>(started);
}

} // namespace zl::test
