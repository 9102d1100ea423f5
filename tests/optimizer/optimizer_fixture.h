#pragma once

#include "lang/language.h"
#include "optimizer/optimizer.h"
#include "stores/registry_access.h"
#include "support/optimizer_runs.h"
#include "support/qt_printers.h"
#include "support/recording_kernel_settings.h"
#include "support/recording_message_boxes.h"
#include "support/recording_process_starter.h"
#include "support/recording_profile_writer.h"
#include "support/recording_registry_store.h"
#include "support/scoped_variable.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zl::test {

// An optimizer whose every change (registry, profile files, programs started, messages, the restart)
// lands in one journal, in order. The Windows directory and the program folder are temporary folders
// with real profile files, configuration files and an English language file; the user's configuration
// folder is temporary too.
class OptimizerFixture : public ::testing::Test {
protected:
    OptimizerFixture();

    QString windowsFile(const QString& name) const { return m_windowsDir + "/" + name; }
    // The journal lines from the given one on.
    QStringList journalFrom(qsizetype first) const { return m_journal.mid(first); }

    QTemporaryDir m_dir;
    const QString m_windowsDir;
    const QString m_programFolder;
    const ScopedVariable m_configHome;
    QStringList m_journal;
    TempRegistry m_registry;
    RecordingRegistryStore m_store{m_registry.store(), m_journal};
    RecordingMessageBoxes m_messages;
    const stores::RegistryAccess m_registryAccess{m_store};
    RecordingProfileWriter m_profiles{m_windowsDir, m_journal};
    RecordingProcessStarter m_processes{m_journal};
    RecordingKernelSettings m_kernel{m_journal};
    lang::Language m_language{m_registryAccess, m_programFolder};
    optimizer::Optimizer m_optimizer;

    static constexpr const char* WinIni = "[windows]\r\nload=\r\n[Ports]\r\nCOM1:=9600,n,8,1\r\n";
    static constexpr const char* SystemIni = "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nCOM1Buffer=0\r\n";
};

} // namespace zl::test
