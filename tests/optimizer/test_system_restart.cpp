/*
 * Runs SystemRestart against a logind mock on a private system bus. A global environment creates
 * the QCoreApplication, the bus and the mock once for the whole process and destroys them in
 * reverse order. For each case the test programs the mock's CanReboot answer and Reboot outcome,
 * then clears its call record. It calls ShutdownSystem and checks either success or the
 * ShutdownError's number, description, what() and source, and then the exact logind calls. Flags
 * outside 0 to 31 are refused before logind is asked. A CanReboot answer other than yes or
 * challenge, or a failing CanReboot, stops the restart before Reboot is called.
 */
#include "optimizer/system_restart.h"
#include "platform/session/logind_system_power.h"
#include "support/logind_mock.h"
#include "support/private_system_bus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zl::optimizer {
namespace {

using test::LogindMock;

// One private system bus with the logind mock for the whole test process: the process keeps its first
// system bus address, and the machine's own logind is never asked.
class SystemBusEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // These are static because QCoreApplication needs argc and argv to stay valid for as long
        // as it lives, which here is the whole process.
        static int argc = 1;
        static char name[] = "test_system_restart";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        bus = std::make_unique<test::PrivateSystemBus>();
        ASSERT_TRUE(bus->start()) << bus->error().toStdString();
        mock = std::make_unique<LogindMock>();
        ASSERT_TRUE(mock->start()) << mock->error().toStdString();
    }

    void TearDown() override
    {
        // The mock goes first, then the bus it is served on, then the application created before
        // both.
        mock.reset();
        bus.reset();
        application.reset();
    }

    static inline std::unique_ptr<QCoreApplication> application;
    static inline std::unique_ptr<test::PrivateSystemBus> bus;
    static inline std::unique_ptr<LogindMock> mock;
};

// Registered during static initialisation, so gtest owns the environment and runs its SetUp before
// the first test.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new SystemBusEnvironment);

// Each refusal case appends its own reason and the closing bracket to this prefix.
const QString refused =
    QStringLiteral("Can't enable shutdown: You do not have the privileges to shutdown this system. [");
// The calls logind received, in order.
std::string callsOf(const LogindMock& mock)
{
    // The calls are joined by spaces, for example "CanReboot() Reboot(true)"; the result is empty
    // when logind was not called at all, as with rejected flags.
    return mock.calls().join(u' ').toStdString();
}

TEST(SystemRestart, AsksLogindAndRestartsOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        std::int32_t flags;
        // CanReboot's answer; none: CanReboot fails with canRebootError.
        std::optional<QString> canRebootAnswer;
        QString canRebootError;
        // Reboot fails with this message; none: it succeeds.
        std::optional<QString> rebootError;
        std::optional<std::uint32_t> errorNumber;
        QString description;
        const char* calls;
    };
    const QString yes = QStringLiteral("yes");
    // Flags 0 and 31 pass while 32 and -1 raise at once, so those two cases expect no calls. The
    // answer "challenge" counts as allowed, just like "yes".
    const Case cases[] = {
        {"allowed", 2, yes, {}, {}, {}, {}, "CanReboot() Reboot(true)"},
        {"allowed once the user gives a password",
         2,
         QStringLiteral("challenge"),
         {},
         {},
         {},
         {},
         "CanReboot() Reboot(true)"},
        {"lowest flags", 0, yes, {}, {}, {}, {}, "CanReboot() Reboot(true)"},
        {"highest flags", 31, yes, {}, {}, {}, {}, "CanReboot() Reboot(true)"},
        {"flags above 31", 32, yes, {}, {}, 0x8004062F, "Invalid parameter to ShutdownSystem: 32", ""},
        {"negative flags", -1, yes, {}, {}, 0x8004062F, "Invalid parameter to ShutdownSystem: -1", ""},
        {"user may not restart",
         2,
         QStringLiteral("no"),
         {},
         {},
         0x8004062E,
         refused + "The system does not let this user restart it (answer \"no\").]",
         "CanReboot()"},
        {"restart not possible here",
         2,
         QStringLiteral("na"),
         {},
         {},
         0x8004062E,
         refused + "The system does not let this user restart it (answer \"na\").]",
         "CanReboot()"},
        {"privilege check fails",
         2,
         {},
         QStringLiteral("Permission check failed"),
         {},
         0x8004062E,
         refused + "Permission check failed]",
         "CanReboot()"},
        {"restart refused",
         2,
         yes,
         {},
         QStringLiteral("Interactive authentication required."),
         0x8004062B,
         "ShutdownSystem failed: Interactive authentication required.",
         "CanReboot() Reboot(true)"},
    };
    LogindMock& mock = *SystemBusEnvironment::mock;
    // One power object and one SystemRestart serve every case; only the mock is reprogrammed
    // between them.
    platform::LogindSystemPower power;
    SystemRestart restart(power);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.canRebootAnswer ? mock.answerCanReboot(*c.canRebootAnswer)
                                      : mock.failCanReboot(c.canRebootError));
        ASSERT_TRUE(c.rebootError ? mock.failReboot(*c.rebootError) : mock.acceptReboot());
        // The record is cleared after programming, so only the calls that ShutdownSystem itself
        // makes are compared.
        ASSERT_TRUE(mock.clearCalls());
        try {
            // ShutdownSystem either returns true or throws ShutdownError. Reaching the next line
            // therefore means success, which is right only for cases that expect no error number.
            EXPECT_TRUE(restart.ShutdownSystem(c.flags));
            EXPECT_FALSE(c.errorNumber) << "no error raised";
        } catch (const ShutdownError& error) {
            EXPECT_EQ(std::optional<std::uint32_t>(error.number), c.errorNumber);
            EXPECT_EQ(error.description.toStdString(), c.description.toStdString());
            EXPECT_EQ(error.what(), c.description.toStdString());
            // The source is the name passed as argv above, followed by ".mShutDown".
            EXPECT_EQ(error.source.toStdString(), "test_system_restart.mShutDown");
        }
        EXPECT_EQ(callsOf(mock), c.calls);
    }
}

TEST(SystemRestart, EnablingThePrivilegeNeverRestarts)
{
    LogindMock& mock = *SystemBusEnvironment::mock;
    ASSERT_TRUE(mock.answerCanReboot(QStringLiteral("yes")));
    ASSERT_TRUE(mock.clearCalls());
    platform::LogindSystemPower power;
    // With CanReboot answering yes, the privilege is granted after a single query, and no Reboot
    // call follows.
    EXPECT_TRUE(SystemRestart(power).EnableShutdownPrivilege());
    EXPECT_EQ(callsOf(mock), "CanReboot()");
}

} // namespace
} // namespace zl::optimizer
