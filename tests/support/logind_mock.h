#pragma once

#include "support/dbus_mock.h"

#include <QString>
#include <QStringList>

namespace zl::test {

// python-dbusmock's logind template on the system bus that DBUS_SYSTEM_BUS_ADDRESS names (start a
// PrivateSystemBus first). It records every call of the manager's methods.
class LogindMock {
public:
    LogindMock();
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;

    // False (with the reason in error()) when the mock did not come up on the bus.
    bool start() { return m_mock.start(); }
    QString error() const { return m_mock.error(); }

    // How the next calls are answered: CanReboot with this answer, or with an access-denied error carrying
    // the message; Reboot succeeds, or fails with an access-denied error carrying the message.
    bool answerCanReboot(const QString& answer);
    bool failCanReboot(const QString& message);
    bool acceptReboot();
    bool failReboot(const QString& message);
    // Forgets the calls recorded so far.
    bool clearCalls() { return m_mock.clearCalls(); }

    // The calls recorded since the last clearCalls(), oldest first, each as "Method(argument, ...)".
    QStringList calls() const { return m_mock.calls(); }
    // Tells the system that it is about to sleep (true) or has woken (false).
    bool prepareForSleep(bool sleeping);

private:
    bool setMethod(const QString& name, const QString& inSignature, const QString& outSignature, const QString& code);

    DbusMock m_mock;
};

} // namespace zl::test
