// The connection profiles tune a real kernel: this program runs itself again in network and mount
// namespaces of its own (see support/private_kernel.h), and every kernel setting it changes is its own
// namespace's; the lasting settings file lands in a temporary folder bound over /etc/sysctl.d, and the kernel's
// original values in one bound over /var/lib/zephlane.
#include "optimizer/kernel_setting_rules.h"
#include "optimizer/kernel_tuning.h"
#include "optimizer/sysctl_helper/sysctl_helper_program.h"
#include "platform/sysctl/helper_kernel_settings.h"
#include "platform/sysctl/sysctl_files.h"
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
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

#include <sys/mount.h>

namespace zl::optimizer {
namespace {

using test::readFile;
using Values = std::map<std::string, std::string>;

// The sysctl helper built with the program. Every kernel read and write in these tests goes
// through it: kernelValues, the fixture's user program and runHelper.
const QString Helper = ZEPHLANE_PROGRAM_DIR "/zephlane-sysctl";
// The file the helper writes so the settings outlast a reboot. The tests check its content, and
// that it is the only file in the bound folder.
const QString LastingFile = "/etc/sysctl.d/90-zephlane.conf";

// Every setting the tuning may change, as /proc/sys shows it now.
Values kernelValues()
{
    // Keyed by setting name, so two snapshots compare whole with EXPECT_EQ. A setting the helper
    // cannot read is stored as "unreadable" rather than dropped, so it still takes part in every
    // comparison.
    Values values;
    platform::HelperKernelSettings kernel(Helper);
    for (const KernelSettingRule& rule : KernelSettingRules())
        values[std::string(rule.name)] =
            kernel.current(QString::fromUtf8(rule.name.data(), rule.name.size())).value_or("unreadable").toStdString();
    return values;
}

void writeOwnSetting(const std::string& name, const std::string& value)
{
    // Writes straight to /proc/sys without the helper, turning dots into slashes:
    // net.ipv4.ip_default_ttl goes to /proc/sys/net/ipv4/ip_default_ttl. The tests use it to put
    // the namespace in a state the helper did not make.
    std::ofstream("/proc/sys/" + QString::fromStdString(name).replace('.', '/').toStdString()) << value << '\n';
}

// Applies the connection profile as the user, with the extra network settings as asked, and no restart.
void applyAs(test::UserProgram& user, ConnectionProfile profile, bool extras = false)
{
    // Entered first so the answers and optimizer used below are this user's. The two-user test
    // relies on this to switch between its two programs.
    user.enter();
    PageChoices choices;
    choices.connection = profile;
    // Every page check is cleared, so only the connection profile (and the network import when
    // extras is set) reaches the kernel.
    choices.checks.fill(false);
    choices.setChecked(PageCheck::NetworkImport, extras);
    // Prompt answers taken in the order the apply asks for them.
    user.m_messages.answers = {true, false};
    test::applyToEnd(user.m_optimizer, choices);
}

// Restores as the user; what the restore answered.
bool restoreAs(test::UserProgram& user)
{
    user.enter();
    // One yes is queued, and restoreToEnd's result is passed back as is.
    user.m_messages.answers = {true};
    return test::restoreToEnd(user.m_optimizer, {});
}

bool noLastingSettings()
{
    // Both must hold: the lasting file is gone and the bound folder is empty. Any stray file the
    // helper leaves there therefore counts as a lasting setting.
    return !QFileInfo::exists(LastingFile) && QDir(test::boundSysctlFolder()).entryList(QDir::Files).isEmpty();
}

// The user program gets a HelperKernelSettings, so the optimizer changes the kernel through the
// real helper, as the tests' direct runHelper calls do.
class KernelTuningLive : public test::UserProgramFixture {
protected:
    KernelTuningLive() : UserProgramFixture(std::make_unique<platform::HelperKernelSettings>(Helper)) {}

    void SetUp() override
    {
        QString why;
        // Isolation comes before anything else. When private namespaces cannot be had the test is
        // skipped, and nothing touches the real kernel.
        if (!test::isolateKernelSettings(why))
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(QFileInfo(Helper).isExecutable());
        // The base SetUp runs before the lasting file and originals are cleared, so each test
        // starts with no lasting settings and no originals kept.
        UserProgramFixture::SetUp();
        // The bound folder lives for the whole run, so a file left by an earlier test would be
        // seen by this one.
        QFile::remove(LastingFile);
        startAgain();
    }

