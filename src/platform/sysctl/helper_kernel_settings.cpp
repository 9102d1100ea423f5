#include "platform/sysctl/helper_kernel_settings.h"

#include "platform/sysctl/sysctl_files.h"

#include <QProcess>

#include <unistd.h>

namespace zl::platform {

HelperKernelSettings::HelperKernelSettings(QString helperProgram, Launch launch)
    : m_helperProgram(std::move(helperProgram)), m_throughPkexec(launch == Launch::ThroughPkexec || ::geteuid() != 0)
{
}

std::optional<QString> HelperKernelSettings::current(const QString& name) const
{
    const auto value = readKernelSetting(name.toStdString());
    return value ? std::optional(QString::fromStdString(*value)) : std::nullopt;
}

bool HelperKernelSettings::apply(const QList<KernelSetting>& settings)
{
    return runHelper("apply", settings);
}

bool HelperKernelSettings::restore(const QList<KernelSetting>& settings)
{
    return runHelper("restore", settings);
}

bool HelperKernelSettings::hasLastingSettings() const
{
    return lastingSettingsExist();
}

bool HelperKernelSettings::runHelper(const QString& action, const QList<KernelSetting>& settings) const
{
    QStringList arguments{m_helperProgram, action};
    for (const KernelSetting& setting : settings)
        arguments.append(setting.name + "=" + setting.value);
    // pkexec wants the helper's absolute path, which its polkit action names.
    const QString program = m_throughPkexec ? QStringLiteral("pkexec") : arguments.takeFirst();
    QProcess helper;
    // The helper's messages, and pkexec's, go where ours go.
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.start(program, arguments);
    // Cancelling the prompt ends pkexec with a failure of its own.
    return helper.waitForFinished(-1) && helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
}

} // namespace zl::platform
