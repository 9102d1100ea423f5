#include "platform/history/sqlite_usage_store.h"
#include "platform/network/netlink_interface_table.h"
#include "platform/network/snmp_counters.h"
#include "support/manual_clock.h"
#include "support/manual_wall_clock.h"
#include "support/veth_namespaces.h"
#include "traffic/traffic_monitor.h"
#include "traffic/usage_history.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zl;
using namespace zl::traffic;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t Always = std::numeric_limits<std::int64_t>::max();

std::int64_t utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

// The bytes a burst of datagrams puts on the wire.
std::uint64_t burst(int count, std::size_t payload)
{
    return static_cast<std::uint64_t>(count) * (payload + test::VethNamespaces::UdpFrameOverhead);
}

// One run of the program's history inside namespace "a": the monitor reading the real interface table
// once a tick, the history keeping what it reads in the file.
struct ProgramRun {
    ProgramRun(const test::VethNamespaces& namespaces, const QString& file, const platform::BootFacts& boot,
               test::ManualWallClock& wall)
        : wall(wall)
    {
        const test::VethNamespaces::Inside inside(namespaces, 'a');
        table = std::make_unique<platform::NetlinkInterfaceTable>();
        ipCounters = std::make_unique<platform::SnmpIpCounters>();
        monitor = std::make_unique<TrafficMonitor>(*table, *ipCounters, clock);
        store = std::make_unique<platform::SqliteUsageStore>(file);
        history = std::make_unique<UsageHistory>(*store, boot, wall, clock);
        QObject::connect(monitor.get(), &TrafficMonitor::sampled, history.get(), &UsageHistory::take);
    }

    // A tick a second after the previous one, on both clocks.
    void tick()
    {
        clock.time += 1s;
        wall.time += 1;
        monitor->tick();
    }

    test::ManualWallClock& wall;
    test::ManualClock clock;
    std::unique_ptr<platform::NetlinkInterfaceTable> table;
    std::unique_ptr<platform::SnmpIpCounters> ipCounters;
    std::unique_ptr<TrafficMonitor> monitor;
    std::unique_ptr<platform::SqliteUsageStore> store;
    std::unique_ptr<UsageHistory> history;
};

struct Sums {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

Sums sumOf(const std::vector<platform::UsageRow>& rows, const QString& interface)
{
    Sums sums;
    for (const platform::UsageRow& row : rows) {
        if (row.interface == interface) {
            sums.received += row.received;
            sums.sent += row.sent;
        }
    }
    return sums;
}

// A user's month in a few minutes: the program keeps the traffic of a veth pair whose only packets are the
// test's own, through restarts, a kill, a device made anew and a new boot.
class UsageHistoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::VethNamespaces::isRoot())
            GTEST_SKIP() << "needs root for network namespaces";
        ASSERT_TRUE(namespaces.ok());
        ASSERT_TRUE(folder.isValid());
    }

    ProgramRun& start(const platform::BootFacts& boot)
    {
        run = std::make_unique<ProgramRun>(namespaces, file, boot, wall);
        return *run;
    }

    // The program's end: the last write, then nothing holds the file.
    void exit()
    {
        ASSERT_TRUE(run->history->write());
        run.reset();
    }

    void send(char from, int count, std::size_t payload)
    {
        ASSERT_TRUE(namespaces.sendUdp(from, count, payload));
        (from == 'a' ? sent : received) += burst(count, payload);
    }

    // What the file holds for v0: each direction equal to what went through it, to the byte, in the hours
    // and in the days alike.
    void expectKeptToTheByte(const char* when)
    {
        platform::SqliteUsageStore stored(file, platform::SqliteUsageStore::Access::ReadOnly);
        const Sums hours = sumOf(stored.hours(0, Always), "name:v0");
        const Sums days = sumOf(stored.days(0, Always), "name:v0");
        EXPECT_EQ(hours.sent, sent) << when;
        EXPECT_EQ(hours.received, received) << when;
        EXPECT_EQ(days.sent, sent) << when;
        EXPECT_EQ(days.received, received) << when;
    }

    test::VethNamespaces namespaces;
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    test::ManualWallClock wall;
    std::unique_ptr<ProgramRun> run;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
};

} // namespace

