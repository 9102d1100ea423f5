/*
 * Starts the built program as a child in its own process group, with a private registry file, a
 * private data folder and the given runtime folder. It also reads the program's resident memory
 * from the kernel's status file. The destructor kills the whole group.
 */
#include "support/blocker_program.h"

#include "stores/default_registry.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zl::test {

BlockerProgram::BlockerProgram(const QString& program, std::int32_t storedSwitch, const QString& runtimeFolder,
                               const QString& logFile)
{
    const stores::RegistryAccess registry(m_registry.store());
    // The default keys are created before the switch is written, so the value is stored under a
    // key that already exists.
    stores::createDefaultKeys(m_registry.store());
    EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", storedSwitch), platform::RegistryStatus::Ok);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZEPHLANE_REGISTRY", m_registry.path());
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
    environment.insert("XDG_DATA_HOME", m_data.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    m_process.setProcessEnvironment(environment);
    // Without a log file, both output channels go to the test's own. With one, only standard
    // output is forwarded and standard error goes to the file.
    m_process.setProcessChannelMode(logFile.isEmpty() ? QProcess::ForwardedChannels : QProcess::ForwardedOutputChannel);
    if (!logFile.isEmpty())
        m_process.setStandardErrorFile(logFile);
    m_process.start(program, {"/HIDE"});
    m_process.waitForStarted();
}

qint64 BlockerProgram::residentKiB() const
{
    QFile status("/proc/" + QByteArray::number(processId()) + "/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

BlockerProgram::~BlockerProgram()
{
    // SIGKILL to the whole group also ends anything the program started, and this runs before the
    // temporary registry and data folder members are destroyed.
    m_process.endGroup(SIGKILL);
}

} // namespace zl::test
