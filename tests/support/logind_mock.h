#pragma once

#include "support/process_group.h"

#include <QString>
#include <QStringList>

namespace zl::test {

// python-dbusmock's logind template on the system bus that DBUS_SYSTEM_BUS_ADDRESS names (start a
// PrivateSystemBus first). It records every call of the manager's methods.
class LogindMock {
public:
    LogindMock() = default;
    LogindMock(const LogindMock&) = delete;
    LogindMock& operator=(const LogindMock&) = delete;
    ~LogindMock();

    // False (with the reason in error()) when the mock did not come up on the bus.
    bool start();
    QString error() const { return m_error; }

    // How the next calls are answered: CanReboot with this answer, or with an access-denied error carrying
    // the message; Reboot succeeds, or fails with an access-denied error carrying the message.
    bool answerCanReboot(const QString& answer);
    bool failCanReboot(const QString& message);
    bool acceptReboot();
    bool failReboot(const QString& message);
    // Forgets the calls recorded so far.
    bool clearCalls();

    // The calls recorded since the last clearCalls(), oldest first, each as "Method(argument, ...)".
    QStringList calls() const;

private:
    bool setMethod(const QString& name, const QString& inSignature, const QString& outSignature, const QString& code);

    GroupProcess m_process;
    QString m_error;
};

} // namespace zl::test
