#include "optimizer/kernel_tuning.h"

#include "optimizer/kernel_setting_rules.h"
#include "optimizer/kernel_tuning_table.h"
#include "optimizer/optimizer.h"
#include "platform/files/file_operations.h"
#include "stores/registry_access.h"

#include <map>

namespace zl::optimizer {

namespace {

// A value text read by its setting's rule; nothing when it breaks the rule.
std::optional<std::vector<std::int64_t>> numbersOf(const KernelSettingRule& rule, const QString& value)
{
    std::vector<std::int64_t> numbers;
    if (checkKernelValue(rule, value.toStdString(), numbers) != ValueCheck::Ok)
        return std::nullopt;
    return numbers;
}

} // namespace

QList<platform::KernelSetting> mappedKernelSettings(const stores::RegistryAccess& registry,
                                                    const platform::KernelSettings& kernel)
{
    // The numbers each setting takes from the registry, by their place in the setting.
    std::map<std::string, std::map<int, std::int64_t>> wanted;
    for (const KernelTuningRow& row : KernelTuningTable()) {
        const auto read = registry.GetDwordValue(TcpipParametersKey, row.registryValue).asNumber();
        const KernelSettingRule* rule = findKernelSettingRule(row.setting);
        if (!read || !rule)
            continue;
        const auto number = convert(row.conversion, static_cast<std::uint32_t>(*read));
        if (number && *number >= rule->low && *number <= rule->high)
            wanted[row.setting][row.field] = *number;
    }
    QList<platform::KernelSetting> settings;
    for (const auto& [name, fields] : wanted) {
        const KernelSettingRule& rule = *findKernelSettingRule(name);
        const auto current = kernel.current(QString::fromStdString(name));
        auto numbers = current ? numbersOf(rule, *current) : std::nullopt;
        if (!numbers)
            continue;
        for (const auto& [field, number] : fields)
            (*numbers)[static_cast<std::size_t>(field)] = number;
        const QString value = QString::fromStdString(kernelValueText(*numbers));
        // The numbers of one setting must also agree with each other.
        if (numbersOf(rule, value))
            settings.append({QString::fromStdString(name), value});
    }
    return settings;
}

QByteArray kernelBackup(const platform::KernelSettings& kernel)
{
    std::string content = "# Kernel settings before Zephlane's first apply\n";
    for (const KernelSettingRule& rule : KernelSettingRules()) {
        const QString name = QString::fromUtf8(rule.name.data(), static_cast<qsizetype>(rule.name.size()));
        if (const auto value = kernel.current(name))
            content += settingLine(rule.name, value->toStdString());
    }
    return QByteArray::fromStdString(content);
}

bool kernelBackupIsWhole(const QByteArray& backup)
{
    if (!backup.endsWith('\n'))
        return false;
    qsizetype settingLines = 0;
    for (const QByteArray& line : backup.split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            ++settingLines;
    }
    return settingLines > 0 && settingsOfBackup(backup).size() == settingLines;
}

QList<platform::KernelSetting> settingsOfBackup(const QByteArray& backup)
{
    QList<platform::KernelSetting> settings;
    for (const QByteArray& line : backup.split('\n')) {
        const auto setting = parseSettingLine(line.toStdString());
        const KernelSettingRule* rule = setting ? findKernelSettingRule(setting->first) : nullptr;
        const auto numbers = rule ? numbersOf(*rule, QString::fromStdString(setting->second)) : std::nullopt;
        if (numbers)
            settings.append(
                {QString::fromStdString(setting->first), QString::fromStdString(kernelValueText(*numbers))});
    }
    return settings;
}

bool Optimizer::TuneKernel()
{
    const QList<platform::KernelSetting> settings = mappedKernelSettings(m_services.registry, m_services.kernel);
    if (settings.isEmpty())
        return true;
    const QString backup = m_paths.windowsDir + KernelBackupFile;
    // Saved once, before the first change; without the saved values nothing is changed. A copy that is not
    // whole counts as none.
    const auto saved = platform::FileExists(backup) ? platform::ReadWholeFile(backup) : std::nullopt;
    if (!(saved && kernelBackupIsWhole(*saved)) && !platform::WriteWholeFile(backup, kernelBackup(m_services.kernel)))
        return false;
    return m_services.kernel.apply(settings);
}

bool Optimizer::RestoreKernel()
{
    const QString backup = m_paths.windowsDir + KernelBackupFile;
    const bool saved = platform::FileExists(backup);
    if (!saved && !m_services.kernel.hasLastingSettings())
        return true;
    // The helper writes back the machine's originals; the settings of this user's copy that keep the rules
    // stand in for the values they lack (a copy that is not whole is named by the restore). Without a copy it
    // still drops our lasting settings.
    const auto content = saved ? platform::ReadWholeFile(backup) : std::nullopt;
    return m_services.kernel.restore(content ? settingsOfBackup(*content) : QList<platform::KernelSetting>{});
}

} // namespace zl::optimizer
