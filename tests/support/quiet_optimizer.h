#pragma once

#include "optimizer/optimizer.h"
#include "stores/profile_writer.h"
#include "support/recording_kernel_settings.h"
#include "support/recording_process_starter.h"

namespace zl::test {

// An optimizer for a main window under test: it starts no program and changes no kernel setting (both are
// recorded), restarts nothing, and keeps its Windows directory in the given folder.
class QuietOptimizer {
public:
    QuietOptimizer(const stores::RegistryAccess& registry, platform::MessageBoxes& messages,
                   const lang::Language& language, const QString& folder);

    optimizer::Optimizer& operator*() { return m_optimizer; }

    QStringList started;

private:
    RecordingProcessStarter m_processes{started};
    RecordingKernelSettings m_kernel{started};
    stores::FileProfileWriter m_profiles;
    optimizer::Optimizer m_optimizer;
};

} // namespace zl::test
