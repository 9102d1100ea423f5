/*
 * Tests how the optimizer turns the TCP/IP registry parameters into kernel settings and saves the
 * kernel's previous values to KRVSYSCTL.000 only once. It also checks that the settings are
 * applied through the recording kernel and put back on restore. startAgain resets the recording
 * kernel to a fresh machine's values and empties the Parameters key, so each table case starts
 * alike. mapped() exposes the conversion alone, while the apply tests check where the "kernel
 * apply" line falls in the journal. TuneKernel and RestoreKernel are also called directly, to
 * check their success flag and whether lasting settings remain.
 */
#include "optimizer/kernel_setting_rules.h"
#include "optimizer/kernel_tuning.h"
#include "optimizer/kernel_tuning_table.h"
#include "optimizer_fixture.h"
#include "support/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zl::optimizer {
namespace {

using test::readFile;
using test::writeFile;

const QString Parameters = TcpipParametersKey;

// The kernel settings with the values a new Debian 12 machine has.
const QMap<QString, QString> NewMachine{
    {"net.ipv4.tcp_rmem", "4096 131072 6291456"},
    {"net.core.rmem_max", "212992"},
    {"net.ipv4.tcp_window_scaling", "1"},
    {"net.ipv4.tcp_timestamps", "1"},
    {"net.ipv4.tcp_sack", "1"},
    {"net.ipv4.ip_default_ttl", "64"},
    {"net.ipv4.ip_no_pmtu_disc", "0"},
    {"net.ipv4.tcp_mtu_probing", "0"},
    {"net.ipv4.tcp_reordering", "3"},
    {"net.ipv4.tcp_syn_retries", "6"},
    {"net.ipv4.tcp_keepalive_time", "7200"},
    {"net.ipv4.tcp_keepalive_intvl", "75"},
};

class KernelTuning : public test::OptimizerFixture {
protected:
    // Resetting in the constructor means the first test already sees a fresh machine.
    KernelTuning() { startAgain(); }

    // A new machine's kernel without our lasting settings, and the TCP/IP parameters without any value.
    void startAgain()
    {
        m_kernel.values = NewMachine;
        // No settings of ours are marked as lasting yet, so nothing would come back at the next
        // start.
        m_kernel.lasting = false;
        const QString subKey = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";
        // Deleting and recreating the key removes every value an earlier case set; deleteKey's
        // status is not checked, but createKey must succeed.
        m_registry.store().deleteKey(platform::RegistryRoot::LocalMachine, subKey);
        EXPECT_EQ(m_registry.store().createKey(platform::RegistryRoot::LocalMachine, subKey),
                  platform::RegistryStatus::Ok);
    }

    // Registry values under the TCP/IP parameters, as an imported connection profile leaves them.
    void setParameters(const QList<std::pair<const char*, std::uint32_t>>& values)
    {
        // The cast keeps all 32 bits, so 0xffffffff is stored as the dword with every bit set.
        for (const auto& [name, number] : values)
            ASSERT_EQ(m_registryAccess.SetDwordValue(Parameters, name, static_cast<std::int32_t>(number)),
                      platform::RegistryStatus::Ok);
    }

    // Joins the settings as name=value separated by spaces, in the order mappedKernelSettings
    // returns them; the expected strings list them in name order.
    QString mapped() const
    {
        QStringList settings;
        for (const platform::KernelSetting& setting : mappedKernelSettings(m_registryAccess, m_kernel))
            settings.append(setting.name + "=" + setting.value);
        return settings.join(' ');
    }

