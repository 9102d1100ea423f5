#pragma once

#include <QString>

namespace zl::platform {

// The channel between the native host and the running program: a Unix socket in the user's runtime
// folder, which only the user can open, and whose peers are checked to be the user.
inline constexpr char PopupChannelName[] = "zephlane-popup";

// $XDG_RUNTIME_DIR/zephlane-popup, or nothing when the session has no runtime folder.
QString popupChannelFolder();
QString popupChannelPath();

// A listening socket, non-blocking, that only its owner may connect to (mode 0600); a stale socket of an
// earlier run is replaced. -1 with errno set on failure.
int listenOnPopupChannel(const QString& path);
// A connected socket, blocking; -1 with errno set when nothing listens.
int connectToPopupChannel(const QString& path);
// Whether the process at the other end runs as this process's own user.
bool peerIsSameUser(int socket);

} // namespace zl::platform
