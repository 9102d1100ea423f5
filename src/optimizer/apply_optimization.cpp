#include "lang/language.h"
#include "optimizer/optimizer.h"
#include "optimizer/remembered_choices.h"
#include "optimizer/startup_entry.h"
#include "optimizer/tuning_catalogue.h"
#include "optimizer/waiting.h"
#include "platform/message_boxes.h"
#include "stores/registry_access.h"
#include "stores/profile_writer.h"
#include "stores/program_names.h"

namespace zl::optimizer {

void Optimizer::ApplyOptimization(const PageChoices& choices)
{
    if (!AskYesNo("Msg1"))
        return;
    StartedProcesses exports = MakeBackups();
    // The tuning changes what the exports cover, so a backup must be complete before the first change.
    waitForAll(exports, EditorWait);

    StartedProcesses imports;
    for (const TuningGroup& group : TuningCatalogue()) {
        if (!group.applies(choices))
            continue;
        for (const TuningRow& row : group.rows)
            run(row, choices, imports);
    }
    registerStartup(m_services.registry, m_paths.programFolder, m_paths.programFile);
    rememberChoices(m_services.registry, choices);
    // A restart must not cut an import short, and the kernel takes the values the imports wrote.
    waitForAll(imports, EditorWait);
    TuneKernel();

    if (!AskYesNo("Msg3") || !m_services.shutdownSystem)
        return;
    try {
        m_services.shutdownSystem(EwxReboot);
    } catch (...) {
        // A restart that cannot be done ends the apply silently.
    }
}

void Optimizer::run(const TuningRow& row, const PageChoices& choices, StartedProcesses& imports)
{
    const stores::General2& registry = m_services.registry;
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
        m_services.profiles.WriteProfileText(row.section, row.name, row.text, m_paths.windowsDir + row.place);
        break;
    case TuningOperation::WritePortBuffer:
        m_services.profiles.WriteProfileText(row.section, row.name, portBufferText(choices.port),
                                             m_paths.windowsDir + row.place);
        break;
    case TuningOperation::ImportConfigFile:
        if (auto started = ImportConfigFile(row.number))
            imports.push_back(std::move(started));
        break;
    case TuningOperation::Inform:
        m_services.messages.inform(stores::ProgramTitle, m_services.language.LanguageText(row.name));
        break;
    }
}

} // namespace zl::optimizer
