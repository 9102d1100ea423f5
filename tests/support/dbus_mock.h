#pragma once

#include "support/process_group.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zl::test {

// One of python-dbusmock's templates, serving its service on the system or the session bus that this process
// uses (point DBUS_SYSTEM_BUS_ADDRESS or DBUS_SESSION_BUS_ADDRESS at a PrivateSystemBus first). It records
// every call of the service's methods.
class DbusMock {
public:
    enum class Bus { System, Session };

    DbusMock(Bus bus, QString service, QString path, QString templateName);
    DbusMock(const DbusMock&) = delete;
    DbusMock& operator=(const DbusMock&) = delete;
    ~DbusMock();

    // False (with the reason in error()) when the mock did not come up on the bus.
    bool start();
    QString error() const { return m_error; }

    // Replaces a method of the interface with Python code.
    bool setMethod(const QString& interface, const QString& name, const QString& inSignature,
                   const QString& outSignature, const QString& code);
    // Sends a signal from the service's object.
    bool emitSignal(const QString& interface, const QString& name, const QString& signature,
                    const QVariantList& arguments);
    // Forgets the calls recorded so far.
    bool clearCalls();
    // The calls recorded since the last clearCalls(), oldest first, each as "Method(argument, ...)".
    QStringList calls() const;

private:
    QDBusConnection bus() const;
    bool registered() const;
    bool waitFor(bool wanted) const;
    QDBusMessage callMock(const QString& method, const QVariantList& arguments) const;

    Bus m_bus;
    QString m_service;
    QString m_path;
    QString m_template;
    GroupProcess m_process;
    QString m_error;
};

} // namespace zl::test
