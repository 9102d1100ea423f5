#include "lang/language.h"
#include "optimizer/command_lines.h"
#include "optimizer/optimizer.h"
#include "optimizer/remembered_choices.h"
#include "optimizer/startup_entry.h"
#include "optimizer/tuning_catalogue.h"
#include "optimizer/waiting.h"
#include "platform/session/autostart_entry.h"
#include "platform/session/message_boxes.h"
#include "stores/profile_writer.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

namespace zl::optimizer {

void Optimizer::ApplyOptimization(const PageChoices& choices)
{
    if (!AskYesNo("Msg1"))
        return;
    // Without a whole backup nothing may change: the restore could not undo it.
    if (const StepFailures failures = MakeBackups(); !failures.isEmpty()) {
        tellFailures("Msg7", failures);
        return;
    }

    StepFailures failures;
    Imports imports;
    for (const TuningGroup& group : TuningCatalogue()) {
        if (!group.applies(choices))
            continue;
        for (const TuningRow& row : group.rows)
            run(row, choices, imports, failures);
    }
    if (!registerStartup(m_services.registry, m_paths.programFolder, m_paths.programFile))
        addFailure(failures, {AutostartEntryFile, m_services.language.LanguageText("Fail5")});
    rememberChoices(m_services.registry, choices);
    // A restart must not cut an import short, and the kernel takes the values the imports wrote.
    waitForImports(imports, failures);
    if (!TuneKernel())
        addFailure(failures, {KernelSettingsItem, m_services.language.LanguageText("Fail3")});
    if (!failures.isEmpty())
        tellFailures("Msg6", failures);

    if (!AskYesNo("Msg3") || !m_services.shutdownSystem)
        return;
    try {
        m_services.shutdownSystem(EwxReboot);
    } catch (...) {
        // A restart that cannot be done ends the apply silently.
    }
}

void Optimizer::run(const TuningRow& row, const PageChoices& choices, Imports& imports, StepFailures& failures)
{
    const stores::RegistryAccess& registry = m_services.registry;
    const auto writeProfile = [&](const QString& value) {
        if (!m_services.profiles.WriteProfileText(row.section, row.name, value, m_paths.windowsDir + row.place))
            addFailure(failures, {itemName(row.place), m_services.language.LanguageText("Fail5")});
    };
    switch (row.operation) {
    case TuningOperation::SetDword:
        registry.SetDwordValue(row.place, row.name, row.number);
        break;
    case TuningOperation::SetString:
        registry.SetStringValue(row.place, row.name, row.text);
        break;
    case TuningOperation::CreateKey:
        registry.CreateKey(row.place);
        break;
    case TuningOperation::DeleteValue:
        registry.DeleteValue(static_cast<std::uint32_t>(row.number), row.place, row.name);
        break;
    case TuningOperation::WriteProfile:
        writeProfile(row.text);
        break;
    case TuningOperation::WritePortBuffer:
        writeProfile(portBufferText(choices.port));
        break;
    case TuningOperation::ImportConfigFile:
        if (auto started = ImportConfigFile(row.number, failures)) {
            imports.processes.push_back(std::move(started));
            imports.items.append(itemName(configFileLiteral(row.number)));
        } else
            addFailure(failures, {itemName(configFileLiteral(row.number)), m_services.language.LanguageText("Fail2")});
        break;
    case TuningOperation::Inform:
        m_services.messages.inform(stores::ProgramTitle, m_services.language.LanguageText(row.name));
        break;
    }
}

void Optimizer::waitForImports(Imports& imports, StepFailures& failures)
{
    const std::vector<bool> succeeded = waitForAll(imports.processes, EditorWait);
    for (std::size_t i = 0; i < succeeded.size(); ++i) {
        if (!succeeded[i])
            addFailure(failures, {imports.items[static_cast<qsizetype>(i)], m_services.language.LanguageText("Fail2")});
    }
    imports.items.clear();
}

void Optimizer::tellFailures(const char* headingKey, const StepFailures& failures) const
{
    const lang::Language& language = m_services.language;
    m_services.messages.warn(stores::ProgramTitle,
                             failureReport(language.LanguageText(headingKey), failures, language.spacing()));
}

} // namespace zl::optimizer
