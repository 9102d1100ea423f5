// The apply and the restore run their work away from the window's thread: while a step takes long (a slow file
// step, a password prompt left open) the window's event loop goes on, and no other run can start.

#include "optimizer_fixture.h"

#include "platform/sysctl/helper_kernel_settings.h"
#include "stores/program_names.h"
#include "support/core_application.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

namespace zl::optimizer {
namespace {

using platform::RegistryStatus;

// Runs the event loop until the condition holds, for at most the time given; whether it came to hold.
bool eventLoopUntil(const std::function<bool()>& condition, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return condition();
}

// A profile file step that takes as long as the test wants: the first write waits until it is let go.
class SlowProfileWriter final : public stores::ProfileWriter {
public:
    explicit SlowProfileWriter(stores::ProfileWriter& writer) : m_writer(writer) {}

    bool WriteProfileText(const QString& section, const QString& key, const QString& value,
                          const QString& file) override
    {
        if (!m_entered.exchange(true))
            m_letGo.get_future().wait();
        return m_writer.WriteProfileText(section, key, value, file);
    }

    bool entered() const { return m_entered; }
    void letGo() { m_letGo.set_value(); }

private:
    stores::ProfileWriter& m_writer;
    std::atomic<bool> m_entered = false;
    std::promise<void> m_letGo;
};

class OptimizerRuns : public test::OptimizerFixture {
protected:
    OptimizerRuns() { test::ensureCoreApplication(); }

