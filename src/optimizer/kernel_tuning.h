#pragma once

#include "platform/sysctl/kernel_settings.h"

namespace zl::stores {
class RegistryAccess;
}

namespace zl::optimizer {

// The kernel's values before the first apply, in the Windows directory beside the backup set, as lines of
// a sysctl configuration file.
inline constexpr const char* KernelBackupFile = "\\KRVSYSCTL.000";

// The kernel settings the TCP/IP values in the registry map to, through the tuning table. A setting of
// several numbers keeps the kernel's own in the numbers no value maps to. A registry value the
// conversion does not take, or that converts out of its setting's range, is not applied; nor is a setting
// whose current value cannot be read.
QList<platform::KernelSetting> mappedKernelSettings(const stores::RegistryAccess& registry,
                                                    const platform::KernelSettings& kernel);

// The current values of every setting the tuning may change, as the backup file holds them.
QByteArray kernelBackup(const platform::KernelSettings& kernel);

// Whether a backup file is whole: every line but blanks and comments a setting the tuning may change, with a
// value inside its range, and the last line ended. An empty, cut or garbled copy is not.
bool kernelBackupIsWhole(const QByteArray& backup);

// The settings of a backup file that the tuning may change, with values inside their ranges.
QList<platform::KernelSetting> settingsOfBackup(const QByteArray& backup);

} // namespace zl::optimizer
