/*
 * Bind-mounts the folder onto itself and then remounts that bind read-only, inside the process's
 * own mount namespace; the destructor detaches it again.
 */
#include "support/read_only_folder.h"

#include "support/own_mount_namespace.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace zl::test {

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path)
{
    if (!ownMountNamespace(m_why))
        return;
    const QByteArray native = QFile::encodeName(path);
    // A bind mount cannot be made read-only in the same call, so a second remount call applies
    // MS_RDONLY.
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = QStringLiteral("cannot bind %1: %2").arg(path, std::strerror(errno));
        return;
    }
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // When the remount fails, the writable bind is detached so nothing is left stacked over
        // the folder.
        m_why = QStringLiteral("cannot make %1 read-only: %2").arg(path, std::strerror(errno));
        ::umount2(native.constData(), MNT_DETACH);
        return;
    }
    m_mounted = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // MNT_DETACH unmounts lazily, so files still open in the folder do not make it fail.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

} // namespace zl::test
