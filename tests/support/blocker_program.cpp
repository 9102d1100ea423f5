#include "support/blocker_program.h"

#include "stores/default_registry.h"
#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "support/devtools_driver.h"

#include <QDeadlineTimer>

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

namespace zl::test {

BlockerProgram::BlockerProgram(const QString& program, std::int32_t storedSwitch, quint16 browserPort,
                               const QString& logFile)
{
    const stores::RegistryAccess registry(m_registry.store());
    stores::createDefaultKeys(m_registry.store());
    EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", storedSwitch), platform::RegistryStatus::Ok);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZEPHLANE_REGISTRY", m_registry.path());
    environment.insert("ZEPHLANE_BROWSER_PORT", QString::number(browserPort));
    environment.insert("XDG_DATA_HOME", m_data.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(logFile.isEmpty() ? QProcess::ForwardedChannels : QProcess::ForwardedOutputChannel);
    if (!logFile.isEmpty())
        m_process.setStandardErrorFile(logFile);
    m_process.start(program, {"/HIDE"});
    m_process.waitForStarted();
}

bool BlockerProgram::isConnectedTo(quint16 port) const
{
    // The program's sockets by inode, as its descriptors name them ("socket:[123]").
    const QByteArray folder = "/proc/" + QByteArray::number(processId());
    QSet<QByteArray> sockets;
    if (DIR* descriptors = ::opendir(folder + "/fd")) {
        while (const dirent* entry = ::readdir(descriptors)) {
            char target[64];
            const ssize_t length = ::readlinkat(::dirfd(descriptors), entry->d_name, target, sizeof target);
            const QByteArray name(target, length > 0 ? length : 0);
            if (name.startsWith("socket:["))
                sockets.insert(name.mid(8, name.size() - 9));
        }
        ::closedir(descriptors);
    }
    // Lines of the kernel's TCP table: number, local and remote address:port (hexadecimal), state (01 for
    // established), queues, timer, retransmits, user, timeout, inode.
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        QFile file(folder + table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n').mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[3] == "01" && sockets.contains(fields[9]) &&
                fields[2].mid(fields[2].lastIndexOf(':') + 1).toUShort(nullptr, 16) == port)
                return true;
        }
    }
    return false;
}

bool BlockerProgram::waitForLastingConnection(quint16 port, int timeoutMs) const
{
    const auto connectedAWhile = [&] {
        return isConnectedTo(port) && !DevToolsDriver::waitFor([&] { return !isConnectedTo(port); }, 300);
    };
    for (const QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired();) {
        if (connectedAWhile())
            return true;
        DevToolsDriver::waitFor([] { return false; }, 20);
    }
    return false;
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
    m_process.endGroup(SIGKILL);
}

} // namespace zl::test
