#pragma once

#include "support/process_group.h"

namespace zl::test {

// A tray host that the test starts and stops itself, on the desktop of tests/support/on_virtual_desktop.sh:
// trayer, which hosts XEmbed icons on the display, or a StatusNotifierWatcher that reports a host on the session
// bus (tests/support/status_notifier_watcher.py).
class TrayHost {
public:
    enum class Protocol { Xembed, StatusNotifier };

    explicit TrayHost(Protocol protocol) : m_protocol(protocol) {}

    Protocol protocol() const { return m_protocol; }

    // Starts the host; true once it holds the tray's selection or the watcher's name.
    bool start();
    // Ends the host; true once its selection or name has gone.
    bool stop();

private:
    bool held() const;

    const Protocol m_protocol;
    GroupProcess m_process;
};

} // namespace zl::test