TEST_F(UsageHistoryTest, EveryByteKeptAcrossRestartsGapsResetsAndBoots)
{
    const platform::BootFacts firstBoot{"boot-one", utc("2026-03-10T20:00:00Z")};
    wall.time = utc("2026-03-10T23:50:00Z");

    // First run: the counters' whole values are the traffic since the boot.
    send('a', 4, 700);
    start(firstBoot).tick();
    send('a', 10, 1000);
    send('b', 3, 500);
    run->tick();
    exit();
    expectKeptToTheByte("after the first run");

    // Closed across midnight: what moved meanwhile is still in the counters, shared out over the gap.
    send('a', 20, 1200);
    wall.time = utc("2026-03-11T00:10:00Z");
    start(firstBoot).tick();
    const std::vector<platform::UsageRow> gap = run->history->unwritten();
    ASSERT_EQ(gap.size(), 2u) << "the hours on both sides of midnight";
    EXPECT_EQ(gap[0].start, utc("2026-03-10T23:00:00Z"));
    EXPECT_EQ(gap[1].start, utc("2026-03-11T00:00:00Z"));
    EXPECT_GT(gap[0].sent, 0u);
    EXPECT_GT(gap[1].sent, gap[0].sent) << "ten minutes after midnight against nine before";
    exit();
    expectKeptToTheByte("after the gap");
    {
        platform::SqliteUsageStore stored(file, platform::SqliteUsageStore::Access::ReadOnly);
        EXPECT_EQ(stored.days(0, Always).size(), 2u) << "a UTC day on each side of midnight";
    }

    // The device made anew while the program runs: its counters start again from zero under a new index,
    // and everything on them is new traffic.
    start(firstBoot).tick();
    send('a', 5, 900);
    run->tick();
    ASSERT_TRUE(namespaces.recreatePair());
    send('a', 7, 300);
    send('b', 2, 100);
    run->tick();
    run->tick();
    exit();
    expectKeptToTheByte("after the device was made anew");

    // A new boot, known by its id: the counters hold only what moved since, all of it counted, none twice.
    ASSERT_TRUE(namespaces.recreatePair());
    send('a', 9, 400);
    wall.time += 3600;
    const platform::BootFacts secondBoot{"boot-two", wall.time - 600};
    start(secondBoot).tick();
    run->tick();
    exit();
    expectKeptToTheByte("after the new boot");
}

TEST_F(UsageHistoryTest, KilledBetweenWritesLosesNothing)
{
    const platform::BootFacts boot{"boot-one", utc("2026-05-01T08:00:00Z")};
    wall.time = utc("2026-05-01T09:00:00Z");
    start(boot).tick();
    exit();

    // The program in a process of its own, ticking fast and writing every sixty ticks, killed without warning.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgramRun killed(namespaces, file, boot, wall);
        for (;;) {
            killed.tick();
            std::this_thread::sleep_for(5ms);
        }
    }
    const auto written = [&] {
        platform::SqliteUsageStore stored(file, platform::SqliteUsageStore::Access::ReadOnly);
        return sumOf(stored.hours(0, Always), "name:v0").sent;
    };
    send('a', 12, 1100);
    for (int i = 0; i < 1000 && written() < sent; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(written(), sent) << "a write since the burst";
    send('a', 6, 800); // after the last write, so far only in the child's memory or not even read
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    wall.time += 2 * 3600; // beyond every tick the child made
    start(boot).tick();
    exit();
    expectKeptToTheByte("after the kill");
}

TEST_F(UsageHistoryTest, FileIsPrivateToItsOwner)
{
    start({"boot", utc("2026-01-01T00:00:00Z")}).tick();
    ASSERT_TRUE(run->history->write());
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    for (const QString& path : {file, file + "-wal"}) {
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_TRUE(QFile::permissions(path) & QFileDevice::WriteOwner) << path.toStdString();
        EXPECT_FALSE(QFile::permissions(path) & others) << path.toStdString();
    }
}