    // Only the recording kernel's lines, leaving out registry, profile and message lines.
    QStringList kernelLines() const { return m_journal.filter(QRegularExpression("^kernel ")); }
};

// The values an imported cable profile leaves under the TCP/IP parameters.
const QList<std::pair<const char*, std::uint32_t>> Cable{
    {"TcpWindowSize", 64240}, {"GlobalMaxTcpWindowSize", 256960}, {"Tcp1323Opts", 1},        {"SackOpts", 1},
    {"DefaultTTL", 64},       {"EnablePMTUDiscovery", 1},         {"EnablePMTUBHDetect", 0}, {"TcpMaxDupAcks", 2},
};
// TcpWindowSize 64240 doubles to 128480, tcp_rmem's default, and GlobalMaxTcpWindowSize 256960
// doubles to 513920, used for rmem_max and tcp_rmem's maximum; the minimum 4096 is kept from the
// machine. Tcp1323Opts 1 enables window scaling but not timestamps, TcpMaxDupAcks 2 becomes
// tcp_reordering 2, and EnablePMTUDiscovery 1 gives ip_no_pmtu_disc 0.
const QString CableSettings = "net.core.rmem_max=513920 net.ipv4.ip_default_ttl=64 net.ipv4.ip_no_pmtu_disc=0 "
                              "net.ipv4.tcp_mtu_probing=0 net.ipv4.tcp_reordering=2 "
                              "net.ipv4.tcp_rmem=4096 128480 513920 net.ipv4.tcp_sack=1 "
                              "net.ipv4.tcp_timestamps=0 net.ipv4.tcp_window_scaling=1";

TEST_F(KernelTuning, TheKernelIsTunedAfterTheImportsHaveEndedAndBeforeTheRestartQuestion)
{
    setParameters(Cable);
    m_messages.answers = {true, true};
    test::applyToEnd(m_optimizer, PageChoices{});
    const QStringList lines = m_journal;
    // The last import's Conf write marks the end of the imports; the kernel line must come after
    // it.
    const qsizetype lastWait = lines.lastIndexOf(QRegularExpression(".*\\|Conf = dword:.*"));
    const qsizetype tuned = lines.indexOf("kernel apply " + CableSettings);
    const qsizetype question = lines.indexOf("ask Mensagem: Restart?");
    ASSERT_GE(lastWait, 0) << lines.join('\n').toStdString();
    EXPECT_GT(tuned, lastWait) << lines.join('\n').toStdString();
    // Nothing is journaled between the kernel apply and the restart question.
    EXPECT_EQ(question, tuned + 1) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), "restart 2");
}

