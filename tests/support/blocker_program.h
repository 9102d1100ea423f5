#pragma once

#include "support/process_group.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>

namespace zl::test {

// The built program, started hidden and offscreen with a registry file of its own that holds the blocker's
// switch, its browser port, a data folder of its own and no session bus. Ended with the object, with all it started.
class BlockerProgram {
public:
    // With a log file, what the program writes on its error output goes there.
    BlockerProgram(const QString& program, std::int32_t storedSwitch, quint16 browserPort,
                   const QString& logFile = {});
    ~BlockerProgram();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Whether the program holds an open TCP connection to the port on this machine.
    bool isConnectedTo(quint16 port) const;
    qint64 processId() const { return m_process.processId(); }
    // Waits until the program holds a connection to the port that lasts: the browser's address is asked for
    // over a short connection first, and only one still there a little later is the one that watches.
    bool waitForLastingConnection(quint16 port, int timeoutMs) const;
    // The program's resident memory in KiB, as the kernel counts it; 0 when it cannot be read.
    qint64 residentKiB() const;

private:
    TempRegistry m_registry;
    QTemporaryDir m_data;
    GroupProcess m_process;
};

} // namespace zl::test
