#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zl::platform {

// Facts about the running system that the program shows or builds paths from.
namespace system_facts {

// Total physical memory in bytes, or nothing when the system does not tell.
std::optional<std::uint64_t> totalPhysicalMemory();

// The running system's name for people, from os-release (PRETTY_NAME), or empty.
QString systemName();

// The folder that holds the running program file.
QString programFolder();

// The user's data folder for this program ($XDG_DATA_HOME/zephlane), created when missing.
QString dataFolder();

// The registry file: ZEPHLANE_REGISTRY when set, else registry.db in the data folder.
QString registryFile();

// The value of "WinDir" as it stands when set (even empty); otherwise a folder in the data folder,
// created when missing.
QString windowsDirectory();

} // namespace system_facts
} // namespace zl::platform
