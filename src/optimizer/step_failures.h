#pragma once

#include "lang/spacing.h"

#include <QList>
#include <QString>

namespace zl::optimizer {

// One thing an apply or a restore could not do: what it is (a file's name, a setting) and why.
struct StepFailure {
    QString item;
    QString reason;

    friend bool operator==(const StepFailure&, const StepFailure&) = default;
};

using StepFailures = QList<StepFailure>;

// How a failure of the kernel's network settings is named: where Linux shows them.
inline constexpr const char* KernelSettingsItem = "/proc/sys/net";

// Adds the failure unless the same one is there already (a file that refused several entries is named once).
void addFailure(StepFailures& failures, const StepFailure& failure);

// One message for all of them: the heading, then a line for each, "item: reason", with the colon spaced as the
// language spaces it.
QString failureReport(const QString& heading, const StepFailures& failures, const lang::Spacing& spacing);

// The name a user knows a file in the Windows directory by: "KRVLOG.007" for "\KRVLOG.007".
QString itemName(const QString& fileLiteral);

} // namespace zl::optimizer
