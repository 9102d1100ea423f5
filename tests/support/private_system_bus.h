#pragma once

#include "support/process_group.h"

#include <QString>
#include <QTemporaryDir>

namespace zl::test {

// A system bus of this test process's own: a dbus-daemon on a socket in a fresh folder, which everyone may
// use. start() points DBUS_SYSTEM_BUS_ADDRESS of this process at it, so it must run before anything in
// the process connects to the system bus; the machine's own bus is never reached.
class PrivateSystemBus {
public:
    PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;
    ~PrivateSystemBus();

    // False (with the reason in error()) when the bus could not be started.
    bool start();
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    GroupProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace zl::test
