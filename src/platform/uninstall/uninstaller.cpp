/*
 * Removes an installation's listed files without following links on the way, then removes folders
 * left empty. removeInstalledFiles first checks that every entry lies below installationFolder,
 * then hands each to removeFile, which reaches the parent through openParent one name at a time
 * with O_NOFOLLOW and removes the last name relative to that folder's descriptor. The parents of
 * removed or missing files become candidates, and removeEmptyFolders climbs from them toward the
 * log's folder, deepest first. The log itself goes last, and only when nothing failed.
 */
#include "platform/uninstall/uninstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zl::platform::uninstall {

namespace fs = std::filesystem;

namespace {

bool isWithin(const fs::path& folder, const fs::path& path)
{
    // True when folder's components are a prefix of path's, compared whole: /a/b is within /a, /ab
    // is not, and a path is within itself.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

bool isBelow(const fs::path& folder, const fs::path& path)
{
    // Strictly below: a path is within itself but not below itself.
    return isWithin(folder, path) &&
           std::distance(path.begin(), path.end()) > std::distance(folder.begin(), folder.end());
}

std::string failure(const fs::path& path, const std::string& reason)
{
    return path.string() + ": " + reason;
}

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

// Owns one file descriptor and closes it when destroyed; a negative value holds none.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Swapping hands the old descriptor to the moved-from object, which closes it when it
        // goes.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The folder that holds an entry, reached from the installation's folder one name at a time without following a
// link, and the entry's own name in it.
struct Parent {
    std::optional<Descriptor> folder;
    std::string name;
    int error = 0;       // why the walk stopped
    bool linked = false; // a folder on the way is a link, or not a folder
};

Parent openParent(const fs::path& root, const fs::path& path)
{
    Parent parent;
    // For root /opt and file /opt/a/b/f the names are a, b and f: the loop opens a and then b, and
    // f is left as the entry's name.
    const fs::path relative = path.lexically_relative(root);
    // O_PATH opens the folder only to reach names in it, not to read it.
    Descriptor folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        parent.error = errno;
        return parent;
    }
    const std::vector<fs::path> names(relative.begin(), relative.end());
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        Descriptor next(::openat(folder.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) {
            parent.error = errno;
            // With O_NOFOLLOW a link on the way gives ELOOP, and ENOTDIR means a name on the way
            // is no folder; both stop the entry instead of reaching through it.
            parent.linked = errno == ELOOP || errno == ENOTDIR;
            return parent;
        }
        folder = std::move(next);
    }
    parent.name = names.back().string();
    parent.folder = std::move(folder);
    return parent;
}

enum class Removal { Removed, Missing, Failed };

Removal removeFile(const fs::path& root, const fs::path& file, UninstallReport& report)
{
    const Parent parent = openParent(root, file);
    if (!parent.folder) {
        // A folder missing on the way means the file is gone too, which counts as missing, not
        // failed.
        if (parent.error == ENOENT) {
            return Removal::Missing;
        }
        report.failures.push_back(failure(file, parent.linked
                                                    ? "a folder on its path is a link or no folder; left alone"
                                                    : systemReason(parent.error)));
        return Removal::Failed;
    }
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW describes a link itself, so a link to a folder is not taken for a folder
    // and is removed as a link.
    if (::fstatat(parent.folder->get(), parent.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return Removal::Missing;
        }
        report.failures.push_back(failure(file, systemReason(errno)));
        return Removal::Failed;
    }
    if (S_ISDIR(status.st_mode)) {
        report.failures.push_back(failure(file, "is a folder, not a file"));
        return Removal::Failed;
    }
    // A link is removed as a link: unlinkat never follows the last name.
    if (::unlinkat(parent.folder->get(), parent.name.c_str(), 0) != 0) {
        if (errno == ENOENT) {
            return Removal::Missing;
        }
        report.failures.push_back(failure(file, systemReason(errno)));
        return Removal::Failed;
    }
    ++report.removedFiles;
    return Removal::Removed;
}

std::ptrdiff_t depth(const fs::path& path)
{
    // Counts components, root included: "/a/b" has three, "/", "a" and "b".
    return std::distance(path.begin(), path.end());
}

// Deepest first, so that a folder whose sub-folders go becomes empty in turn.
struct DeeperFirst {
    bool operator()(const fs::path& a, const fs::path& b) const
    {
        // Ties are broken by path order, so two different folders of equal depth never compare
        // equal and both stay in the set.
        return depth(a) != depth(b) ? depth(a) > depth(b) : a < b;
    }
};

void removeEmptyFolders(const std::set<fs::path>& candidates, const fs::path& root, const fs::path& logFolder,
                        UninstallReport& report)
{
    std::set<fs::path, DeeperFirst> folders;
    for (fs::path folder : candidates) {
        // Climbs from each candidate through its parents while it is still within the log's folder
        // and strictly below root, so root and folders outside the log's folder are never
        // collected; the set drops repeats.
        for (; isWithin(logFolder, folder) && isBelow(root, folder); folder = folder.parent_path()) {
            folders.insert(folder);
        }
    }
    for (const fs::path& folder : folders) {
        const Parent parent = openParent(root, folder);
        // A folder that cannot be reached is passed over without a failure.
        if (!parent.folder) {
            continue;
        }
        // Only an empty folder can go (ENOTEMPTY otherwise), and a link in its place is no folder (ENOTDIR).
        if (::unlinkat(parent.folder->get(), parent.name.c_str(), AT_REMOVEDIR) == 0) {
            ++report.removedFolders;
        } else if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT && errno != ENOTDIR) {
            report.failures.push_back(failure(folder, systemReason(errno)));
        }
    }
}

} // namespace