    // While the run waits in its slow step: the window's timer keeps ticking and a click, posted as the window
    // system posts it, is answered; another apply or restore asks nothing and starts nothing.
    void expectTheWindowGoesOn(Optimizer& optimizer)
    {
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(20);
        bool clicked = false;
        QMetaObject::invokeMethod(
            &tick, [&clicked] { clicked = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(eventLoopUntil([&] { return ticks >= 5 && clicked; }));

        const qsizetype shown = m_messages.shown.size();
        const qsizetype lines = m_journal.size();
        m_messages.answers = {true, true};
        optimizer.ApplyOptimization(PageChoices{});
        optimizer.RestoreAndUninstall({});
        EXPECT_EQ(m_messages.shown.size(), shown);
        EXPECT_EQ(m_journal.size(), lines);
        EXPECT_TRUE(optimizer.isBusy());
    }

    // The steps the progress dialog names, in order.
    QStringList m_steps;
};

TEST_F(OptimizerRuns, ASlowFileStepLeavesTheWindowRunningAndStartsNothingElse)
{
    SlowProfileWriter slow(m_profiles);
    Optimizer optimizer({m_registryAccess, slow, m_processes, m_kernel, m_messages, m_language, {}},
                        {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"});
    QObject::connect(&optimizer, &Optimizer::stepStarted, [this](const QString& step) { m_steps << step; });
    PageChoices choices;
    choices.setChecked(PageCheck::SerialPorts, true);
    choices.setChecked(PageCheck::ConnectionLimits, false);
    m_messages.answers = {true, false};
    optimizer.ApplyOptimization(choices);
    ASSERT_TRUE(optimizer.isBusy());
    ASSERT_TRUE(eventLoopUntil([&] { return slow.entered(); }));

    expectTheWindowGoesOn(optimizer);
    EXPECT_EQ(m_steps, QStringList({"Saving", "Writing"}));

    slow.letGo();
    test::waitForEnd(optimizer);
    EXPECT_FALSE(optimizer.isBusy());
    EXPECT_EQ(m_steps, QStringList({"Saving", "Writing", "Tuning the kernel"}));
    EXPECT_EQ(m_messages.shown.back().text, "Restart?");
    EXPECT_NE(test::readFile(windowsFile("system.ini")), SystemIni);
}

// The program ending mid-run (its window closed) waits for the work to end, and asks and shows nothing more.
TEST_F(OptimizerRuns, EndingTheProgramMidRunLetsTheWorkEndAndAsksNothingMore)
{
    SlowProfileWriter slow(m_profiles);
    auto optimizer = std::make_unique<Optimizer>(
        Optimizer::Services{m_registryAccess, slow, m_processes, m_kernel, m_messages, m_language, {}},
        Optimizer::Paths{m_windowsDir, m_programFolder, m_programFolder + "/zephlane"});
    PageChoices choices;
    choices.setChecked(PageCheck::SerialPorts, true);
    m_messages.answers = {true, true};
    optimizer->ApplyOptimization(choices);
    ASSERT_TRUE(eventLoopUntil([&] { return slow.entered(); }));
    const qsizetype shown = m_messages.shown.size();

    std::thread later([&slow] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        slow.letGo();
    });
    optimizer.reset();
    later.join();
    EXPECT_EQ(m_messages.shown.size(), shown);
    EXPECT_NE(test::readFile(windowsFile("system.ini")), SystemIni);
    EXPECT_EQ(m_registryAccess.GetDwordValue(stores::SoftwareKey, "OPT3"), stores::DwordRead::number(1));
}

// pkexec as it stands while its password prompt is open: it ends as a cancelled prompt ends once the test
// answers, or after 10 s.
class PasswordPromptOpen : public OptimizerRuns {
protected:
    PasswordPromptOpen()
        : m_path("PATH", (m_bin.path() + ":" + qgetenv("PATH")).toUtf8()),
          m_helper(m_programFolder + "/zephlane-sysctl", platform::HelperKernelSettings::Launch::ThroughPkexec)
    {
        const QString pkexec = m_bin.filePath("pkexec");
        EXPECT_TRUE(test::writeFile(pkexec, "#!/bin/sh\n"
                                            "i=0\n"
                                            "while [ ! -e '" +
                                                answer().toUtf8() +
                                                "' ] && [ $i -lt 100 ]; do\n"
                                                "    sleep 0.1; i=$((i + 1))\n"
                                                "done\n"
                                                "exit 126\n"));
        EXPECT_TRUE(QFile::setPermissions(pkexec, QFile::ReadOwner | QFile::ExeOwner));
        // A TCP/IP value the kernel is to take, so that the apply asks for the password.
        EXPECT_EQ(m_registry.store().createKey(platform::RegistryRoot::LocalMachine, Parameters), RegistryStatus::Ok);
        EXPECT_EQ(m_registry.store().setValue(platform::RegistryRoot::LocalMachine, Parameters, "DefaultTTL",
                                              {platform::RegDword, QByteArray("\x40\0\0\0", 4)}),
                  RegistryStatus::Ok);
    }

    QString answer() const { return m_bin.filePath("answered"); }

    static constexpr const char* Parameters = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
    QTemporaryDir m_bin;
    const test::ScopedVariable m_path;
    platform::HelperKernelSettings m_helper;
};

TEST_F(PasswordPromptOpen, TheWindowGoesOnUntilThePromptIsAnsweredAndACancelIsNamed)
{
    Optimizer optimizer({m_registryAccess, m_profiles, m_processes, m_helper, m_messages, m_language, {}},
                        {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"});
    QObject::connect(&optimizer, &Optimizer::stepStarted, [this](const QString& step) { m_steps << step; });
    m_messages.answers = {true, false};
    optimizer.ApplyOptimization(PageChoices{});
    ASSERT_TRUE(eventLoopUntil([&] { return m_steps.contains("Tuning the kernel"); }));

    expectTheWindowGoesOn(optimizer);

    ASSERT_TRUE(test::writeFile(answer(), ""));
    test::waitForEnd(optimizer);
    EXPECT_EQ(m_messages.shown.at(m_messages.shown.size() - 2).text, "Not done:\n\n/proc/sys/net: kernel unchanged");
    EXPECT_EQ(m_messages.shown.back().text, "Restart?");
}

} // namespace
} // namespace zl::optimizer
