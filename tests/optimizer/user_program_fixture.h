#pragma once

#include "lang/language.h"
#include "optimizer/optimizer.h"
#include "platform/kernel_settings.h"
#include "stores/profile_writer.h"
#include "stores/registry_access.h"
#include "support/awaited_process_starter.h"
#include "support/recording_message_boxes.h"
#include "support/scoped_variable.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zl::test {

// The optimizer as it runs for a user: a new registry file, a Windows directory with the registry editor, the
// program folder of the build with its configuration and language files, and real editor processes, all in
// temporary folders. The kernel's settings are the given ones.
class UserProgramFixture : public ::testing::Test {
protected:
    explicit UserProgramFixture(std::unique_ptr<platform::KernelSettings> kernel);

    void SetUp() override;

    static inline const QString ProgramFolder = ZEPHLANE_PROGRAM_DIR;

    QTemporaryDir m_dir;
    TempRegistry m_registry;
    const QString m_windowsDir;
    const ScopedVariable m_registryFile;
    const ScopedVariable m_winDir;
    const ScopedVariable m_dataHome;
    const ScopedVariable m_configHome;
    RecordingMessageBoxes m_messages;
    const stores::General2 m_general2{m_registry.store(), m_messages};
    lang::Language m_language{m_general2, ProgramFolder};
    stores::FileProfileWriter m_profiles;
    AwaitedProcessStarter m_processes;
    std::unique_ptr<platform::KernelSettings> m_kernel;
    int m_restarts = 0;
    optimizer::Optimizer m_optimizer;
};

} // namespace zl::test
