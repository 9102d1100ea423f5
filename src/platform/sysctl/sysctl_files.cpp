/*
 * Reads and writes kernel settings under /proc/sys/net by their dotted sysctl name. It also
 * manages the helper's files: the settings kept across restarts and the saved original values.
 * Each writer reports a failure through why, as the path followed by the system's error text.
 */
#include "platform/sysctl/sysctl_files.h"

#include "platform/files/durable_write.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zl::platform {

namespace {

// /proc/sys path of a setting; nothing for a name that could leave /proc/sys/net.
std::optional<std::string> procPath(std::string_view name)
{
    // Only names starting with "net." pass, and none may have an empty component, so "net..x" and
    // "net.x." are refused while "net.ipv4.tcp_rmem" maps to /proc/sys/net/ipv4/tcp_rmem.
    if (!name.starts_with("net.") || name.find("..") != std::string_view::npos || name.ends_with('.'))
        return std::nullopt;
    std::string path = "/proc/sys/";
    // Any character other than a lowercase letter, digit, underscore or dot, such as '/' or '-',
    // is refused, so the path cannot leave /proc/sys/net.
    for (const char c : name) {
        if (c == '.')
            path += '/';
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            path += c;
        else
            return std::nullopt;
    }
    return path;
}

std::string errorText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

std::optional<std::string> readKernelSetting(std::string_view name)
{
    const auto path = procPath(name);
    if (!path)
        return std::nullopt;
    std::ifstream file(*path);
    std::string line;
    if (!file || !std::getline(file, line))
        return std::nullopt;
    std::istringstream words(line);
    std::string word;
    std::string value;
    // Words are joined with single blanks, so a tab-separated "4096\t87380\t6291456" becomes "4096
    // 87380 6291456".
    while (words >> word)
        value += (value.empty() ? "" : " ") + word;
    return value;
}

bool kernelSettingWritable(std::string_view name)
{
    const auto path = procPath(name);
    return path && ::access(path->c_str(), W_OK) == 0;
}

bool writeKernelSetting(std::string_view name, std::string_view value, std::string& why)
{
    const auto path = procPath(name);
    if (!path) {
        why = std::string(name) + ": no kernel setting";
        return false;
    }
    const int fd = ::open(path->c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why = errorText(*path);
        return false;
    }
    const std::string line = std::string(value) + "\n";
    bool written = writeAllBytes(fd, line);
    if (!written)
        why = errorText(*path);
    // A close error counts only when the write succeeded, so the earlier error message in why is
    // kept.
    if (::close(fd) != 0 && written) {
        why = errorText(*path);
        written = false;
    }
    return written;
}

bool writeLastingSettings(const std::string& content, std::string& why)
{
    return writeFileDurably(LastingSettingsFile, content, why, 0644);
}

bool removeLastingSettings(std::string& why)
{
    // A file that is already gone counts as removed.
    if (::unlink(LastingSettingsFile) == 0 || errno == ENOENT)
        return true;
    why = errorText(LastingSettingsFile);
    return false;
}

bool lastingSettingsExist()
{
    struct stat file {};
    // lstat checks the entry itself, so a dangling symlink there still counts as existing.
    return ::lstat(LastingSettingsFile, &file) == 0;
}

std::optional<std::string> readKernelOriginals()
{
    std::ifstream file(KernelOriginalsFile, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Only bad marks a read error; reaching the end of the file does not count as a failure.
    if (file.bad())
        return std::nullopt;
    return content;
}

bool kernelOriginalsExist()
{
    struct stat file {};
    return ::lstat(KernelOriginalsFile, &file) == 0;
}

bool writeKernelOriginals(const std::string& content, std::string& why)
{
    // Made with its mode whatever the umask; one that exists is left as it is.
    if (::mkdir(HelperStateFolder, 0755) == 0 ? ::chmod(HelperStateFolder, 0755) != 0 : errno != EEXIST) {
        why = errorText(HelperStateFolder);
        return false;
    }
    return writeFileDurably(KernelOriginalsFile, content, why, 0644);
}

} // namespace zl::platform