TEST_F(KernelTuning, EachValueConvertsByItsRowAndOneOutOfRangeIsNotApplied)
{
    struct Case {
        QList<std::pair<const char*, std::uint32_t>> values;
        QMap<QString, QString> kernel; // changes to the new machine's values
        QString settings;
    };
    // Tcp1323Opts sets window scaling with bit 0 and timestamps with bit 1, so 2 gives timestamps
    // only; 4, SackOpts 2 and EnablePMTUDiscovery 7 are rejected. DefaultTTL 0 and 256 fail while
    // 255 passes. KeepAliveTime is in milliseconds and becomes seconds, so 300000 gives 300, and
    // 32767001 is dropped. GlobalMaxTcpWindowSize is doubled, so 134217728 gives 268435456. Values
    // the machine already has are listed anyway, as ip_default_ttl=64 in the cable case.
    const Case cases[] = {
        {Cable, {}, CableSettings},
        {{{"Tcp1323Opts", 0}}, {}, "net.ipv4.tcp_timestamps=0 net.ipv4.tcp_window_scaling=0"},
        {{{"Tcp1323Opts", 2}}, {}, "net.ipv4.tcp_timestamps=1 net.ipv4.tcp_window_scaling=0"},
        {{{"Tcp1323Opts", 3}}, {}, "net.ipv4.tcp_timestamps=1 net.ipv4.tcp_window_scaling=1"},
        {{{"Tcp1323Opts", 4}, {"SackOpts", 2}, {"EnablePMTUDiscovery", 7}}, {}, ""},
        {{{"EnablePMTUDiscovery", 0}, {"EnablePMTUBHDetect", 1}},
         {},
         "net.ipv4.ip_no_pmtu_disc=1 net.ipv4.tcp_mtu_probing=1"},
        {{{"DefaultTTL", 0}}, {}, ""},
        {{{"DefaultTTL", 256}}, {}, ""},
        {{{"DefaultTTL", 255}}, {}, "net.ipv4.ip_default_ttl=255"},
        {{{"DefaultTTL", 0xffffffff}}, {}, ""},
        {{{"TcpMaxDupAcks", 0}, {"TcpMaxConnectRetransmissions", 128}}, {}, ""},
        {{{"KeepAliveTime", 300000}, {"KeepAliveInterval", 1}},
         {},
         "net.ipv4.tcp_keepalive_intvl=1 net.ipv4.tcp_keepalive_time=300"},
        {{{"KeepAliveTime", 32767000}}, {}, "net.ipv4.tcp_keepalive_time=32767"},
        {{{"KeepAliveTime", 32767001}}, {}, ""},
        // The window: half a buffer is too small, and one past 128 MiB too big.
        {{{"GlobalMaxTcpWindowSize", 511}}, {}, ""},
        {{{"GlobalMaxTcpWindowSize", 134217729}}, {}, ""},
        {{{"GlobalMaxTcpWindowSize", 134217728}},
         {},
         "net.core.rmem_max=268435456 net.ipv4.tcp_rmem=4096 131072 268435456"},
        // The buffer's numbers must agree: a maximum below the default is not applied, the ceiling still is.
        {{{"GlobalMaxTcpWindowSize", 8192}}, {}, "net.core.rmem_max=16384"},
        {{{"TcpWindowSize", 8192}, {"GlobalMaxTcpWindowSize", 8192}},
         {},
         "net.core.rmem_max=16384 net.ipv4.tcp_rmem=4096 16384 16384"},
        // A setting whose current value cannot be read, or breaks its rule, is left alone.
        {{{"TcpWindowSize", 64240}, {"SackOpts", 1}}, {{"net.ipv4.tcp_rmem", ""}}, "net.ipv4.tcp_sack=1"},
        {{{"TcpWindowSize", 64240}}, {{"net.ipv4.tcp_rmem", "4096 131072"}}, ""},
        {{}, {}, ""},
    };
    // Each case starts from a fresh machine; a kernel entry with an empty value is removed so its
    // current value cannot be read, and any other entry replaces the machine's value.
    for (const Case& c : cases) {
        startAgain();
        setParameters(c.values);
        for (const auto& [name, value] : c.kernel.asKeyValueRange()) {
            if (value.isEmpty())
                m_kernel.values.remove(name);
            else
                m_kernel.values[name] = value;
        }
        // On failure, the case's first registry name is printed to tell the cases apart.
        EXPECT_EQ(mapped(), c.settings) << (c.values.isEmpty() ? "" : c.values.first().first);
    }
}

TEST_F(KernelTuning, TheKernelsValuesAreSavedOnceBeforeTheFirstChange)
{
    m_messages.answers = {true, false};
    // Without parameters nothing maps, so neither a backup nor a kernel line appears.
    test::applyToEnd(m_optimizer, PageChoices{});
    // Nothing to change: no backup, no helper.
    EXPECT_TRUE(kernelLines().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(windowsFile("KRVSYSCTL.000")));

    setParameters(Cable);
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    // The saved copy is a header line, then one "name = value" line per rule, in
    // KernelSettingRules order, holding the fresh machine's values.
    QByteArray saved = "# Kernel settings before Zephlane's first apply\n";
    for (const KernelSettingRule& rule : KernelSettingRules())
        saved += rule.name.data() + QByteArray(" = ") + NewMachine.value(rule.name.data()).toLatin1() + "\n";
    EXPECT_EQ(readFile(windowsFile("KRVSYSCTL.000")), saved);
    EXPECT_EQ(kernelLines(), QStringList{"kernel apply " + CableSettings});

    // The kernel as the apply left it; a second apply saves nothing again.
    m_kernel.values["net.ipv4.tcp_timestamps"] = "0";
    // These values mimic the kernel after the first apply, so a resave would show the tuned
    // tcp_rmem.
    m_kernel.values["net.ipv4.tcp_rmem"] = "4096 128480 513920";
    m_messages.answers = {true, false};
    test::applyToEnd(m_optimizer, PageChoices{});
    EXPECT_EQ(readFile(windowsFile("KRVSYSCTL.000")), saved);
    // The second apply still sends its settings, giving two kernel lines, but KRVSYSCTL.000 stays
    // as it was.
    EXPECT_EQ(kernelLines().size(), 2);

    // An empty or cut copy counts as none and is saved again, from the kernel as it is now.
    for (const QByteArray& damaged : {QByteArray(), saved.first(saved.size() - 5)}) {
        ASSERT_TRUE(writeFile(windowsFile("KRVSYSCTL.000"), damaged));
        m_messages.answers = {true, false};
        test::applyToEnd(m_optimizer, PageChoices{});
        const QByteArray again = readFile(windowsFile("KRVSYSCTL.000"));
        EXPECT_TRUE(again.contains("net.ipv4.tcp_rmem = 4096 128480 513920\n")) << again.toStdString();
        EXPECT_TRUE(kernelBackupIsWhole(again));
    }
}

