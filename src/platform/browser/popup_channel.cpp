/*
 * Creates and connects the Unix socket that links the native host to the running program, at a
 * path built from the session's runtime folder. The listener is bound under a name carrying the
 * process id, limited to the owner, set listening, and only then renamed onto the real path. Every
 * failure returns -1 with errno kept from the call that failed. Once connected, the peer's user
 * can be checked by its credentials.
 */
#include "platform/browser/popup_channel.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zl::platform {

namespace {

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    // The encoded name and its terminating zero must both fit. With a 108-byte sun_path, a
    // 108-byte name is refused and a 107-byte name fits. An empty name is refused with the same
    // errno.
    if (encoded.isEmpty() || encoded.size() >= qsizetype(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    address.sun_family = AF_UNIX;
    // The data of a QByteArray ends in a zero, so copying size() + 1 bytes includes the
    // terminator.
    std::memcpy(address.sun_path, encoded.constData(), encoded.size() + 1);
    return true;
}

int failWith(int socket)
{
    // close() may overwrite errno, so the error of the failed call is saved and put back.
    const int error = errno;
    ::close(socket);
    errno = error;
    return -1;
}

} // namespace

QString popupChannelFolder()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

QString popupChannelPath()
{
    const QString folder = popupChannelFolder();
    // An empty folder yields an empty path, which fillAddress then refuses.
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1StringView(PopupChannelName);
}

int listenOnPopupChannel(const QString& path)
{
    // Made under a name of its own, listening and open to the owner alone before it takes its real name:
    // a host that sees the name appear finds it ready, and no other account ever could connect.
    const QString making = path + QStringLiteral(".%1").arg(::getpid());
    sockaddr_un address{};
    if (!fillAddress(making, address))
        return -1;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return -1;
    ::unlink(address.sun_path);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failWith(listener);
    // rename replaces a stale socket at the real path in one step. On any failure the temporary
    // name is unlinked, so nothing is left behind.
    if (::chmod(address.sun_path, 0600) != 0 || ::listen(listener, 8) != 0 ||
        ::rename(address.sun_path, QFile::encodeName(path).constData()) != 0) {
        ::unlink(address.sun_path);
        return failWith(listener);
    }
    return listener;
}

int connectToPopupChannel(const QString& path)
{
    sockaddr_un address{};
    if (!fillAddress(path, address))
        return -1;
    const int channel = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (channel < 0)
        return -1;
    if (::connect(channel, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return failWith(channel);
    return channel;
}

bool peerIsSameUser(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A failed getsockopt counts as a different user.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
}

} // namespace zl::platform
