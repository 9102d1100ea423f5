#pragma once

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

// Writes the Run value and the autostart entry, which starts programFile with "/HIDE"; false when the entry
// could not be written.
bool registerStartup(const stores::RegistryAccess& registry, const QString& programFolder, const QString& programFile);

// Removes the Run value and the autostart entry; false when the entry is still there.
bool unregisterStartup(const stores::RegistryAccess& registry);

} // namespace zl::optimizer
