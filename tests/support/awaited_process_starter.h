#pragma once

#include "platform/processes/spawn_process_starter.h"

#include <memory>
#include <vector>

namespace zl::test {

// Starts programs as the program does (SpawnProcessStarter) and keeps a hold on each: when the object ends, it waits
// for every program started through it to end, those whose handle the caller dropped too, so that the folders they
// work in are removed only after them.
class AwaitedProcessStarter final : public platform::ProcessStarter {
public:
    AwaitedProcessStarter() = default;
    ~AwaitedProcessStarter() override;
    AwaitedProcessStarter(const AwaitedProcessStarter&) = delete;
    AwaitedProcessStarter& operator=(const AwaitedProcessStarter&) = delete;

    std::unique_ptr<platform::StartedProcess> StartCommand(const QString& commandLine,
                                                           platform::ShowState showState) override;

private:
    platform::SpawnProcessStarter m_starter;
    std::vector<std::shared_ptr<platform::StartedProcess>> m_started;
};

} // namespace zl::test
