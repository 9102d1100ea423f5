#pragma once

#include <QString>

namespace zl::platform {

// A lock that the first running copy of the program holds for the user as long as it runs, so that a later copy
// knows it was not the first. It is the kernel's lock on a file in the user's runtime folder: it ends with the
// process that holds it, however that process ends, so a copy that crashed never counts as running.
class CopyLock {
public:
    // Takes the lock in the given folder when no running copy holds it.
    explicit CopyLock(const QString& folder = runtimeFolder());
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    // Whether another running copy held the lock when this one was made. A lock that cannot be taken for another
    // reason (no runtime folder) does not count: this copy then runs as the first.
    bool anotherCopyHeldIt() const { return m_anotherCopy; }

    // The user's runtime folder ($XDG_RUNTIME_DIR, or the per-user folder Qt makes when it is not set).
    static QString runtimeFolder();

private:
    int m_descriptor = -1;
    bool m_anotherCopy = false;
};

} // namespace zl::platform
