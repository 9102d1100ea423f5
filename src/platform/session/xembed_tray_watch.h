#pragma once

#include "platform/session/tray_host_watch.h"

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace zl::platform {

// The XEmbed tray of the X display's screen: present while a client owns the selection _NET_SYSTEM_TRAY_S<n>.
// The X server reports every change of its owner (XFixes), on a connection of the watch's own.
class XembedTrayWatch final : public TrayHostWatch {
    Q_OBJECT
public:
    // The display named by DISPLAY; without one the watch reports no tray.
    explicit XembedTrayWatch(QObject* parent = nullptr);
    ~XembedTrayWatch() override;

private:
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_firstEvent = 0;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zl::platform
