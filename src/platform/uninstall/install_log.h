#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zl::platform::uninstall {

// The installation's log: the full path of every file that the installation put on the computer, one a line.
struct InstallLog {
    std::vector<std::filesystem::path> files;
    // Why the log cannot be used; empty when it can.
    std::string error;
};

// Takes a log's text. A log with any entry that is not a plain absolute path (relative, with "." or ".."
// parts, a doubled or a trailing slash) is refused whole, so nothing is removed by a log that says something
// else than it seems to. Lines end with LF or CR LF; empty lines are passed over.
InstallLog parseInstallLog(std::string_view text);
InstallLog readInstallLog(const std::filesystem::path& log);

} // namespace zl::platform::uninstall
