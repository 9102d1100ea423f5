#include "platform/uninstall/uninstaller.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <system_error>

namespace zl::platform::uninstall {

namespace fs = std::filesystem;

namespace {

bool isWithin(const fs::path& folder, const fs::path& path)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

std::string failure(const fs::path& path, const std::string& reason)
{
    return path.string() + ": " + reason;
}

// True when the file is gone afterwards.
bool removeFile(const fs::path& file, UninstallReport& report)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    if (error) {
        report.failures.push_back(failure(file, error.message()));
        return false;
    }
    if (fs::is_directory(status)) {
        report.failures.push_back(failure(file, "is a folder, not a file"));
        return false;
    }
    if (!fs::remove(file, error)) {
        report.failures.push_back(failure(file, error.message()));
        return false;
    }
    ++report.removedFiles;
    return true;
}

std::ptrdiff_t depth(const fs::path& path)
{
    return std::distance(path.begin(), path.end());
}

// Deepest first, so that a folder whose sub-folders go becomes empty in turn.
struct DeeperFirst {
    bool operator()(const fs::path& a, const fs::path& b) const
    {
        return depth(a) != depth(b) ? depth(a) > depth(b) : a < b;
    }
};

void removeEmptyFolders(const std::set<fs::path>& candidates, const fs::path& logFolder, UninstallReport& report)
{
    std::set<fs::path, DeeperFirst> folders;
    for (fs::path folder : candidates) {
        for (; isWithin(logFolder, folder) && folder.has_relative_path(); folder = folder.parent_path()) {
            folders.insert(folder);
        }
    }
    for (const fs::path& folder : folders) {
        std::error_code error;
        const bool emptyFolder = fs::is_directory(fs::symlink_status(folder, error)) && fs::is_empty(folder, error);
        if (!emptyFolder || error) {
            continue;
        }
        if (fs::remove(folder, error)) {
            ++report.removedFolders;
        } else {
            report.failures.push_back(failure(folder, error.message()));
        }
    }
}

} // namespace

UninstallReport removeInstalledFiles(const std::vector<fs::path>& files, const fs::path& log)
{
    UninstallReport report;
    std::error_code error;
    const fs::path logPath = fs::absolute(log, error).lexically_normal();
    std::set<fs::path> folders;
    bool logListed = false;
    for (const fs::path& file : files) {
        if (file == logPath) {
            logListed = true;
        } else if (removeFile(file, report)) {
            folders.insert(file.parent_path());
        }
    }
    if (logListed && report.failures.empty() && removeFile(logPath, report)) {
        folders.insert(logPath.parent_path());
    }
    removeEmptyFolders(folders, logPath.parent_path(), report);
    return report;
}

} // namespace zl::platform::uninstall
