#pragma once

#include <QString>

namespace zl::test {

// A small file system of its own (a tmpfs of a few pages) mounted over a folder, in a mount namespace of the
// process's own, so that writes into the folder can be made to fail for want of room. What the folder held
// is hidden while it is mounted. Needs root; call it from the main thread.
class FullFolder {
public:
    explicit FullFolder(const QString& path, int kilobytes = 512);
    ~FullFolder();
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    // False, with the reason in why(), when the file system could not be mounted.
    bool isMounted() const { return m_mounted; }
    const QString& why() const { return m_why; }

    // Takes up every byte left, so that the next write fails; makeRoom() gives them back.
    bool fill();
    void makeRoom();

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace zl::test
