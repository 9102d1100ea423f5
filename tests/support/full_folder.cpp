/*
 * Mounts a size-limited tmpfs over a folder inside the process's own mount namespace, so only this
 * process sees the mount, and detaches it on destruction. fill() grows one hidden file until the
 * file system reports no space, and makeRoom() deletes that file.
 */
#include "support/full_folder.h"

#include "support/own_mount_namespace.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zl::test {

namespace {
constexpr const char* FillFile = "/.fill";
}

FullFolder::FullFolder(const QString& path, int kilobytes) : m_path(path)
{
    if (!ownMountNamespace(m_why))
        return;
    const QByteArray native = QFile::encodeName(path);
    // With the default of 512, the options read "size=512k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", native.constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a small file system on %1: %2").arg(path, std::strerror(errno));
        return;
    }
    m_mounted = true;
}

FullFolder::~FullFolder()
{
    // MNT_DETACH unmounts even while files in the folder are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

bool FullFolder::fill()
{
    const int fd =
        ::open(QFile::encodeName(m_path + FillFile).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    // Whole pages first, then single bytes for what is left of the last one.
    while (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    // fill() succeeds only when the last failure was for lack of space, not for some other error.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void FullFolder::makeRoom()
{
    ::unlink(QFile::encodeName(m_path + FillFile).constData());
}

} // namespace zl::test
