#include "optimizer/backup_set.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "platform/file_operations.h"

namespace zl::optimizer {

StartedProcesses Optimizer::MakeBackups()
{
    const QString& windowsDir = m_paths.windowsDir;
    StartedProcesses exports;
    for (const BackupRow& row : BackupSet()) {
        // A backup that exists is never replaced: it holds the state from before the first apply.
        if (platform::FileExists(windowsDir + row.file))
            continue;
        if (!row.isExport()) {
            platform::CopyFileOver(windowsDir + row.copiedFile, windowsDir + row.file);
            continue;
        }
        if (auto started = StartCommand(exportCommand(windowsDir, row), platform::ShowState::Hide))
            exports.push_back(std::move(started));
    }
    return exports;
}

std::unique_ptr<platform::StartedProcess> Optimizer::ImportConfigFile(int n)
{
    const QString file = configFileLiteral(n);
    // A failed copy does not stop the import, which then takes a copy left by an earlier apply.
    platform::CopyFileOver(m_paths.programFolder + file, m_paths.windowsDir + file);
    return StartCommand(configImportCommand(m_paths.windowsDir, n), platform::ShowState::ShowMinimized);
}

} // namespace zl::optimizer
