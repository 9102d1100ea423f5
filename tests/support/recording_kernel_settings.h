#pragma once

#include "platform/sysctl/kernel_settings.h"

#include <QMap>
#include <QStringList>

namespace zl::test {

// A kernel whose settings are a map: reads give the map's values; apply and restore change nothing but
// add "kernel apply name=value ..." or "kernel restore ..." to a journal, and make lasting true or false.
// Both succeed unless refuse says, and then leave lasting as it is.
class RecordingKernelSettings final : public platform::KernelSettings {
public:
    explicit RecordingKernelSettings(QStringList& journal) : m_journal(journal) {}

    std::optional<QString> current(const QString& name) const override;
    bool apply(const QList<platform::KernelSetting>& settings) override;
    bool restore(const QList<platform::KernelSetting>& settings) override;
    bool hasLastingSettings() const override { return lasting; }

    QMap<QString, QString> values;
    bool refuse = false;
    bool lasting = false;

private:
    bool record(const QString& action, const QList<platform::KernelSetting>& settings);

    QStringList& m_journal;
};

} // namespace zl::test
