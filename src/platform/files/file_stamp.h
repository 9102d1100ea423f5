// FileStamp: what a file's status tells of its content without reading it.

#pragma once

#include <QString>
#include <cstdint>

namespace zl::platform {

// Which file stands at a path, its size and when it was last written and last changed, to the nanosecond the
// file system keeps. Saving a file changes its stamp: an editor that writes a new file and renames it over the
// old one gives another file, one that writes in place new times.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;

    // File times move in steps of the file system's clock, up to a whole second or two on some file systems:
    // a file last written less than that long ago may be written again, at the same size, without its stamp
    // changing, so its stamp does not yet vouch for its content.
    bool isSettled() const;
};

// The stamp of the file at a native path; one that does not exist when nothing can be found there.
FileStamp fileStamp(const QString& path);

} // namespace zl::platform
