// The connection profiles tune a real kernel: this program runs itself again in network and mount
// namespaces of its own (see support/private_kernel.h), and every kernel setting it changes is its own
// namespace's; the lasting settings file lands in a temporary folder bound over /etc/sysctl.d.
#include "optimizer/kernel_setting_rules.h"
#include "optimizer/kernel_tuning.h"
#include "optimizer/sysctl_helper/sysctl_helper_program.h"
#include "platform/helper_kernel_settings.h"
#include "platform/sysctl_files.h"
#include "support/files.h"
#include "support/peer_namespace.h"
#include "support/private_kernel.h"
#include "support/qt_printers.h"
#include "user_program_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <bit>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace zl::optimizer {
namespace {

using test::readFile;
using Values = std::map<std::string, std::string>;

const QString Helper = ZEPHLANE_PROGRAM_DIR "/zephlane-sysctl";
const QString LastingFile = "/etc/sysctl.d/90-zephlane.conf";

// Every setting the tuning may change, as /proc/sys shows it now.
Values kernelValues()
{
    Values values;
    platform::HelperKernelSettings kernel(Helper);
    for (const KernelSettingRule& rule : KernelSettingRules())
        values[std::string(rule.name)] =
            kernel.current(QString::fromUtf8(rule.name.data(), rule.name.size())).value_or("unreadable").toStdString();
    return values;
}

void writeOwnSetting(const std::string& name, const std::string& value)
{
    std::ofstream("/proc/sys/" + QString::fromStdString(name).replace('.', '/').toStdString()) << value << '\n';
}

class KernelTuningLive : public test::UserProgramFixture {
protected:
    KernelTuningLive() : UserProgramFixture(std::make_unique<platform::HelperKernelSettings>(Helper)) {}

    void SetUp() override
    {
        QString why;
        if (!test::isolateKernelSettings(why))
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(QFileInfo(Helper).isExecutable());
        UserProgramFixture::SetUp();
        QFile::remove(LastingFile);
        // This namespace starts apart from every profile, so that each change shows.
        for (const auto& [name, value] : StartingValues)
            writeOwnSetting(name, value);
    }

    static inline const Values StartingValues{
        {"net.ipv4.tcp_rmem", "4096 131072 33554432"},
        {"net.ipv4.tcp_window_scaling", "1"},
        {"net.ipv4.tcp_timestamps", "1"},
        {"net.ipv4.tcp_sack", "0"},
        {"net.ipv4.ip_default_ttl", "100"},
        {"net.ipv4.ip_no_pmtu_disc", "1"},
        {"net.ipv4.tcp_mtu_probing", "2"},
        {"net.ipv4.tcp_reordering", "3"},
        {"net.ipv4.tcp_syn_retries", "6"},
        {"net.ipv4.tcp_keepalive_time", "7000"},
        {"net.ipv4.tcp_keepalive_intvl", "75"},
    };

