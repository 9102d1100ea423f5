#pragma once

#include "optimizer/page_choices.h"
#include "optimizer/step_failures.h"
#include "platform/processes/process_starter.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zl::platform {
class KernelSettings;
class MessageBoxes;
} // namespace zl::platform
namespace zl::stores {
class RegistryAccess;
class ProfileWriter;
} // namespace zl::stores
namespace zl::lang {
class Language;
}

namespace zl::optimizer {

struct BackupRow;
struct TuningRow;

using StartedProcesses = std::vector<std::unique_ptr<platform::StartedProcess>>;

// The connection optimizer: backups, the tuning, the restart question, restore and uninstall. Every
// single call from the backups on is guarded: a call that fails is skipped and the next one runs.
class Optimizer {
public:
    struct Services {
        const stores::RegistryAccess& registry;
        stores::ProfileWriter& profiles;
        platform::ProcessStarter& processes;
        platform::KernelSettings& kernel;
        platform::MessageBoxes& messages;
        const lang::Language& language;
        // Restarts the system with these exit flags; its answer and its errors change nothing here.
        std::function<bool(std::int32_t flags)> shutdownSystem;
    };
    // How this copy was installed, which decides how it is removed: by the uninstaller with the installation's
    // log, or by the package manager that installed it.
    enum class Installation { InstallLog, Package };
    struct Paths {
        QString windowsDir;
        QString programFolder;
        QString programFile; // the running program, started by the autostart entry
        Installation installation = Installation::InstallLog;
    };

    // The longest the optimizer waits for the registry editors it started, for one batch of them.
    static constexpr std::chrono::seconds EditorWait{30};
    static constexpr std::int32_t EwxReboot = 2;

    Optimizer(Services services, Paths paths);

    // Asks first; on Yes makes the backups, waits for their exports, writes the tuning catalogue for these
    // choices, registers the start with the system, remembers the choices, tunes the running kernel after
    // the TCP/IP values that now stand in the registry, and offers a restart. A backup that cannot be made
    // stops it before any change; the steps that could not be done are told in one message before the
    // restart question.
    void ApplyOptimization(const PageChoices& choices);

    // Asks first; on Yes puts the backups back (the kernel's settings too), removes the start with the
    // system, calls removeTrayIcon, starts the uninstaller (a packaged copy instead tells the user to remove
    // it with the package manager) and answers true: the program must then end at once. On No, false. When
    // anything could not be put back, the user is told what and why in one message and nothing is
    // uninstalled (false), so that the restore can run again once the cause is gone.
    bool RestoreAndUninstall(const std::function<void()>& removeTrayIcon);

    // The question box of the optimizer: the language text of the key, caption "Mensagem".
    bool AskYesNo(const QString& key) const;

    // Exports every backup that is not there whole yet and copies the profile files that have no whole
    // backup yet, waiting for the exports; gives the backups that could not be made, with why.
    StepFailures MakeBackups();

    // Copies configuration file n (1 to 5) from the program folder into the Windows directory and starts
    // its import; gives the import, if it started, and adds to failures when the copy failed.
    std::unique_ptr<platform::StartedProcess> ImportConfigFile(int n, StepFailures& failures);

    // Gives the running kernel the settings the TCP/IP values in the registry map to, after saving the
    // kernel's own values once (KernelBackupFile).
    // True when done or when there was nothing to change; false when a step failed (the kernel's values could
    // not be saved, the helper refused or failed, the password prompt was cancelled).
    bool TuneKernel();

    // Puts the kernel's original values back and drops our lasting settings, when there is either a saved
    // copy (KernelBackupFile) or our lasting settings; true when done or when there was nothing to undo,
    // false when a step failed.
    bool RestoreKernel();

private:
    // The imports the tuning started, and the configuration file each imports.
    struct Imports {
        StartedProcesses processes;
        QStringList items;
    };

    void run(const TuningRow& row, const PageChoices& choices, Imports& imports, StepFailures& failures);
    void waitForImports(Imports& imports, StepFailures& failures);
    bool backupMade(const BackupRow& row) const;
    void tellFailures(const char* headingKey, const StepFailures& failures) const;
    std::unique_ptr<platform::StartedProcess> StartCommand(const QString& commandLine,
                                                           platform::ShowState showState) const;
    std::optional<StepFailure> restoreBackup(const BackupRow& row);
    bool restoreBranch(const QString& file, const QString& subKey, QString& why);

    Services m_services;
    Paths m_paths;
};

} // namespace zl::optimizer
