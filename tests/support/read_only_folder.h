#pragma once

#include <QString>

namespace zl::test {

// Makes a folder read-only for this process, root included: the folder is mounted read-only over
// itself in a mount namespace of the process's own, so the machine's own mounts are never touched.
// The folder is writable again once the object goes. Call it from the main thread; needs root.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False, with the reason in why(), when the folder could not be made read-only.
    bool isReadOnly() const { return m_mounted; }
    const QString& why() const { return m_why; }

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace zl::test
