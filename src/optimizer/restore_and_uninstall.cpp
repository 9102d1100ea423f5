#include "lang/language.h"
#include "optimizer/backup_check.h"
#include "optimizer/backup_set.h"
#include "optimizer/command_lines.h"
#include "optimizer/kernel_tuning.h"
#include "optimizer/optimizer.h"
#include "optimizer/registry_writes.h"
#include "optimizer/startup_entry.h"
#include "platform/files/file_operations.h"
#include "platform/regedit/reg_file_import.h"
#include "platform/session/message_boxes.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

namespace zl::optimizer {

void Optimizer::RestoreAndUninstall(const std::function<void()>& removeTrayIcon)
{
    // A packaged copy stays installed until the package manager removes it, so its question says that.
    if (m_busy || !AskYesNo(m_paths.installation == Installation::Package ? "Msg9" : "Msg4"))
        return;
    auto failures = std::make_shared<StepFailures>();
    runApart([this, failures] { *failures = restoreChanges(); },
             [this, failures, removeTrayIcon] { return finishRestore(*failures, removeTrayIcon); });
}

StepFailures Optimizer::restoreChanges()
{
    beginStep("Step4");
    StepFailures failures;
    RegistryWrites writes(failures, text("Fail6"));
    writes.change(RunKey, [&] { return removeStartupValue(m_services.registry); });
    if (!removeStartupEntry())
        failures.append({AutostartEntryFile, text("Fail5")});
    for (const BackupRow& row : BackupSet()) {
        if (auto failure = restoreBackup(row, writes))
            failures.append(*failure);
    }
    if (const QString copy = m_paths.windowsDir + KernelBackupFile; platform::FileExists(copy)) {
        const std::optional<QByteArray> content = platform::ReadWholeFile(copy);
        if (!content || !kernelBackupIsWhole(*content))
            failures.append({itemName(KernelBackupFile), text("Fail1")});
    }
    beginStep("Step5");
    if (!RestoreKernel())
        failures.append({KernelSettingsItem, text("Fail3")});
    return failures;
}

bool Optimizer::finishRestore(const StepFailures& failures, const std::function<void()>& removeTrayIcon)
{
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
        m_services.processes.StartCommand(uninstallerCommand(m_paths.windowsDir, m_paths.programFolder),
                                          platform::ShowState::ShowMinimized);
    return true;
}

// A row without its file was never saved and is passed over; an empty or damaged backup is named and left
// alone, as is what it would have replaced. A branch goes back in one transaction: all of it or nothing.
std::optional<StepFailure> Optimizer::restoreBackup(const BackupRow& row, RegistryWrites& writes)
{
    const QString backup = m_paths.windowsDir + row.file;
    if (!platform::FileExists(backup))
        return std::nullopt;
    const std::optional<QByteArray> content = platform::ReadWholeFile(backup);
    if (!content || !backupIsWhole(row, *content))
        return StepFailure{itemName(row.file), text("Fail1")};
    QString why;
    if (!row.isExport()) {
        if (platform::CopyFileOver(backup, m_paths.windowsDir + row.restoredFile, &why))
            return std::nullopt;
        return StepFailure{itemName(row.file), why};
    }
    if (!writes.reachable())
        return StepFailure{itemName(row.file), text("Fail6")};
    if (!platform::regedit::replaceBranch(m_services.registry.store(), branchKey(row), *content))
        return std::nullopt;
    return StepFailure{itemName(row.file), text("Fail2")};
}

} // namespace zl::optimizer
