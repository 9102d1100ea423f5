#pragma once

#include "platform/registry/registry_store.h"

#include <QString>

namespace zl::stores {
class RegistryAccess;
}

namespace zl::optimizer {

// The program's start with the system: the value "LaneBoost" in the registry's Run key, and the desktop
// session's autostart entry that really starts the program, hidden, at the next login.

inline constexpr const char* RunKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* RunSubKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* StartupValue = "LaneBoost";
inline constexpr const char* AutostartEntryFile = "zephlane.desktop";

// The Run value: the program file's fixed name in the program folder, quoted, then " /HIDE".
QString startupCommand(const QString& programFolder);

// Writes the Run value; the store's status.
[[nodiscard]] platform::RegistryStatus writeStartupValue(const stores::RegistryAccess& registry,
                                                         const QString& programFolder);
// Writes the autostart entry, which starts programFile with "/HIDE"; false when it could not be written.
bool writeStartupEntry(const QString& programFile);

// Removes the Run value; the store's status (a value that is not there is no failure).
[[nodiscard]] platform::RegistryStatus removeStartupValue(const stores::RegistryAccess& registry);
// Removes the autostart entry; false when it is still there.
bool removeStartupEntry();

} // namespace zl::optimizer
