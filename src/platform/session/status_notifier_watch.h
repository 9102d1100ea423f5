#pragma once

#include "platform/session/tray_host_watch.h"

#include <QDBusConnection>

class QDBusMessage;
class QDBusServiceWatcher;

namespace zl::platform {

// The StatusNotifierItem tray: present while the watcher owns its name on the bus and reports a registered
// host. Follows the watcher's name and its signals about hosts coming and going.
class StatusNotifierWatch final : public TrayHostWatch {
    Q_OBJECT
public:
    // Asks the watcher once now, so that the answer is known at once.
    explicit StatusNotifierWatch(const QDBusConnection& bus, QObject* parent = nullptr);

private slots:
    void askWatcher();

private:
    void ownerChanged(const QString& newOwner);
    void askedWatcher(const QDBusMessage& reply, quint64 question);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_owner = nullptr;
    // Answers to questions asked of a watcher that has since gone are stale.
    quint64 m_question = 0;
};

} // namespace zl::platform
