#include "optimizer/backup_check.h"
#include "optimizer/backup_set.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "optimizer/registry_writes.h"
#include "platform/files/file_operations.h"
#include "platform/regedit/reg_file_import.h"
#include "platform/regedit/reg_file_writer.h"
#include "stores/registry_access.h"

namespace zl::optimizer {

bool Optimizer::backupMade(const BackupRow& row) const
{
    const QString path = m_paths.windowsDir + row.file;
    if (!platform::FileExists(path))
        return false;
    const std::optional<QByteArray> content = platform::ReadWholeFile(path);
    return content && backupIsWhole(row, *content);
}

StepFailures Optimizer::MakeBackups()
{
    const QString& windowsDir = m_paths.windowsDir;
    StepFailures failures;
    for (const BackupRow& row : BackupSet()) {
        // A backup that exists whole is never replaced: it holds the state from before the first apply. An
        // empty or damaged one is made again, before anything has changed.
        if (backupMade(row))
            continue;
        QString why;
        if (!row.isExport()) {
            // Without the profile file there is nothing to save.
            const QString source = windowsDir + row.copiedFile;
            if (platform::FileExists(source) &&
                !platform::CopyFileOver(source, windowsDir + row.file, &why, platform::PrivateFileMode))
                failures.append({itemName(row.file), why});
            continue;
        }
        QByteArray exported;
        const auto status = platform::regedit::exportBranch(m_services.registry.store(), branchKey(row), exported);
        // A branch this registry does not have leaves nothing to save.
        if (status == platform::RegistryStatus::KeyNotFound)
            continue;
        if (status != platform::RegistryStatus::Ok)
            failures.append({itemName(row.file), text("Fail2")});
        else if (!platform::WriteWholeFile(windowsDir + row.file, exported, &why, platform::PrivateFileMode))
            failures.append({itemName(row.file), why});
    }
    return failures;
}

void Optimizer::ImportConfigFile(int n, StepFailures& failures, RegistryWrites& writes)
{
    const QString file = configFileLiteral(n);
    const QString item = itemName(file);
    // A failed copy does not stop the import, which then takes a copy left by an earlier apply.
    QString why;
    if (!platform::FileExists(m_paths.programFolder + file))
        failures.append({item, text("Fail4")});
    else if (!platform::CopyFileOver(m_paths.programFolder + file, m_paths.windowsDir + file, &why))
        failures.append({item, why});
    const std::optional<QByteArray> content = platform::ReadWholeFile(m_paths.windowsDir + file);
    if (!writes.reachable())
        addFailure(failures, {item, text("Fail6")});
    else if (!content || platform::regedit::importRegFile(m_services.registry.store(), *content))
        addFailure(failures, {item, text("Fail2")});
}

} // namespace zl::optimizer