fs::path installationFolder(const fs::path& log)
{
    std::error_code error;
    // The log's folder, made absolute and normalized so its names can be compared one by one.
    const fs::path folder = fs::absolute(log, error).lexically_normal().parent_path();
    const fs::path programFolder = ZEPHLANE_INSTALL_DIR;
    fs::path prefix = folder;
    // Walks ZEPHLANE_INSTALL_DIR's names from the end and peels matching names off the log's
    // folder: with a program folder of lib/zephlane, a log in /opt/z/lib/zephlane gives /opt/z,
    // while one in /home/u/zephlane gives /home/u/zephlane itself.
    for (auto part = std::make_reverse_iterator(programFolder.end());
         part != std::make_reverse_iterator(programFolder.begin()); ++part) {
        if (prefix.filename() != *part) {
            return folder;
        }
        prefix = prefix.parent_path();
    }
    return prefix;
}

UninstallReport removeInstalledFiles(const std::vector<fs::path>& files, const fs::path& log)
{
    UninstallReport report;
    std::error_code error;
    const fs::path logPath = fs::absolute(log, error).lexically_normal();
    const fs::path root = installationFolder(logPath);
    for (const fs::path& file : files) {
        // Every entry is checked before anything is removed, and each one outside root is
        // reported, not only the first.
        if (!isBelow(root, file)) {
            report.failures.push_back(failure(file, "lies outside the installation's folder " + root.string()));
        }
    }
    if (!report.failures.empty()) {
        return report;
    }
    std::set<fs::path> folders;
    bool logListed = false;
    for (const fs::path& file : files) {
        // The log is held back here so the other files go first.
        if (file == logPath) {
            logListed = true;
            continue;
        }
        switch (removeFile(root, file, report)) {
        case Removal::Missing:
            ++report.missingFiles;
            // A missing file's folder is still a candidate, so a repeated run can finish removing
            // empty folders.
            [[fallthrough]];
        case Removal::Removed:
            folders.insert(file.parent_path());
            break;
        case Removal::Failed:
            break;
        }
    }
    // The log goes only when every other removal succeeded, so a failed run leaves it for the next
    // run; its folder becomes a candidate only if it was really removed.
    if (logListed && report.failures.empty() && removeFile(root, logPath, report) == Removal::Removed) {
        folders.insert(logPath.parent_path());
    }
    // Folders are pruned even after failures, since removeEmptyFolders removes only folders that
    // are already empty.
    removeEmptyFolders(folders, root, logPath.parent_path(), report);
    return report;
}

} // namespace zl::platform::uninstall
