#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zl::platform::uninstall {

struct UninstallReport {
    std::size_t removedFiles = 0;
    std::size_t removedFolders = 0;
    // One message for each file or folder that could not be removed.
    std::vector<std::string> failures;
};

// Removes the listed files: a link itself, never what it points to, and never a folder. A file that is
// already gone is no failure. Then removes the folders that became empty, but only the log's own folder and
// folders below it: folders elsewhere may have been there before the installation. The log goes last, if it
// is listed, and only when every other file is gone, so that a failed run can be repeated.
UninstallReport removeInstalledFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& log);

} // namespace zl::platform::uninstall
