#include "lang/language.h"
#include "optimizer/backup_check.h"
#include "optimizer/backup_set.h"
#include "optimizer/branch_replacement.h"
#include "optimizer/command_lines.h"
#include "optimizer/kernel_tuning.h"
#include "optimizer/optimizer.h"
#include "optimizer/startup_entry.h"
#include "platform/files/file_operations.h"
#include "platform/session/message_boxes.h"
#include "stores/program_names.h"

namespace zl::optimizer {

namespace {
// Beside each backup, the import that replaces its branch, while that import runs.
constexpr const char* ReplacementSuffix = ".restore";
} // namespace

bool Optimizer::RestoreAndUninstall(const std::function<void()>& removeTrayIcon)
{
    // A packaged copy stays installed until the package manager removes it, so its question says that.
    if (!AskYesNo(m_paths.installation == Installation::Package ? "Msg9" : "Msg4"))
        return false;
    StepFailures failures;
    if (!unregisterStartup(m_services.registry))
        failures.append({AutostartEntryFile, m_services.language.LanguageText("Fail5")});
    for (const BackupRow& row : BackupSet()) {
        if (auto failure = restoreBackup(row))
            failures.append(*failure);
    }
    if (const QString copy = m_paths.windowsDir + KernelBackupFile; platform::FileExists(copy)) {
        const std::optional<QByteArray> content = platform::ReadWholeFile(copy);
        if (!content || !kernelBackupIsWhole(*content))
            failures.append({itemName(KernelBackupFile), m_services.language.LanguageText("Fail1")});
    }
    if (!RestoreKernel())
        failures.append({KernelSettingsItem, m_services.language.LanguageText("Fail3")});
    // The way back stays open: the program is not removed while anything saved is not back.
    if (!failures.isEmpty()) {
        tellFailures("Msg5", failures);
        return false;
    }
    if (removeTrayIcon)
        removeTrayIcon();
    // Only the package manager removes what it installed, and keeps its records right.
    if (m_paths.installation == Installation::Package)
        m_services.messages.inform(stores::ProgramTitle, m_services.language.LanguageText("Msg8"));
    else
        StartCommand(uninstallerCommand(m_paths.windowsDir, m_paths.programFolder), platform::ShowState::ShowMinimized);
    return true;
}

// A row without its file was never saved and is passed over; an empty or damaged backup is named and left
// alone, as is what it would have replaced.
std::optional<StepFailure> Optimizer::restoreBackup(const BackupRow& row)
{
    const QString backup = m_paths.windowsDir + row.file;
    if (!platform::FileExists(backup))
        return std::nullopt;
    const std::optional<QByteArray> content = platform::ReadWholeFile(backup);
    if (!content || !backupIsWhole(row, *content))
        return StepFailure{itemName(row.file), m_services.language.LanguageText("Fail1")};
    QString why;
    const bool restored = row.isExport() ? restoreBranch(row.file, row.restoreSubKey, why)
                                         : platform::CopyFileOver(backup, m_paths.windowsDir + row.restoredFile, &why);
    if (restored)
        return std::nullopt;
    return StepFailure{itemName(row.file), why};
}

// The branch is deleted and the backup imported in one import, so that a branch is never left deleted by
// an import that cannot run.
bool Optimizer::restoreBranch(const QString& file, const QString& subKey, QString& why)
{
    const QString backup = m_paths.windowsDir + file;
    const std::optional<QByteArray> content = platform::ReadWholeFile(backup);
    const std::optional<QByteArray> replacement =
        content ? branchReplacement(*content, "HKEY_LOCAL_MACHINE\\" + subKey) : std::nullopt;
    why = m_services.language.LanguageText("Fail2");
    if (!replacement)
        return false;
    const QString importFile = backup + ReplacementSuffix;
    if (!platform::WriteWholeFile(importFile, *replacement, &why))
        return false;
    const auto import = StartCommand(importCommand(m_paths.windowsDir, importFile), platform::ShowState::Hide);
    const bool ended = import && import->waitForEnd(EditorWait);
    // A file the editor may still be reading stays.
    if (!import || ended)
        platform::RemoveFile(importFile);
    return ended && import->succeeded();
}

} // namespace zl::optimizer
