#pragma once

#include "support/process_group.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>

namespace zl::test {

// The built program, started hidden and offscreen with a registry file of its own that holds the blocker's
// switch, a data folder of its own, the given runtime folder (where it opens the browsers' channel) and no session
// bus. Ended with the object, with all it started.
class BlockerProgram {
public:
    // With a log file, what the program writes on its error output goes there.
    BlockerProgram(const QString& program, std::int32_t storedSwitch, const QString& runtimeFolder,
                   const QString& logFile = {});
    ~BlockerProgram();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    // The program's resident memory in KiB, as the kernel counts it; 0 when it cannot be read.
    qint64 residentKiB() const;

private:
    TempRegistry m_registry;
    QTemporaryDir m_data;
    GroupProcess m_process;
};

} // namespace zl::test
