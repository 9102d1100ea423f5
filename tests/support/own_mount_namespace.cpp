/*
 * Enters a private mount namespace once per process and gives every later call the same outcome.
 */
#include "support/own_mount_namespace.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace zl::test {

bool ownMountNamespace(QString& why)
{
    // The static initializer runs once, so unshare is tried only once; making / recursively
    // private keeps later mounts from propagating back to the namespace this process came from.
    static const QString failure = [] {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace of our own: %1").arg(std::strerror(errno));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts stay shared: %1").arg(std::strerror(errno));
        return QString();
    }();
    why = failure;
    return failure.isEmpty();
}

} // namespace zl::test
