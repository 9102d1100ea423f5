#pragma once

#include "platform/sysctl/kernel_settings.h"

namespace zl::platform {

// Reads settings from /proc/sys; changes them through our helper program, which runs directly when this
// program is root and otherwise through pkexec, whose polkit action asks for the administrator's password.
// A change waits for the helper to end, however long the user takes to answer the password prompt: call it
// away from the window's thread.
class HelperKernelSettings final : public KernelSettings {
public:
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
