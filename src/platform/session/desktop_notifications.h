#pragma once

#include <QString>

namespace zl::platform {

// Messages that the desktop shows on its own, outside any window of the program.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;

    // False when no notification service took the message.
    virtual bool notify(const QString& summary, const QString& body) = 0;
};

// The desktop's notification service (org.freedesktop.Notifications) on the session bus.
class DbusDesktopNotifications final : public DesktopNotifications {
public:
    bool notify(const QString& summary, const QString& body) override;
};

} // namespace zl::platform