    // Applies the connection profile, with the extra network settings (Check3) as asked, and no restart.
    void apply(ConnectionProfile profile, bool extras = false)
    {
        PageChoices choices;
        choices.connection = profile;
        choices.checks.fill(false);
        choices.setChecked(3, extras);
        m_messages.answers = {true, false};
        m_optimizer.ApplyOptimization(choices);
    }
};

// What each connection profile gives the kernel, on top of what the namespace had.
struct ProfileCase {
    const char* name;
    ConnectionProfile profile;
    bool extras;
    Values expected;
};

TEST_F(KernelTuningLive, EachConnectionProfileTunesTheKernelOnceSavedAndTheRestoreBringsItBack)
{
    const Values before = kernelValues();
    ASSERT_EQ(before.at("net.ipv4.ip_default_ttl"), "100");
    const std::string rmem = before.at("net.ipv4.tcp_rmem");
    const std::string rmemMin = rmem.substr(0, rmem.find(' '));
    // net.core.rmem_max belongs to the first network namespace: the others may only read it.
    const bool rmemMaxFixed = !platform::kernelSettingWritable("net.core.rmem_max");

    const ProfileCase cases[] = {
        {"dial-up (CONFCFG.001)",
         ConnectionProfile::Option7,
         false,
         {{"net.ipv4.tcp_rmem", rmemMin + " 17152 17152"},
          {"net.core.rmem_max", "17152"},
          {"net.ipv4.tcp_window_scaling", "0"},
          {"net.ipv4.tcp_timestamps", "0"},
          {"net.ipv4.tcp_sack", "1"},
          {"net.ipv4.ip_default_ttl", "64"},
          {"net.ipv4.ip_no_pmtu_disc", "0"},
          {"net.ipv4.tcp_mtu_probing", "1"},
          {"net.ipv4.tcp_reordering", "2"}}},
        {"ADSL (CONFCFG.002)",
         ConnectionProfile::Option5,
         false,
         {{"net.ipv4.tcp_rmem", rmemMin + " 127776 511104"},
          {"net.core.rmem_max", "511104"},
          {"net.ipv4.tcp_window_scaling", "1"},
          {"net.ipv4.tcp_timestamps", "0"},
          {"net.ipv4.tcp_mtu_probing", "1"}}},
        {"cable with the extra network settings (CONFCFG.003 to 005)",
         ConnectionProfile::Option6,
         true,
         {{"net.ipv4.tcp_rmem", rmemMin + " 128480 513920"},
          {"net.core.rmem_max", "513920"},
          {"net.ipv4.tcp_mtu_probing", "0"},
          {"net.ipv4.tcp_syn_retries", "3"},
          {"net.ipv4.tcp_keepalive_time", "300"},
          {"net.ipv4.tcp_keepalive_intvl", "1"}}},
    };

    Values expected = before;
    QByteArray savedBefore;
    QDateTime savedAt;
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        apply(c.profile, c.extras);
        for (const auto& [name, value] : c.expected)
            expected[name] = name == "net.core.rmem_max" && rmemMaxFixed ? before.at(name) : value;
        EXPECT_EQ(kernelValues(), expected);

        // The lasting file holds what the profile set; the kernel's own values were saved by the first apply.
        const QByteArray lasting = readFile(LastingFile);
        for (const auto& [name, value] : c.expected)
            EXPECT_TRUE(lasting.contains(QByteArray::fromStdString(settingLine(name, value)))) << lasting.toStdString();
        EXPECT_EQ(QDir(test::boundSysctlFolder()).entryList(QDir::Files), QStringList{"90-zephlane.conf"});
        EXPECT_EQ(QFileInfo(LastingFile).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                            QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        const QString backup = m_windowsDir + "/KRVSYSCTL.000";
        if (savedBefore.isEmpty()) {
            savedBefore = readFile(backup);
            savedAt = QFileInfo(backup).lastModified();
            for (const auto& [name, value] : before)
                EXPECT_TRUE(savedBefore.contains(QByteArray::fromStdString(settingLine(name, value))))
                    << savedBefore.toStdString();
        }
        EXPECT_EQ(readFile(backup), savedBefore);
        EXPECT_EQ(QFileInfo(backup).lastModified(), savedAt);
    }

    m_messages.answers = {true};
    EXPECT_TRUE(m_optimizer.RestoreAndUninstall({}));
    EXPECT_EQ(kernelValues(), before);
    EXPECT_FALSE(QFileInfo::exists(LastingFile));
    EXPECT_TRUE(QDir(test::boundSysctlFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(readFile(m_windowsDir + "/KRVSYSCTL.000"), savedBefore);
}

// What a connection shows of the options in force, from `ss -tinmo` and the packets the peer received.
struct Seen {
    bool timestamps = false;
    bool sack = false;
    int receiveWindowScale = -1; // -1: no window scaling
    int reordering = 3;          // ss names it only when it is not the kernel's 3
    qint64 receiveBuffer = 0;
    QSet<int> ttls;
    QSet<bool> dontFragment;
};

Seen seenOn(const test::PeerNamespace::Transfer& transfer)
{
    Seen seen;
    const QStringList words = transfer.socket.split(' ');
    seen.timestamps = words.contains("ts");
    seen.sack = words.contains("sack");
    const auto scale = QRegularExpression(R"(\bwscale:(\d+),(\d+))").match(transfer.socket);
    if (scale.hasMatch())
        seen.receiveWindowScale = scale.captured(2).toInt();
    const auto reordering = QRegularExpression(R"(\breordering:(\d+))").match(transfer.socket);
    if (reordering.hasMatch())
        seen.reordering = reordering.captured(1).toInt();
    seen.receiveBuffer = QRegularExpression(R"(\brb(\d+))").match(transfer.socket).captured(1).toLongLong();
    for (const test::PeerNamespace::Packet& packet : transfer.received) {
        seen.ttls.insert(packet.ttl);
        seen.dontFragment.insert(packet.dontFragment);
    }
    return seen;
}

// The window scale this side offers: from the largest receive buffer it may use, net.ipv4.tcp_rmem's maximum
// or net.core.rmem_max.
int expectedWindowScale()
{
    const Values now = kernelValues();
    const std::string rmem = now.at("net.ipv4.tcp_rmem");
    const qint64 largest =
        std::max(std::stoll(rmem.substr(rmem.rfind(' ') + 1)), std::stoll(now.at("net.core.rmem_max")));
    return std::clamp(static_cast<int>(std::bit_width(static_cast<quint64>(largest))) - 1 - 15, 0, 14);
}

TEST_F(KernelTuningLive, ATransferOverAVethPairRunsWithTheAppliedOptions)
{
    const test::PeerNamespace peer;
    ASSERT_TRUE(peer.ok());
    constexpr std::size_t Bytes = 4 * 1024 * 1024;

    struct Step {
        const char* name;
        std::optional<ConnectionProfile> profile;
        bool timestamps;
        bool sack;
        bool windowScaling;
        int reordering;
        int ttl;
        bool dontFragment;
    };
    const Step steps[] = {
        {"as the namespace started", std::nullopt, true, false, true, 3, 100, false},
        {"dial-up", ConnectionProfile::Option7, false, true, false, 2, 64, true},
        {"cable", ConnectionProfile::Option6, false, true, true, 2, 64, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.profile)
            apply(*step.profile);
        const test::PeerNamespace::Transfer transfer = peer.transfer(Bytes);
        ASSERT_TRUE(transfer.done) << transfer.problem.toStdString();
        const Seen seen = seenOn(transfer);
        std::cout << step.name << ": " << transfer.socket.toStdString() << "\n";
        EXPECT_EQ(seen.timestamps, step.timestamps);
        EXPECT_EQ(seen.sack, step.sack);
        EXPECT_EQ(seen.receiveWindowScale, step.windowScaling ? expectedWindowScale() : -1);
        EXPECT_EQ(seen.reordering, step.reordering);
        const std::string rmem = kernelValues().at("net.ipv4.tcp_rmem");
        EXPECT_GT(seen.receiveBuffer, 0);
        EXPECT_LE(seen.receiveBuffer, std::stoll(rmem.substr(rmem.rfind(' ') + 1)));
        EXPECT_EQ(seen.ttls, QSet<int>{step.ttl});
        EXPECT_EQ(seen.dontFragment, QSet<bool>{step.dontFragment});
    }
}

// The helper run by hand, as a caller could: its exit status, what it said, and what the kernel holds.
struct HelperRun {
    int status = -1;
    QString said;
};

HelperRun runHelper(const QStringList& arguments)
{
    QProcess helper;
    helper.start(Helper, arguments);
    helper.waitForFinished(10000);
    return {helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1,
            QString::fromLocal8Bit(helper.readAllStandardError())};
}

TEST_F(KernelTuningLive, TheHelperRefusesWhatIsNotOnItsListOrOutOfRangeAndChangesNothing)
{
    struct Refusal {
        QStringList arguments;
        int status;
        const char* says;
    };
    const Refusal refusals[] = {
        {{"apply", "net.ipv4.tcp_congestion_control=reno"}, SysctlUnknownSetting, "not a setting this helper changes"},
        {{"apply", "net.ipv4.ip_default_ttl=64", "kernel.core_pattern=|/bin/sh"},
         SysctlUnknownSetting,
         "\"kernel.core_pattern\": not a setting"},
        {{"restore", "../../../etc/shadow=1"}, SysctlUnknownSetting, "not a setting this helper changes"},
        {{"apply", "/proc/sys/net/ipv4/ip_default_ttl=64"}, SysctlUnknownSetting, "not a setting"},
        {{"apply", "net.ipv4.ip_default_ttl=0"}, SysctlBadValue, "it takes 1 to 255"},
        {{"apply", "net.ipv4.ip_default_ttl=64", "net.ipv4.tcp_sack=2"}, SysctlBadValue, "it takes 0 to 1"},
        {{"apply", "net.ipv4.ip_default_ttl=64; reboot"}, SysctlBadValue, "it takes 1 to 255"},
        {{"apply", "net.ipv4.tcp_rmem=4096 8192"}, SysctlBadValue, "3 numbers from 1024 to 268435456"},
        {{"apply", "net.ipv4.tcp_rmem=9000 8192 100000"}, SysctlBadValue, "not decreasing"},
        {{"apply", "net.core.rmem_max=999999999999"}, SysctlBadValue, "it takes 1024 to 268435456"},
        {{"apply", "net.ipv4.ip_default_ttl"}, SysctlBadArguments, "as NAME=VALUE"},
        {{"apply", "net.ipv4.tcp_sack=1", "net.ipv4.tcp_sack=0"}, SysctlBadArguments, "each setting once"},
        {{"remove"}, SysctlBadArguments, "must be apply or restore"},
        {{}, SysctlBadArguments, "must be apply or restore"},
    };
    const Values before = kernelValues();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.arguments.join(' ').toStdString());
        const HelperRun run = runHelper(refusal.arguments);
        EXPECT_EQ(run.status, refusal.status);
        EXPECT_TRUE(run.said.contains(refusal.says)) << run.said.toStdString();
        EXPECT_EQ(kernelValues(), before);
        EXPECT_TRUE(QDir(test::boundSysctlFolder()).entryList(QDir::Files).isEmpty());
    }

    // What it takes, it writes; a setting the kernel holds read-only here is passed over, and said so.
    const HelperRun taken = runHelper({"apply", "net.ipv4.ip_default_ttl=99", "net.core.rmem_max=8192"});
    EXPECT_EQ(taken.status, SysctlDone) << taken.said.toStdString();
    EXPECT_EQ(kernelValues().at("net.ipv4.ip_default_ttl"), "99");
    if (!platform::kernelSettingWritable("net.core.rmem_max")) {
        EXPECT_TRUE(taken.said.contains("net.core.rmem_max is read-only here")) << taken.said.toStdString();
        EXPECT_EQ(kernelValues().at("net.core.rmem_max"), before.at("net.core.rmem_max"));
    }
    EXPECT_EQ(readFile(LastingFile), "# Kernel settings of Zephlane's connection profile; Zephlane's restore "
                                     "removes this file.\nnet.ipv4.ip_default_ttl = 99\nnet.core.rmem_max = 8192\n");
}

} // namespace
} // namespace zl::optimizer

int main(int argc, char* argv[])
{
    if (const auto status = zl::test::rerunInPrivateNamespaces(argc, argv))
        return *status;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
