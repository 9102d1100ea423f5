/*
 * Applies the chosen tuning in three steps and reports the outcome. ApplyOptimization asks first,
 * and returns at once while m_busy is set. It then hands applyChanges and finishApply to runApart
 * as two closures, which share the failure list and the backup flag through shared pointers.
 * applyChanges makes the backups, runs the rows of each catalogue group that applies to the
 * choices, writes the startup value and entry, remembers the choices, and tunes the kernel last.
 * finishApply reports the failures and offers a restart only when the backups were made.
 */
#include "optimizer/optimizer.h"
#include "optimizer/registry_writes.h"
#include "optimizer/remembered_choices.h"
#include "optimizer/startup_entry.h"
#include "optimizer/tuning_catalogue.h"
#include "stores/profile_writer.h"
#include "stores/registry_access.h"

namespace zl::optimizer {

void Optimizer::ApplyOptimization(const PageChoices& choices)
{
    if (m_busy || !AskYesNo("Msg1"))
        return;
    // Both closures hold the same two objects: the first fills them and the second reads them.
    auto failures = std::make_shared<StepFailures>();
    auto backupsMade = std::make_shared<bool>(false);
    runApart([this, choices, failures, backupsMade] { *failures = applyChanges(choices, *backupsMade); },
             [this, failures, backupsMade] {
                 finishApply(*failures, *backupsMade);
                 return false;
             });
}

StepFailures Optimizer::applyChanges(const PageChoices& choices, bool& backupsMade)
{
    beginStep("Step1");
    // Without a whole backup nothing may change: the restore could not undo it.
    if (StepFailures failures = MakeBackups(); !failures.isEmpty())
        return failures;
    // Set only once every backup is whole; finishApply reads it to pick the message and to decide
    // whether to offer the restart.
    backupsMade = true;

    beginStep("Step2");
    StepFailures failures;
    RegistryWrites writes(failures, text("Fail6"));
    for (const TuningGroup& group : TuningCatalogue()) {
        // A group that does not apply to these choices contributes none of its rows.
        if (!group.applies(choices))
            continue;
        for (const TuningRow& row : group.rows)
            run(row, choices, failures, writes);
    }
    writes.change(RunKey, [&] { return writeStartupValue(m_services.registry, m_paths.programFolder); });
    if (!writeStartupEntry(m_paths.programFile))
        addFailure(failures, {AutostartEntryFile, text("Fail5")});
    rememberChoices(m_services.registry, choices, writes);

    // The kernel takes the values the imports and the catalogue wrote.
    beginStep("Step3");
    if (!TuneKernel())
        addFailure(failures, {KernelSettingsItem, text("Fail3")});
    return failures;
}

void Optimizer::finishApply(const StepFailures& failures, bool backupsMade) const
{
    // Failed backups mean nothing was changed, so only the backup failures are told and no restart
    // is offered.
    if (!backupsMade) {
        tellFailures("Msg7", failures);
        return;
    }
    if (!failures.isEmpty())
        tellFailures("Msg6", failures);
    // The restart's own failures are told on the log by whoever restarts; the apply is over either way.
    if (AskYesNo("Msg3") && m_services.shutdownSystem)
        m_services.shutdownSystem(EwxReboot);
}

void Optimizer::run(const TuningRow& row, const PageChoices& choices, StepFailures& failures, RegistryWrites& writes)
{
    const stores::RegistryAccess& registry = m_services.registry;
    const auto writeProfile = [&](const QString& value) {
        if (!m_services.profiles.WriteProfileText(row.section, row.name, value, m_paths.windowsDir + row.place))
            addFailure(failures, {itemName(row.place), text("Fail5")});
    };
    switch (row.operation) {
    case TuningOperation::SetDword:
        writes.change(row.place, [&] { return registry.SetDwordValue(row.place, row.name, row.number); });
        break;
    case TuningOperation::SetString:
        writes.change(row.place, [&] { return registry.SetStringValue(row.place, row.name, row.text); });
        break;
    case TuningOperation::CreateKey:
        writes.change(row.place, [&] { return registry.CreateKey(row.place); });
        break;
    case TuningOperation::DeleteValue:
        // For a deletion, row.number holds the registry root; the item is named by the root's
        // name, a backslash and the place.
        writes.change(
            platform::registryRootName(static_cast<platform::RegistryRoot>(row.number)) + u'\\' + row.place,
            [&] { return registry.DeleteValue(static_cast<std::uint32_t>(row.number), row.place, row.name); });
        break;
    case TuningOperation::WriteProfile:
        writeProfile(row.text);
        break;
    case TuningOperation::WritePortBuffer:
        // The text written here comes from the chosen port, not from the row.
        writeProfile(portBufferText(choices.port));
        break;
    case TuningOperation::ImportConfigFile:
        // row.number picks the file: 3 reads "\CONFCFG.003".
        ImportConfigFile(row.number, failures, writes);
        break;
    case TuningOperation::Inform:
        informFromWork(text(row.name));
        break;
    }
}

} // namespace zl::optimizer