TEST_F(KernelTuning, WithoutASavedCopyOrWithTheHelperRefusedTheApplyGoesOn)
{
    setParameters(Cable);
    // The backup cannot be written where a folder takes its name: nothing is changed.
    ASSERT_TRUE(QDir().mkpath(windowsFile("KRVSYSCTL.000")));
    m_messages.answers = {true, true};
    test::applyToEnd(m_optimizer, PageChoices{});
    // With no saved copy the kernel is not touched, yet the apply still ends with the restart.
    EXPECT_TRUE(kernelLines().isEmpty());
    EXPECT_EQ(m_journal.last(), "restart 2");

    ASSERT_TRUE(QDir().rmdir(windowsFile("KRVSYSCTL.000")));
    // A refusing helper still journals the attempt, and the apply still reaches the question and
    // the restart.
    m_kernel.refuse = true;
    m_journal.clear();
    m_messages.answers = {true, true};
    test::applyToEnd(m_optimizer, PageChoices{});
    EXPECT_EQ(kernelLines(), QStringList{"kernel apply " + CableSettings});
    EXPECT_EQ(m_journal.mid(m_journal.size() - 2), QStringList({"ask Mensagem: Restart?", "restart 2"}));
}

TEST_F(KernelTuning, TheRestoreWritesBackTheSavedValuesThatKeepTheRules)
{
    // No saved values: nothing to put back, and no helper.
    m_messages.answers = {true};
    // With no saved copy and no lasting settings, the restore has nothing to do and reports
    // success.
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_TRUE(kernelLines().isEmpty());

    // The copy mixes forms that are accepted (tabs between numbers, no spaces around "=", CRLF)
    // with lines that break the rules: a setting outside the rules, tcp_sack 5, an rmem_max with
    // two numbers and a line without "=".
    ASSERT_TRUE(writeFile(windowsFile("KRVSYSCTL.000"), "# before\n"
                                                        "net.ipv4.tcp_rmem = 4096\t131072\t6291456\n"
                                                        "net.ipv4.ip_default_ttl=128\r\n"
                                                        "kernel.core_pattern = |/bin/sh\n"
                                                        "net.ipv4.tcp_sack = 5\n"
                                                        "net.core.rmem_max = 212992 1\n"
                                                        "no setting\n"
                                                        "net.ipv4.tcp_timestamps = 1\n"));
    m_journal.clear();
    m_messages.answers = {true};
    // Only the settings that keep the rules go back; a copy with lines that are not ours is named as damaged,
    // and the program stays.
    EXPECT_FALSE(test::restoreToEnd(m_optimizer, [this] { m_journal.append("tray removed"); }));
    const qsizetype restored = m_journal.indexOf("kernel restore net.ipv4.tcp_rmem=4096 131072 6291456 "
                                                 "net.ipv4.ip_default_ttl=128 net.ipv4.tcp_timestamps=1");
    EXPECT_GE(restored, 0) << m_journal.join('\n').toStdString();
    // The callback passed to restoreToEnd is not run, because the restore reported damage.
    EXPECT_FALSE(m_journal.contains("tray removed"));
    EXPECT_TRUE(m_messages.shown.back().text.endsWith("\nKRVSYSCTL.000: damaged"))
        << m_messages.shown.back().text.toStdString();
    // The damaged copy is kept in place.
    EXPECT_TRUE(QFileInfo::exists(windowsFile("KRVSYSCTL.000")));
}