    // This namespace as it started, apart from every profile so that each change shows, and no originals kept.
    static void startAgain()
    {
        // Static so the multi-case tests can reset between cases as well as in SetUp.
        for (const auto& [name, value] : StartingValues)
            writeOwnSetting(name, value);
        // Removing the originals makes the next apply treat the kernel as untuned and record its
        // values afresh.
        QFile::remove(platform::KernelOriginalsFile);
    }

    // Later tests depend on these exact values. ip_default_ttl 100 is asserted in the first test
    // and searched for as "net.ipv4.ip_default_ttl = 100" in the originals file. tcp_rmem's
    // minimum 4096 is what rmemMin yields.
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

    void apply(ConnectionProfile profile, bool extras = false) { applyAs(*this, profile, extras); }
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
    // Read after SetUp, so it shows StartingValues plus whatever the namespace holds for the other
    // rules, such as net.core.rmem_max.
    const Values before = kernelValues();
    ASSERT_EQ(before.at("net.ipv4.ip_default_ttl"), "100");
    const std::string rmem = before.at("net.ipv4.tcp_rmem");
    // The profiles change only the middle and maximum of tcp_rmem. With "4096 131072 33554432" the
    // kept minimum is "4096".
    const std::string rmemMin = rmem.substr(0, rmem.find(' '));
    // net.core.rmem_max belongs to the first network namespace: the others may only read it.
    const bool rmemMaxFixed = !platform::kernelSettingWritable("net.core.rmem_max");

