#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zl::platform::uninstall {

struct UninstallReport {
    std::size_t removedFiles = 0;
    std::size_t removedFolders = 0;
    // Listed files that were not there: not removed, and no failure either (a run may be repeated).
    std::size_t missingFiles = 0;
    // One message for each file or folder that could not be removed, or was left alone.
    std::vector<std::string> failures;
};

// The folder a log's entries must lie under: the installation's prefix when the log lies in the program folder
// of an installation (<prefix>/lib/zephlane), else the log's own folder.
std::filesystem::path installationFolder(const std::filesystem::path& log);

// Removes the listed files: a link itself, never what it points to, and never a folder. Each path is walked one
// folder at a time from the installation's folder without following links, so a folder on the way that is a
// link stops that entry. A log with an entry outside the installation's folder is refused whole: nothing is
// removed. Then removes the folders that became empty, but only the log's own folder and folders below it:
// folders elsewhere may have been there before the installation. The log goes last, if it is listed, and only
// when every other file is gone, so that a failed run can be repeated.
UninstallReport removeInstalledFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& log);

} // namespace zl::platform::uninstall
