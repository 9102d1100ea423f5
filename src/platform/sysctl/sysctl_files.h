#pragma once

#include <optional>
#include <string>
#include <string_view>

// Plain C++ without Qt: the privileged helper is built from this too.
namespace zl::platform {

// The file of ours that holds kernel settings across restarts; systemd-sysctl applies it at boot.
inline constexpr const char* LastingSettingsFile = "/etc/sysctl.d/90-zephlane.conf";

// The privileged helper's own folder, and in it the kernel's values from before our settings: machine-wide,
// as the settings are, in the lasting settings file's "name = value" lines.
inline constexpr const char* HelperStateFolder = "/var/lib/zephlane";
inline constexpr const char* KernelOriginalsFile = "/var/lib/zephlane/kernel-originals.conf";

// The kernel's current value of a setting named as sysctl names it ("net.ipv4.tcp_rmem"), its numbers
// separated by one blank; nothing when the name is no setting or cannot be read.
std::optional<std::string> readKernelSetting(std::string_view name);

// False when the kernel holds the setting read-only for this process (as it holds net.core.rmem_max in
// any network namespace but the first).
bool kernelSettingWritable(std::string_view name);

// Writes the value into the running kernel; on failure why says what the kernel answered.
bool writeKernelSetting(std::string_view name, std::string_view value, std::string& why);

// Replaces the lasting settings file at once and whole (mode 0644), or removes it (none left counts).
bool writeLastingSettings(const std::string& content, std::string& why);
bool removeLastingSettings(std::string& why);
bool lastingSettingsExist();

// The kernel's original values: the file's whole content, nothing when it does not exist or cannot be read;
// and their replacement at once and whole (mode 0644, in the state folder, made 0755 when missing).
std::optional<std::string> readKernelOriginals();
bool kernelOriginalsExist();
bool writeKernelOriginals(const std::string& content, std::string& why);

} // namespace zl::platform