    // The cases run in turn on one kernel with no restore between them, so the cable case also
    // inherits dial-up's timestamps, sack, TTL and reordering.
    const ProfileCase cases[] = {
        {"dial-up (CONFCFG.001)",
         ConnectionProfile::DialUp,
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
         ConnectionProfile::Adsl,
         false,
         {{"net.ipv4.tcp_rmem", rmemMin + " 127776 511104"},
          {"net.core.rmem_max", "511104"},
          {"net.ipv4.tcp_window_scaling", "1"},
          {"net.ipv4.tcp_timestamps", "0"},
          {"net.ipv4.tcp_mtu_probing", "1"}}},
        {"cable with the extra network settings (CONFCFG.003 to 005)",
         ConnectionProfile::Cable,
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
        // The whole map is compared, so a setting changed that the profile does not name fails
        // here too.
        EXPECT_EQ(kernelValues(), expected);

        // The lasting file holds what the profile set; the kernel's own values were saved by the first apply.
        const QByteArray lasting = readFile(LastingFile);
        for (const auto& [name, value] : c.expected)
            EXPECT_TRUE(lasting.contains(QByteArray::fromStdString(settingLine(name, value)))) << lasting.toStdString();
        // Exactly one file in the bound folder: no temporary or second file is left by the write.
        EXPECT_EQ(QDir(test::boundSysctlFolder()).entryList(QDir::Files), QStringList{"90-zephlane.conf"});
        // That is mode 0644: the owner may read and write, everyone else may only read.
        EXPECT_EQ(QFileInfo(LastingFile).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                            QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        const QString backup = m_windowsDir + "/KRVSYSCTL.000";
        // The per-user record is captured on the first case and checked to hold every value from
        // before. On later cases it must stay byte-for-byte the same with the same modification
        // time, so later applies never rewrite it with a previous profile's values.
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

    // The restore follows all three applies at once. It must bring back the kernel as before the
    // first one, remove the lasting file and leave the record untouched.
    m_messages.answers = {true};
    EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
    EXPECT_EQ(kernelValues(), before);
    EXPECT_FALSE(QFileInfo::exists(LastingFile));
    EXPECT_TRUE(QDir(test::boundSysctlFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(readFile(m_windowsDir + "/KRVSYSCTL.000"), savedBefore);
}

// What a connection shows of the options in force, from `ss -tinmo` and the packets the peer received.
struct Seen {
    // Each field is filled by seenOn; the defaults are what it reports when ss prints nothing for
    // that option.
    bool timestamps = false;
    bool sack = false;
    int receiveWindowScale = -1; // -1: no window scaling
    int reordering = 3;          // ss names it only when it is not the kernel's 3
    qint64 receiveBuffer = 0;
    // Sets, so a single-element set means every received packet agreed on the value.
    QSet<int> ttls;
    QSet<bool> dontFragment;
};

Seen seenOn(const test::PeerNamespace::Transfer& transfer)
{
    Seen seen;
    // ss prints timestamps and SACK as the bare words "ts" and "sack", so whole-word membership is
    // enough.
    const QStringList words = transfer.socket.split(' ');
    seen.timestamps = words.contains("ts");
    seen.sack = words.contains("sack");
    // ss prints wscale as send,receive, so "wscale:7,9" gives a receive scale of 9. With no match
    // the -1 stays.
    const auto scale = QRegularExpression(R"(\bwscale:(\d+),(\d+))").match(transfer.socket);
    if (scale.hasMatch())
        seen.receiveWindowScale = scale.captured(2).toInt();
    const auto reordering = QRegularExpression(R"(\breordering:(\d+))").match(transfer.socket);
    if (reordering.hasMatch())
        seen.reordering = reordering.captured(1).toInt();
    // The receive buffer comes from skmem's rb field: "rb131072" gives 131072. With no match the
    // empty capture converts to 0, which the transfer test's EXPECT_GT rejects.
    seen.receiveBuffer = QRegularExpression(R"(\brb(\d+))").match(transfer.socket).captured(1).toLongLong();
    // Every packet the peer received counts, not only the first.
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
    // Read at call time, so it follows whatever the last apply set.
    const Values now = kernelValues();
    const std::string rmem = now.at("net.ipv4.tcp_rmem");
    // Takes the last number of tcp_rmem: "4096 131072 33554432" gives 33554432.
    const qint64 largest =
        std::max(std::stoll(rmem.substr(rmem.rfind(' ') + 1)), std::stoll(now.at("net.core.rmem_max")));
    // With largest 33554432 = 2^25, bit_width is 26, so 26 - 1 - 15 = 10. With 513920, bit_width
    // is 19, giving 3. The result is clamped to 0 to 14.
    return std::clamp(static_cast<int>(std::bit_width(static_cast<quint64>(largest))) - 1 - 15, 0, 14);
}

TEST_F(KernelTuningLive, ATransferOverAVethPairRunsWithTheAppliedOptions)
{
    // The peer side of the veth pair; every transfer in the loop runs against it.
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
    // Steps run in order with no restore. Cable sets no timestamps, sack, reordering, TTL or PMTU
    // value, so its row repeats dial-up's. Dial-up sets ip_no_pmtu_disc to 0, so packets carry
    // don't-fragment from then on.
    const Step steps[] = {
        {"as the namespace started", std::nullopt, true, false, true, 3, 100, false},
        {"dial-up", ConnectionProfile::DialUp, false, true, false, 2, 64, true},
        {"cable", ConnectionProfile::Cable, false, true, true, 2, 64, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The first step applies nothing and measures the namespace as it started.
        if (step.profile)
            apply(*step.profile);
        const test::PeerNamespace::Transfer transfer = peer.transfer(Bytes);
        ASSERT_TRUE(transfer.done) << transfer.problem.toStdString();
        const Seen seen = seenOn(transfer);
        // The raw ss line is printed so a failing step can be read back.
        std::cout << step.name << ": " << transfer.socket.toStdString() << "\n";
        EXPECT_EQ(seen.timestamps, step.timestamps);
        EXPECT_EQ(seen.sack, step.sack);
        // When scaling is on, the expected scale is recomputed from the kernel after this step's
        // apply rather than fixed per step.
        EXPECT_EQ(seen.receiveWindowScale, step.windowScaling ? expectedWindowScale() : -1);
        EXPECT_EQ(seen.reordering, step.reordering);
        const std::string rmem = kernelValues().at("net.ipv4.tcp_rmem");
        EXPECT_GT(seen.receiveBuffer, 0);
        // The buffer in use may not exceed tcp_rmem's current maximum.
        EXPECT_LE(seen.receiveBuffer, std::stoll(rmem.substr(rmem.rfind(' ') + 1)));
        EXPECT_EQ(seen.ttls, QSet<int>{step.ttl});
        EXPECT_EQ(seen.dontFragment, QSet<bool>{step.dontFragment});
    }
}

// The helper run by hand, as a caller could: its exit status, what it said, and what the kernel holds.
struct HelperRun {
    // -1 when the helper did not exit normally, so no real exit code is confused with a crash.
    int status = -1;
    QString said;
};

HelperRun runHelper(const QStringList& arguments)
{
    QProcess helper;
    helper.start(Helper, arguments);
    helper.waitForFinished(10000);
    // Only standard error is kept; every message the tests look for is read from it.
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
    // Each refusal must give its status and message and change nothing. Several cases mix a valid
    // setting with a bad one or repeat a name. They show the whole argument list is checked before
    // any write, since the kernel and bound folder stay as before.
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
        // No lasting file may appear either, not even for the valid setting in a mixed list.
        EXPECT_TRUE(QDir(test::boundSysctlFolder()).entryList(QDir::Files).isEmpty());
    }

    // What it takes, it writes; a setting the kernel holds read-only here is passed over, and said so.
    const HelperRun taken = runHelper({"apply", "net.ipv4.ip_default_ttl=99", "net.core.rmem_max=8192"});
    EXPECT_EQ(taken.status, SysctlDone) << taken.said.toStdString();
    EXPECT_EQ(kernelValues().at("net.ipv4.ip_default_ttl"), "99");
    // Only checked where the namespace holds rmem_max read-only; where it is writable the helper
    // writes it.
    if (!platform::kernelSettingWritable("net.core.rmem_max")) {
        EXPECT_TRUE(taken.said.contains("net.core.rmem_max is read-only here")) << taken.said.toStdString();
        EXPECT_EQ(kernelValues().at("net.core.rmem_max"), before.at("net.core.rmem_max"));
    }
    // The lasting file is the header line followed by the settings in argument order. It includes
    // rmem_max even when the kernel kept its own value.
    EXPECT_EQ(readFile(LastingFile), "# Kernel settings of Zephlane's connection profile; Zephlane's restore "
                                     "removes this file.\nnet.ipv4.ip_default_ttl = 99\nnet.core.rmem_max = 8192\n");
}

TEST_F(KernelTuningLive, TwoUsersInTurnLeaveTheMachineAsItWasWhicheverRestoresFirst)
{
    const Values before = kernelValues();
    struct Order {
        const char* name;
        bool firstRestoresFirst;
    };
    const Order orders[] = {
        {"A apply, B apply, B restore, A restore", false},
        {"A apply, B apply, A restore, B restore", true},
    };
    // Each order starts from the same namespace and with no originals kept.
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        startAgain();
        // Two separate user programs, each with its own helper-backed settings and its own record.
        test::UserProgram a(std::make_unique<platform::HelperKernelSettings>(Helper));
        test::UserProgram b(std::make_unique<platform::HelperKernelSettings>(Helper));
        a.prepare();
        b.prepare();
        // prepare can fail with a fatal assertion, which does not stop this test by itself; this
        // stops it before applying.
        ASSERT_FALSE(HasFatalFailure());

        applyAs(a, ConnectionProfile::DialUp);
        applyAs(b, ConnectionProfile::Cable, true);
        // B's own record of the kernel before its apply holds A's profile.
        EXPECT_TRUE(readFile(b.m_windowsDir + "/KRVSYSCTL.000").contains("net.ipv4.ip_default_ttl = 64"));
        EXPECT_NE(kernelValues(), before);

        test::UserProgram& first = order.firstRestoresFirst ? a : b;
        test::UserProgram& second = order.firstRestoresFirst ? b : a;
        // Whichever restores first, the kernel returns to before, even when B's record holds A's
        // values. The second restore must then leave it there.
        EXPECT_TRUE(restoreAs(first));
        EXPECT_EQ(kernelValues(), before);
        EXPECT_TRUE(noLastingSettings());
        EXPECT_TRUE(restoreAs(second));
        EXPECT_EQ(kernelValues(), before);
        EXPECT_TRUE(noLastingSettings());
    }
}

TEST_F(KernelTuningLive, TheOriginalsAreKeptByTheFirstApplyAndReplacedOnlyWhileOurLastingSettingsAreGone)
{
    const QString originals = platform::KernelOriginalsFile;
    const Values before = kernelValues();
    // The helper is run directly, so this test sees its behaviour without the optimizer around it.
    ASSERT_EQ(runHelper({"apply", "net.ipv4.ip_default_ttl=64"}).status, SysctlDone);
    // Every setting of the rules, not only the one changed.
    const QByteArray kept = readFile(originals);
    // Every readable setting of the rules is kept, not only the one changed; unreadable ones
    // cannot be compared.
    for (const auto& [name, value] : before) {
        if (value != "unreadable") {
            EXPECT_TRUE(kept.contains(QByteArray::fromStdString(settingLine(name, value)))) << kept.toStdString();
        }
    }
    EXPECT_EQ(QFileInfo(originals).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);

    // Tuned by us: a second apply, and a restore, leave them as they are.
    ASSERT_EQ(runHelper({"apply", "net.ipv4.ip_default_ttl=70"}).status, SysctlDone);
    EXPECT_EQ(readFile(originals), kept);
    // A restore with no values writes back the originals and leaves the originals file as it was.
    ASSERT_EQ(runHelper({"restore"}).status, SysctlDone);
    EXPECT_EQ(readFile(originals), kept);
    EXPECT_EQ(kernelValues(), before);
    EXPECT_TRUE(noLastingSettings());

    // Not tuned by us: the kernel's values then are its originals.
    writeOwnSetting("net.ipv4.ip_default_ttl", "90");
    ASSERT_EQ(runHelper({"apply", "net.ipv4.ip_default_ttl=64"}).status, SysctlDone);
    EXPECT_TRUE(readFile(originals).contains("net.ipv4.ip_default_ttl = 90\n")) << readFile(originals).toStdString();
    // The restore is given 100, yet the kernel ends at 90: a whole originals file wins over the
    // values given.
    ASSERT_EQ(runHelper({"restore", "net.ipv4.ip_default_ttl=100"}).status, SysctlDone);
    EXPECT_EQ(kernelValues().at("net.ipv4.ip_default_ttl"), "90");
}

TEST_F(KernelTuningLive, ARestoreWithoutTheUsersRecordStillRemovesOurLastingSettings)
{
    struct Case {
        const char* name;
        // When false, the machine-wide originals file is removed too, before the restore.
        bool originalsKept; // the machine-wide originals stay
        bool backToBefore;
    };
    const Case cases[] = {
        {"the user's record removed", true, true},
        {"the user's record and the originals removed", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        const Values before = kernelValues();
        apply(ConnectionProfile::DialUp);
        const Values tuned = kernelValues();
        ASSERT_TRUE(QFileInfo::exists(LastingFile));
        ASSERT_TRUE(QFile::remove(m_windowsDir + "/KRVSYSCTL.000"));
        // Short-circuit: the originals are removed only in the second case, and that removal must
        // succeed.
        ASSERT_TRUE(c.originalsKept || QFile::remove(platform::KernelOriginalsFile));

        m_messages.answers = {true};
        EXPECT_TRUE(test::restoreToEnd(m_optimizer, {}));
        EXPECT_TRUE(noLastingSettings());
        // With the originals gone and no record, the restore still removes the lasting settings
        // but has nothing to write back, so the kernel stays tuned.
        EXPECT_EQ(kernelValues(), c.backToBefore ? before : tuned);
    }
}

TEST_F(KernelTuningLive, TheHelpersRestoreWritesBackOnlyAWholeOriginalsFileAndElseTheGivenValues)
{
    const Values originals = kernelValues();
    ASSERT_EQ(runHelper({"apply", "net.ipv4.ip_default_ttl=64"}).status, SysctlDone);
    const QByteArray whole = readFile(platform::KernelOriginalsFile);
    // 100 is StartingValues' TTL, recorded by this first apply.
    ASSERT_TRUE(whole.contains("net.ipv4.ip_default_ttl = 100\n")) << whole.toStdString();

    // Given values apart from the originals in every setting a damaged file could hold.
    const Values given{
        {"net.ipv4.tcp_rmem", "4096 65536 1048576"},
        {"net.ipv4.tcp_window_scaling", "0"},
        {"net.ipv4.tcp_timestamps", "0"},
        {"net.ipv4.tcp_sack", "1"},
        {"net.ipv4.ip_default_ttl", "77"},
        {"net.ipv4.ip_no_pmtu_disc", "0"},
        {"net.ipv4.tcp_mtu_probing", "1"},
        {"net.ipv4.tcp_reordering", "5"},
        {"net.ipv4.tcp_syn_retries", "4"},
        {"net.ipv4.tcp_keepalive_time", "600"},
        {"net.ipv4.tcp_keepalive_intvl", "30"},
    };
    // The restore arguments are built from given, and withGiven is what the kernel should hold if
    // only these values are written back.
    QStringList restore{"restore"};
    Values withGiven = originals;
    for (const auto& [name, value] : given) {
        restore.append(QString::fromStdString(name + "=" + value));
        withGiven[name] = value;
    }
    QByteArray randomBytes;
    // A fixed seed, so each run feeds the helper the same bytes.
    std::mt19937 bytes(20260);
    for (int i = 0; i < 400; ++i)
        randomBytes.append(static_cast<char>(bytes()));
    QByteArray outOfRange = whole;
    // 1000 is outside the 1 to 255 range the helper enforces for this setting.
    outOfRange.replace("net.ipv4.ip_default_ttl = 100\n", "net.ipv4.ip_default_ttl = 1000\n");

    struct Case {
        const char* name;
        QByteArray content;
        bool damaged;
    };
    // For the last-line case, "a\nb\n" has size 4. lastIndexOf('\n', 2) is 1, and left(2) keeps
    // "a\n".
    const Case cases[] = {
        {"whole", whole, false},
        {"empty", "", true},
        {"cut in half", whole.left(whole.size() / 2), true},
        {"its last line cut off", whole.left(whole.lastIndexOf('\n', whole.size() - 2) + 1), true},
        {"random bytes", randomBytes, true},
        {"a value out of range", outOfRange, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from StartingValues with the TTL tuned to 64, the originals file
        // replaced and a lasting file present, so the restore has something to undo.
        startAgain();
        writeOwnSetting("net.ipv4.ip_default_ttl", "64");
        ASSERT_TRUE(test::writeFile(platform::KernelOriginalsFile, c.content));
        ASSERT_TRUE(test::writeFile(LastingFile, "net.ipv4.ip_default_ttl = 64\n"));
        const HelperRun run = runHelper(restore);
        EXPECT_EQ(run.status, SysctlDone) << run.said.toStdString();
        EXPECT_EQ(run.said.contains("is damaged and is not written back"), c.damaged) << run.said.toStdString();
        // A damaged file gives way to the given values. A whole file is written back and the given
        // values are ignored.
        EXPECT_EQ(kernelValues(), c.damaged ? withGiven : originals);
        EXPECT_TRUE(noLastingSettings());
        // The restore neither rewrites nor deletes the originals file, damaged or not.
        EXPECT_EQ(readFile(platform::KernelOriginalsFile), c.content);
    }
}

TEST_F(KernelTuningLive, WithoutRoomForTheOriginalsTheHelpersApplyChangesNothing)
{
    struct Case {
        const char* name;
        const char* options; // of a tmpfs of a few pages over the helper's folder
        bool fill;
        const char* says;
    };
    const Case cases[] = {
        {"a full disk", "size=16k,mode=0755", true, "No space left on device"},
        {"a read-only folder", "size=16k,mode=0755", false, "Read-only file system"},
    };
    const Values before = kernelValues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A small tmpfs is mounted over the helper's state folder, hiding the bound folder there
        // for this case.
        ASSERT_EQ(::mount("tmpfs", platform::HelperStateFolder, "tmpfs", 0, c.options), 0) << std::strerror(errno);
        if (c.fill) {
            std::ofstream fill(std::string(platform::HelperStateFolder) + "/fill", std::ios::binary);
            const std::string page(4096, 'x');
            // Pages are written until a write or flush fails, leaving no room for the originals
            // file.
            while (fill.write(page.data(), static_cast<std::streamsize>(page.size())) && fill.flush()) {
            }
        } else {
            // Remounting the fresh tmpfs read-only makes the same write fail with a different
            // error.
            ASSERT_EQ(::mount(nullptr, platform::HelperStateFolder, nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
        const HelperRun run = runHelper({"apply", "net.ipv4.ip_default_ttl=64", "net.ipv4.tcp_sack=1"});
        // Unmounted right after the run and before the expectations, so a failed check cannot
        // leave the tmpfs over later cases. Detaching uncovers the bound folder again.
        ASSERT_EQ(::umount2(platform::HelperStateFolder, MNT_DETACH), 0) << std::strerror(errno);
        EXPECT_EQ(run.status, SysctlOriginalsFailed);
        EXPECT_TRUE(run.said.contains("could not keep the kernel's original values")) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(c.says)) << run.said.toStdString();
        // Without the originals kept, the helper writes neither the kernel nor a lasting file.
        EXPECT_EQ(kernelValues(), before);
        EXPECT_TRUE(noLastingSettings());
    }
}

} // namespace
} // namespace zl::optimizer

int main(int argc, char* argv[])
{
    // A returned status means this process only passes on the status of its run in the private
    // namespaces. None means this process is inside them and runs the tests.
    if (const auto status = zl::test::rerunInPrivateNamespaces(argc, argv))
        return *status;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
