#pragma once

#include "optimizer/page_choices.h"
#include "optimizer/step_failures.h"
#include "platform/processes/process_starter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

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
class RegistryWrites;

// The connection optimizer: backups, the tuning, the restart question, restore and uninstall. Its questions
// and messages are asked on the window's thread; the work between them (files, the registry, the kernel's
// helper and its password prompt) runs on a thread of its own, so that the window goes on while it lasts.
// Every single step of the work is checked: a step that fails is named and the next one runs.
class Optimizer : public QObject {
    Q_OBJECT

public:
    struct Services {
        const stores::RegistryAccess& registry; // its store must take calls from the worker thread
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

    static constexpr std::int32_t EwxReboot = 2;

    Optimizer(Services services, Paths paths);
    ~Optimizer() override;

    // Asks first; on Yes makes the backups, writes the tuning catalogue for these choices (importing the
    // connection profile's registry file), registers the start with the system, remembers the choices, tunes
    // the running kernel after the TCP/IP values that now stand in the registry, and offers a restart. A backup
    // that cannot be made stops it before any change; the steps that could not be done, each registry write
    // among them, are told in one message before the restart question. Returns once the question is answered;
    // the work then goes on, and finished() tells its end. Nothing happens while another run is under way.
    void ApplyOptimization(const PageChoices& choices);

    // Asks first; on Yes puts the backups back (the kernel's settings too), removes the start with the
    // system, calls removeTrayIcon, starts the uninstaller (a packaged copy instead tells the user to remove
    // it with the package manager) and ends with finished(true): the program must then end at once. On No,
    // nothing. When anything could not be put back, the user is told what and why in one message and nothing
    // is uninstalled (finished(false)), so that the restore can run again once the cause is gone.
    void RestoreAndUninstall(const std::function<void()>& removeTrayIcon);

    // True from the Yes of an apply or a restore until its finished().
    bool isBusy() const { return m_busy; }

    // The question box of the optimizer: the language text of the key, caption "Mensagem".
    bool AskYesNo(const QString& key) const;

    // Exports every backup that is not there whole yet and copies the profile files that have no whole
    // backup yet; gives the backups that could not be made, with why.
    StepFailures MakeBackups();

    // Copies configuration file n (1 to 5) from the program folder into the Windows directory and imports
    // it; adds to failures when the copy or the import failed. A failed copy imports the copy an earlier
    // apply left.
    void ImportConfigFile(int n, StepFailures& failures, RegistryWrites& writes);

    // Gives the running kernel the settings the TCP/IP values in the registry map to, after saving the
    // kernel's own values once (KernelBackupFile).
    // True when done or when there was nothing to change; false when a step failed (the kernel's values could
    // not be saved, the helper refused or failed, the password prompt was cancelled).
    bool TuneKernel();

    // Puts the kernel's original values back and drops our lasting settings, when there is either a saved
    // copy (KernelBackupFile) or our lasting settings; true when done or when there was nothing to undo,
    // false when a step failed.
    bool RestoreKernel();

signals:
    // The step under way, in the user's language, from the Yes of a run until its end.
    void stepStarted(const QString& text);
    // The run has ended and its messages have been shown; for a restore, whether the program must now end.
    void finished(bool endProgram);

private:
    void run(const TuningRow& row, const PageChoices& choices, StepFailures& failures, RegistryWrites& writes);
    StepFailures applyChanges(const PageChoices& choices, bool& backupsMade);
    void finishApply(const StepFailures& failures, bool backupsMade) const;
    StepFailures restoreChanges();
    bool finishRestore(const StepFailures& failures, const std::function<void()>& removeTrayIcon);
    bool backupMade(const BackupRow& row) const;
    void tellFailures(const char* headingKey, const StepFailures& failures) const;
    std::optional<StepFailure> restoreBackup(const BackupRow& row, RegistryWrites& writes);

    // Runs the work on a thread of its own, then the end on this object's thread.
    void runApart(std::function<void()> work, std::function<bool()> end);
    // The language's text of a key; on the worker thread, as it stood when the run began.
    QString text(const char* key) const;
    // Tells the window the step under way.
    void beginStep(const char* key);
    // Shows an information on the window's thread and waits until it is closed.
    void informFromWork(const QString& message);

    Services m_services;
    Paths m_paths;
    bool m_busy = false;
    bool m_closing = false; // set by the destructor, on this object's thread
    QHash<QString, QString> m_texts;
};

} // namespace zl::optimizer
