#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zl::platform {

// A kernel setting named as sysctl names it, and its value: numbers separated by one blank.
struct KernelSetting {
    QString name;
    QString value;

    friend bool operator==(const KernelSetting&, const KernelSetting&) = default;
};

// The running kernel's settings, read by anyone and changed with the administrator's leave.
class KernelSettings {
public:
    virtual ~KernelSettings() = default;

    // The setting's value now; nothing when it cannot be read.
    virtual std::optional<QString> current(const QString& name) const = 0;

    // Writes the settings into the running kernel and makes them the settings kept across restarts;
    // false when refused or failed, and then nothing changed.
    virtual bool apply(const QList<KernelSetting>& settings) = 0;

    // Writes the kernel's original values back (the settings given stand in for those it lacks) and drops
    // the settings kept across restarts; false when refused or failed.
    virtual bool restore(const QList<KernelSetting>& settings) = 0;

    // True while our settings are kept across restarts.
    virtual bool hasLastingSettings() const = 0;
};

} // namespace zl::platform
