#pragma once

#include "lang/language.h"
#include "optimizer/optimizer.h"
#include "platform/sysctl/kernel_settings.h"
#include "stores/profile_writer.h"
#include "stores/registry_access.h"
#include "support/awaited_process_starter.h"
#include "support/optimizer_runs.h"
#include "support/recording_message_boxes.h"
#include "support/scoped_variable.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zl::test {

// The optimizer as it runs for one user: a new registry file, a Windows directory with the registry editor, the
// program folder of the build with its configuration and language files, and real editor processes, all in
// temporary folders. The kernel's settings are the given ones. The environment names this user's folders and
// registry from its making until its end, or until another user's enter().
class UserProgram {
public:
    // The Windows directory is the given folder in a temporary one.
    explicit UserProgram(std::unique_ptr<platform::KernelSettings> kernel,
                         const QString& windowsFolder = QStringLiteral("windows"));

    // Makes the Windows directory and the registry's keys, as the program does.
    void prepare();

    // Makes the environment name this user's folders and registry, for the programs the optimizer starts.
    void enter() const;

    static inline const QString ProgramFolder = ZEPHLANE_PROGRAM_DIR;

    QTemporaryDir m_dir;
    TempRegistry m_registry;
    const QString m_windowsDir;
    const ScopedVariable m_registryFile;
    const ScopedVariable m_winDir;
    const ScopedVariable m_dataHome;
    const ScopedVariable m_configHome;
    RecordingMessageBoxes m_messages;
    const stores::RegistryAccess m_registryAccess{m_registry.store()};
    lang::Language m_language{m_registryAccess, ProgramFolder};
    stores::FileProfileWriter m_profiles;
    AwaitedProcessStarter m_processes;
    std::unique_ptr<platform::KernelSettings> m_kernel;
    int m_restarts = 0;
    optimizer::Optimizer m_optimizer;
};

// A test that runs as one such user.
class UserProgramFixture : public ::testing::Test, protected UserProgram {
protected:
    explicit UserProgramFixture(std::unique_ptr<platform::KernelSettings> kernel,
                                const QString& windowsFolder = QStringLiteral("windows"))
        : UserProgram(std::move(kernel), windowsFolder)
    {
    }

    void SetUp() override { prepare(); }
};

} // namespace zl::test
