/*
 * Holds the shared present flag for tray watches and picks which watch suits a Qt platform name.
 */
#include "platform/session/tray_host_watch.h"

#include "platform/session/status_notifier_watch.h"
#include "platform/session/xembed_tray_watch.h"

#include <QDBusConnection>

namespace zl::platform {

void TrayHostWatch::setPresent(bool present)
{
    // Repeated values emit nothing, so presentChanged fires only on a real change.
    if (present == m_present)
        return;
    m_present = present;
    emit presentChanged(present);
}

std::unique_ptr<TrayHostWatch> watchTrayHost(const QString& platformName)
{
    const bool x11 = platformName == QLatin1String("xcb");
    if (!x11 && platformName != QLatin1String("wayland"))
        return nullptr;
    auto bus = std::make_unique<StatusNotifierWatch>(QDBusConnection::sessionBus());
    // On Wayland the bus watch is kept even without a host now, because there is no XEmbed
    // fallback there.
    if (bus->present() || !x11)
        return bus;
    return std::make_unique<XembedTrayWatch>();
}

} // namespace zl::platform
