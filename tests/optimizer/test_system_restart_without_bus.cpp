#include "optimizer/system_restart.h"
#include "platform/session/logind_system_power.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zl::optimizer {
namespace {

// A machine without a system bus: the restart is refused with the reason the bus connection gives.
TEST(SystemRestartWithoutBus, RaisesTheConnectionsError)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString socket = folder.filePath(QStringLiteral("no_bus_here"));
    // Set before anything in this process connects to the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket.toUtf8());
    int argc = 1;
    char name[] = "test_system_restart_without_bus";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);

    platform::LogindSystemPower power;
    SystemRestart restart(power);
    try {
        restart.ShutdownSystem(2);
        ADD_FAILURE() << "no error raised";
    } catch (const ShutdownError& error) {
        EXPECT_EQ(error.number, 0x8004062E);
        EXPECT_TRUE(error.description.startsWith(
            "Can't enable shutdown: You do not have the privileges to shutdown this system. ["))
            << error.description.toStdString();
        EXPECT_TRUE(error.description.contains(socket)) << error.description.toStdString();
        EXPECT_TRUE(error.description.endsWith(u']'));
    }
}

} // namespace
} // namespace zl::optimizer
