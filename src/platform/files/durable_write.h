#pragma once

#include <string>
#include <string_view>

// Plain C++ without Qt: the privileged helper writes its files through this too.
namespace zl::platform {

// Writes all the bytes to the open file, through interruptions; false with errno set when it cannot.
bool writeAllBytes(int fd, std::string_view bytes);

// Replaces the file at path with the bytes, whole or not at all: they go into a new file beside it, which is
// written, flushed to the disk and closed, each step checked, and only then renamed over the path, and the
// folder synced so that the rename lasts. A failure at any step (a full disk, a folder that cannot be
// written) leaves the file that was there as it was and no new file behind; why then names the file and
// what the system answered. A file that exists keeps its permissions; a new one gets 0666 less the umask,
// or the given mode.
bool writeFileDurably(const std::string& path, std::string_view bytes, std::string& why, int newFileMode = -1);

} // namespace zl::platform
