// A registry that refuses every change: one opened only to read, and one whose write lock another connection
// holds past the registry's patience. The apply and the restore name each change they could not make, and the
// registry is left exactly as it was.

#include "optimizer_fixture.h"

#include "platform/regedit/registry_contents.h"
#include "support/files.h"

#include <future>
#include <thread>

namespace zl::optimizer {
namespace {

using platform::RegistryRoot;
using platform::RegistryStatus;

// Another connection holding the registry's write lock, doing nothing with it, until the object ends.
class HeldWriteLock {
public:
    explicit HeldWriteLock(const test::TempRegistry& registry)
        : m_holder([this, &registry] {
              const auto store = registry.openAgain();
              store->transaction(platform::TransactionMode::Write, [this] {
                  m_held.set_value();
                  m_letGo.get_future().wait();
                  return RegistryStatus::Ok;
              });
          })
    {
        m_held.get_future().wait();
    }
    ~HeldWriteLock()
    {
        m_letGo.set_value();
        m_holder.join();
    }

private:
    std::promise<void> m_held;
    std::promise<void> m_letGo;
    std::thread m_holder;
};

const QString RunKey = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const QString Tcpip = "SYSTEM\\CurrentControlSet\\Services\\Tcpip";

class RefusingRegistry : public test::OptimizerFixture {
protected:
    void SetUp() override
    {
        // What an earlier run left: a TCP/IP value, the start with the system, a remembered choice.
        platform::RegistryStore& store = m_registry.store();
        ASSERT_EQ(store.createKey(RegistryRoot::LocalMachine, Tcpip + "\\Parameters"), RegistryStatus::Ok);
        ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, Tcpip + "\\Parameters", "DefaultTTL",
                                 {platform::RegDword, QByteArray("\x80\0\0\0", 4)}),
                  RegistryStatus::Ok);
        ASSERT_EQ(store.createKey(RegistryRoot::LocalMachine, RunKey.mid(19)), RegistryStatus::Ok);
        ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, RunKey.mid(19), "LaneBoost", {platform::RegSz, "x"}),
                  RegistryStatus::Ok);
        ASSERT_EQ(store.setValue(RegistryRoot::LocalMachine, "Software", "OPT", {platform::RegDword, "\3\0\0\0"}),
                  RegistryStatus::Ok);
    }

    // The lines of the message an apply or a restore ended with, after its heading.
    QStringList toldFailures() const
    {
        for (auto shown = m_messages.shown.crbegin(); shown != m_messages.shown.crend(); ++shown) {
            if (shown->kind == test::RecordingMessageBoxes::Kind::Warning)
                return shown->text.split('\n').mid(2);
        }
        return {};
    }

    // Applies, then restores, through the given registry; both must name what the registry refused.
    void applyAndRestoreThrough(const stores::RegistryAccess& refusing)
    {
        Optimizer optimizer({refusing, m_profiles, m_processes, m_kernel, m_messages, m_language, {}},
                            {m_windowsDir, m_programFolder, m_programFolder + "/zephlane"});
        const auto before = test::registryContents(m_registry.store());

        m_messages.answers = {true, false};
        test::applyToEnd(optimizer, PageChoices{});
        const QStringList applied = toldFailures();
        EXPECT_EQ(m_messages.shown.back().text, "Restart?");
        // The backups are made: the registry still reads.
        EXPECT_TRUE(test::readFile(windowsFile("KRVLOG.007")).contains("\"DefaultTTL\"=dword:00000080"));
        // The first import meets the refusal, and the registry is not asked again.
        EXPECT_TRUE(applied.contains("CONFCFG.003: editor failed")) << applied.join('|').toStdString();
        EXPECT_TRUE(applied.contains("CONFCFG.004: registry refused")) << applied.join('|').toStdString();
        for (const QString& key :
             {QString("HKEY_LOCAL_MACHINE\\Software"), RunKey,
              QString("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings")})
            EXPECT_TRUE(applied.contains(key + ": registry refused")) << key.toStdString();
        // Every change the registry refused, and nothing else: the profile files and the autostart entry were
        // written.
        for (const QString& line : applied)
            EXPECT_TRUE(line.endsWith(": registry refused") || line == "CONFCFG.003: editor failed")
                << line.toStdString();
        EXPECT_EQ(test::registryContents(m_registry.store()), before);

        m_journal.clear();
        m_messages.answers = {true};
        EXPECT_FALSE(test::restoreToEnd(optimizer, [this] { m_journal.append("tray removed"); }));
        EXPECT_EQ(toldFailures(), QStringList({RunKey + ": registry refused", "KRVLOG.007: registry refused"}));
        EXPECT_FALSE(m_journal.contains("tray removed"));
        EXPECT_EQ(test::registryContents(m_registry.store()), before);
    }
};

TEST_F(RefusingRegistry, OpenedOnlyToReadTheApplyAndTheRestoreNameEveryRefusedChange)
{
    const auto readOnly = m_registry.openAgain(platform::SqliteRegistryStore::Access::ReadOnly);
    const stores::RegistryAccess refusing(*readOnly);
    applyAndRestoreThrough(refusing);
}

// The registry waits its patience once for each run, not once for every value.
TEST_F(RefusingRegistry, BusyPastItsPatienceTheApplyAndTheRestoreNameEveryRefusedChange)
{
    const HeldWriteLock held(m_registry);
    applyAndRestoreThrough(m_registryAccess);
}

} // namespace
} // namespace zl::optimizer
