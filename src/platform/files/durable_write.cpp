/*
 * Writes a file by way of a uniquely named temporary beside it, which is given its mode, filled,
 * synced and closed before rename puts it in place of the target, and then syncs the containing
 * folder. The first errno from any step is kept, so a later close or unlink cannot overwrite the
 * reason reported.
 */
#include "platform/files/durable_write.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zl::platform {

namespace {

std::string errorText(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// A path without a slash lies in the working folder, and "/x" lies in "/" because substr(0, 0)
// would give an empty name.
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t modeFor(const std::string& path, int newFileMode)
{
    struct stat existing {};
    // Only the permission bits of an existing file are kept, not its file-type bits.
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    if (newFileMode >= 0)
        return static_cast<mode_t>(newFileMode);
    // The umask can only be read by setting it, so it is set to 0 and restored at once; with umask
    // 022 a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool writeAllBytes(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without an error is a full disk all the same.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        // A short write drops what was taken and loops for the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeFileDurably(const std::string& path, std::string_view bytes, std::string& why, int newFileMode)
{
    std::string temporary = path + ".XXXXXX";
    // mkostemp fills in the six X's in place, so temporary then holds the real name used by rename
    // and unlink.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        why = errorText(path, errno);
        return false;
    }
    int error = 0;
    // The checks short-circuit, so a failed fchmod skips the write, and errno is read before close
    // can change it.
    if (::fchmod(fd, modeFor(path, newFileMode)) != 0 || !writeAllBytes(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    // close always runs, but its error counts only when no earlier step failed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        why = errorText(path, error);
        return false;
    }
    // The rename has already taken effect, so a folder that cannot be opened or synced still gives
    // true.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace zl::platform