TEST_F(KernelTuning, TheTuningSaysWhetherItWasDone)
{
    struct Case {
        const char* name;
        QList<std::pair<const char*, std::uint32_t>> values;
        bool copyBlocked; // a folder takes the saved copy's name
        bool refuse;
        QStringList journal;
        bool done;
    };
    const Case cases[] = {
        {"nothing to change", {}, false, false, {}, true},
        {"applied", Cable, false, false, {"kernel apply " + CableSettings}, true},
        {"no saved copy", Cable, true, false, {}, false},
        {"the helper refused", Cable, false, true, {"kernel apply " + CableSettings}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        setParameters(c.values);
        QFile::remove(windowsFile("KRVSYSCTL.000"));
        QDir(windowsFile("KRVSYSCTL.000")).removeRecursively();
        ASSERT_TRUE(!c.copyBlocked || QDir().mkpath(windowsFile("KRVSYSCTL.000")));
        m_kernel.refuse = c.refuse;
        m_journal.clear();
        // TuneKernel returns true when nothing needs changing or the helper applied the settings,
        // and false without a saved copy or when the helper refuses.
        EXPECT_EQ(m_optimizer.TuneKernel(), c.done);
        EXPECT_EQ(kernelLines(), c.journal);
        // Lasting settings remain only after a successful apply that actually sent settings.
        EXPECT_EQ(m_kernel.hasLastingSettings(), c.done && !c.journal.isEmpty());
    }
}

TEST_F(KernelTuning, TheRestoreRunsWhenThereIsASavedCopyOrOurLastingSettingsAndSaysWhetherItWasDone)
{
    struct Case {
        const char* name;
        bool copy;
        bool lasting;
        bool refuse;
        QStringList journal;
        bool done;
    };
    // The restore line carries the saved copy's values; without a copy it is a bare "kernel
    // restore", which still clears our lasting settings when the helper accepts.
    const QString withCopy = "kernel restore net.ipv4.ip_default_ttl=128";
    const Case cases[] = {
        {"nothing to undo", false, false, false, {}, true},
        {"lasting settings without a copy", false, true, false, {"kernel restore"}, true},
        {"a copy without lasting settings", true, false, false, {withCopy}, true},
        {"a copy and lasting settings", true, true, false, {withCopy}, true},
        {"the helper refused, without a copy", false, true, true, {"kernel restore"}, false},
        {"the helper refused, with a copy", true, true, true, {withCopy}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(windowsFile("KRVSYSCTL.000"));
        ASSERT_TRUE(!c.copy || writeFile(windowsFile("KRVSYSCTL.000"), "net.ipv4.ip_default_ttl = 128\n"));
        m_kernel.lasting = c.lasting;
        m_kernel.refuse = c.refuse;
        m_journal.clear();
        EXPECT_EQ(m_optimizer.RestoreKernel(), c.done);
        EXPECT_EQ(kernelLines(), c.journal);
        // Done, nothing of ours is left to come back at the next start.
        EXPECT_EQ(m_kernel.hasLastingSettings(), c.lasting && c.refuse);
        // The saved copy is kept in every case, whether the restore succeeds or the helper
        // refuses.
        EXPECT_EQ(QFileInfo::exists(windowsFile("KRVSYSCTL.000")), c.copy);
    }
}

} // namespace
} // namespace zl::optimizer
