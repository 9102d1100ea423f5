/*
 * A kernel settings double: current reads the values map, while apply and restore both go through
 * record, which journals the call and updates lasting.
 */
#include "support/recording_kernel_settings.h"

namespace zl::test {

std::optional<QString> RecordingKernelSettings::current(const QString& name) const
{
    const auto found = values.constFind(name);
    // A name that is absent from the map reads as unset, not as an empty string.
    return found == values.constEnd() ? std::nullopt : std::optional(*found);
}

bool RecordingKernelSettings::apply(const QList<platform::KernelSetting>& settings)
{
    return record("apply", settings);
}

bool RecordingKernelSettings::restore(const QList<platform::KernelSetting>& settings)
{
    return record("restore", settings);
}

bool RecordingKernelSettings::record(const QString& action, const QList<platform::KernelSetting>& settings)
{
    QString line = "kernel " + action;
    for (const platform::KernelSetting& setting : settings)
        line += " " + setting.name + "=" + setting.value;
    m_journal.append(line);
    // A refused call is still journalled but leaves lasting unchanged; otherwise apply sets it and
    // restore clears it.
    if (!refuse)
        lasting = action == "apply";
    return !refuse;
}

} // namespace zl::test
