#include "optimizer/backup_set.h"
#include "optimizer/branch_replacement.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "optimizer/startup_entry.h"
#include "platform/file_operations.h"

namespace zl::optimizer {

namespace {
// Beside each backup, the import that replaces its branch, while that import runs.
constexpr const char* ReplacementSuffix = ".restore";
} // namespace

bool Optimizer::RestoreAndUninstall(const std::function<void()>& removeTrayIcon)
{
    if (!AskYesNo("Msg4"))
        return false;
    unregisterStartup(m_services.registry);
    const QString& windowsDir = m_paths.windowsDir;
    for (const BackupRow& row : BackupSet()) {
        if (!platform::FileExists(windowsDir + row.file))
            continue;
        if (row.isExport())
            restoreBranch(row.file, row.restoreSubKey);
        else
            platform::CopyFileOver(windowsDir + row.file, windowsDir + row.restoredFile);
    }
    RestoreKernel();
    if (removeTrayIcon)
        removeTrayIcon();
    StartCommand(uninstallerCommand(windowsDir, m_paths.programFolder), platform::ShowState::ShowMinimized);
    return true;
}

// The branch is deleted and the backup imported in one import, so that a branch is never left deleted by
// an import that cannot run; a backup that is no registry file leaves its branch as it is.
void Optimizer::restoreBranch(const QString& file, const QString& subKey)
{
    const QString backup = m_paths.windowsDir + file;
    const std::optional<QByteArray> content = platform::ReadWholeFile(backup);
    const std::optional<QByteArray> replacement =
        content ? branchReplacement(*content, "HKEY_LOCAL_MACHINE\\" + subKey) : std::nullopt;
    if (!replacement)
        return;
    const QString importFile = backup + ReplacementSuffix;
    if (!platform::WriteWholeFile(importFile, *replacement))
        return;
    const auto import = StartCommand(importCommand(m_paths.windowsDir, importFile), platform::ShowState::Hide);
    // A file the editor may still be reading stays.
    if (!import || import->waitForEnd(EditorWait))
        platform::RemoveFile(importFile);
}

} // namespace zl::optimizer
