#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace zl::platform {

// Tells when the machine is about to sleep, through logind on the system bus (the one DBUS_SYSTEM_BUS_ADDRESS
// names, else the standard one). It holds a delay lock, so that the machine waits for whoever handles
// aboutToSleep to finish (logind waits a few seconds at most); without logind nothing is told.
class SleepWatch final : public QObject {
    Q_OBJECT
public:
    explicit SleepWatch(QObject* parent = nullptr);

    bool isWatching() const { return m_watching; }

signals:
    // Emitted before the machine sleeps; the delay lock goes once the handlers have run.
    void aboutToSleep();

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    void takeDelayLock();

    QDBusUnixFileDescriptor m_delayLock;
    bool m_watching = false;
};

} // namespace zl::platform
