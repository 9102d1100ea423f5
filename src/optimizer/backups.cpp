#include "lang/language.h"
#include "optimizer/backup_check.h"
#include "optimizer/backup_set.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "optimizer/waiting.h"
#include "platform/files/file_operations.h"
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
    StartedProcesses exports;
    std::vector<const BackupRow*> exported;
    for (const BackupRow& row : BackupSet()) {
        // A backup that exists whole is never replaced: it holds the state from before the first apply. An
        // empty or damaged one is made again, before anything has changed.
        if (backupMade(row))
            continue;
        if (!row.isExport()) {
            // Without the profile file there is nothing to save.
            const QString source = windowsDir + row.copiedFile;
            QString why;
            if (platform::FileExists(source) &&
                !platform::CopyFileOver(source, windowsDir + row.file, &why, platform::PrivateFileMode))
                failures.append({itemName(row.file), why});
            continue;
        }
        if (auto started = StartCommand(exportCommand(windowsDir, row), platform::ShowState::Hide))
            exports.push_back(std::move(started));
        exported.push_back(&row);
    }
    // The tuning changes what the exports cover, so a backup must be complete before the first change.
    waitForAll(exports, EditorWait);
    // A branch this registry does not have leaves nothing to save.
    for (const BackupRow* row : exported) {
        if (!backupMade(*row) && m_services.registry.KeyExists(QString::fromLatin1(row->branch)))
            failures.append({itemName(row->file), m_services.language.LanguageText("Fail2")});
    }
    return failures;
}

std::unique_ptr<platform::StartedProcess> Optimizer::ImportConfigFile(int n, StepFailures& failures)
{
    const QString file = configFileLiteral(n);
    // A failed copy does not stop the import, which then takes a copy left by an earlier apply.
    QString why;
    if (!platform::FileExists(m_paths.programFolder + file))
        failures.append({itemName(file), m_services.language.LanguageText("Fail4")});
    else if (!platform::CopyFileOver(m_paths.programFolder + file, m_paths.windowsDir + file, &why))
        failures.append({itemName(file), why});
    return StartCommand(configImportCommand(m_paths.windowsDir, n), platform::ShowState::ShowMinimized);
}

} // namespace zl::optimizer
