#pragma once

#include "platform/sysctl/kernel_settings.h"

#include <chrono>

namespace zl::platform {

// Reads settings from /proc/sys; changes them through our helper program, which runs directly when this
// program is root and otherwise through pkexec, whose polkit action asks for the administrator's password.
class HelperKernelSettings final : public KernelSettings {
public:
    // The longest the helper may take, the password prompt included; then the change is given up.
    static constexpr std::chrono::minutes HelperWait{2};

    // How the helper starts: directly when this program is root, else through pkexec; or always through pkexec.
    enum class Launch { ByUser, ThroughPkexec };

    explicit HelperKernelSettings(QString helperProgram, Launch launch = Launch::ByUser);

    std::optional<QString> current(const QString& name) const override;
    bool apply(const QList<KernelSetting>& settings) override;
    bool restore(const QList<KernelSetting>& settings) override;
    bool hasLastingSettings() const override;

private:
    bool runHelper(const QString& action, const QList<KernelSetting>& settings) const;

    QString m_helperProgram;
    bool m_throughPkexec;
};

} // namespace zl::platform
