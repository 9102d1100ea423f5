#pragma once

#include "platform/processes/process_starter.h"

namespace zl::platform {

// Starts programs directly, without a shell: the command line is split into arguments (see
// splitCommandLine), the program is found by its path, written as the program writes paths (backslashes,
// names in any case), or by a bare name on PATH, and it runs in the folder that holds it, so that a bare
// file name among its arguments is found beside it. It inherits the environment, reads no input and
// leads a session of its own. Programs have no window to show here, so the show state changes nothing.
class SpawnProcessStarter final : public ProcessStarter {
public:
    std::unique_ptr<StartedProcess> StartCommand(const QString& commandLine, ShowState showState) override;
};

} // namespace zl::platform
