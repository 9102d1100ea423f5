/*
 * Checks the traffic quota against a temporary history file: the period's counted use, built from
 * stored hourly rows plus rows not yet written, the desktop warnings a watch raises, the tooltip
 * text it emits, and the quota settings kept in the file. Each test starts with a store holding a
 * 10 GB quota from the 31st, and a manual wall clock set to noon on 10 February. Rows go straight
 * into the store, and only eth0 is marked counted.
 */
#include "platform/history/sqlite_usage_store.h"
#include "platform/session/desktop_notifications.h"
#include "support/manual_wall_clock.h"
#include "traffic/quota_watch.h"
#include "traffic/usage_quota.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zl;
using namespace zl::traffic;

namespace {

// Binary gigabyte: the texts the watch emits show 5 * GB as "5.000 GB", so its units divide by
// 1024.
constexpr std::uint64_t GB = 1024ull * 1024 * 1024;

// Seconds since the epoch for an ISO 8601 time; every string used here ends in Z, so it is read as
// UTC.
std::int64_t utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

// Keeps each notification as "summary: body", so tests can compare whole texts, and reports every
// one as shown.
struct RecordedNotifications final : platform::DesktopNotifications {
    bool notify(const QString& summary, const QString& body) override
    {
        told.append(summary + ": " + body);
        return true;
    }
    QStringList told;
};

// A history file with a counted card and a software link, and a quota of 10 GB from the 31st of each month.
class QuotaTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Makes the process's local time UTC, so any day boundary worked out from local time
        // agrees with the UTC dates below.
        qputenv("TZ", "UTC");
        ASSERT_TRUE(store->isAvailable());
        QuotaSettings settings;
        settings.bytes = 10 * GB;
        // The 31st clamps to a short month's last day. The period holding 10 February therefore
        // began on 31 January, and the next begins on 28 February.
        settings.firstDay = 31;
        ASSERT_TRUE(writeQuotaSettings(*store, settings));
        clock.time = utc("2026-02-10T12:00:00Z");
    }

    // Stores one hourly row for the interface starting at the given time. Only eth0 is marked
    // counted, so rows under any other name stay out of the quota.
    void use(const char* at, std::uint64_t received, std::uint64_t sent, const char* interface = "eth0")
    {
        platform::InterfaceMark mark;
        mark.id = mark.name = QString::fromLatin1(interface);
        mark.counted = mark.id == "eth0";
        const platform::UsageRow row{mark.id, utc(at), received, sent};
        ASSERT_EQ(store->write({&row, 1}, {&mark, 1}, 0), platform::UsageWrite::Written);
    }

    // The program as it starts: a watch of its own over the same file.
    std::unique_ptr<QuotaWatch> startWatch()
    {
        // Each watch reads the test's unwritten vector whenever it asks, so rows pushed after the
        // watch is made are still seen. The second function answers an empty string for any name.
        return std::make_unique<QuotaWatch>(QuotaWatch::Sources{
            *store, clock, notifications, [this] { return unwritten; }, [](const QString&) { return QString(); }});
    }

    QTemporaryDir folder;
    std::unique_ptr<platform::SqliteUsageStore> store =
        std::make_unique<platform::SqliteUsageStore>(folder.filePath("usage.db"));
    test::ManualWallClock clock;
    RecordedNotifications notifications;
    std::vector<platform::UsageRow> unwritten;
};

} // namespace

TEST_F(QuotaTest, UseCountsThePeriodsCountedTrafficAndSharesOutWhatIsLeft)
{
    use("2026-01-30T10:00:00Z", 5 * GB, 0);  // before the period, which starts on the 31st
    use("2026-01-31T10:00:00Z", 2 * GB, 1 * GB);
    use("2026-02-05T10:00:00Z", 1 * GB, 0, "veth0"); // not counted
    unwritten.push_back({"eth0", utc("2026-02-10T11:00:00Z"), GB, 0});
    QuotaSettings settings = readQuotaSettings(*store);
    // Counted both ways, the period holds 2 + 1 GB from 31 January plus the unwritten 1 GB, 4 GB
    // in all. The 30 January row falls before the period and the veth0 row is not counted. That
    // leaves 6 GB over 18 days.
    const QuotaUse both = quotaUse(*store, settings, unwritten, clock.time, QTimeZone("UTC"));
    EXPECT_EQ(both.periodStart, QDate(2026, 1, 31));
    EXPECT_EQ(both.used, 4 * GB);
    EXPECT_EQ(both.percent, 40);
    EXPECT_EQ(both.daysLeft, 18) << "from the 10th of February to the 28th, the next period's first day";
    EXPECT_EQ(both.dailyLeft, 6 * GB / 18);

    // Sent alone is the 1 GB of 31 January; received alone is the 2 GB stored plus the 1 GB
    // unwritten.
    settings.counts = QuotaCounts::Sent;
    EXPECT_EQ(quotaUse(*store, settings, unwritten, clock.time, QTimeZone("UTC")).used, 1 * GB);
    settings.counts = QuotaCounts::Received;
    EXPECT_EQ(quotaUse(*store, settings, unwritten, clock.time, QTimeZone("UTC")).used, 3 * GB);
}

TEST_F(QuotaTest, EachWarningOncePerPeriodAcrossRestarts)
{
    auto watch = startWatch();
    QSignalSpy tips(watch.get(), &QuotaWatch::tipChanged);
    use("2026-02-01T10:00:00Z", 5 * GB, 0);
    watch->check();
    EXPECT_TRUE(notifications.told.isEmpty());
    ASSERT_EQ(tips.count(), 1);
    // 5 GB used leaves 5 GB for 18 days: 5 * 1024 / 18 = 284.444 MB a day. Reaching half the quota
    // raises no notification.
    EXPECT_EQ(tips.at(0).at(0).toString(), "5.000 GB of 10.000 GB used, 284.444 MB a day left");

    // 8.5 GB reaches 80 %; the second check in the same period tells nothing new.
    use("2026-02-02T10:00:00Z", 3 * GB + GB / 2, 0);
    watch->check();
    watch->check();
    ASSERT_EQ(notifications.told.size(), 1);
    EXPECT_EQ(notifications.told.at(0), "Traffic quota: 80 % of your traffic quota is used: 8.500 GB of 10.000 GB.");

    // The program restarts: the 80 % warning was told this period and stays told.
    watch = startWatch();
    // A fresh watch over the same file must not repeat the warning, which holds only if what was
    // told outlives the watch object.
    watch->check();
    EXPECT_EQ(notifications.told.size(), 1);

    // 10.5 GB passes 100 %, the next warning.
    use("2026-02-03T10:00:00Z", 2 * GB, 0);
    watch->check();
    ASSERT_EQ(notifications.told.size(), 2);
    EXPECT_TRUE(notifications.told.at(1).startsWith("Traffic quota: 100 % of your traffic quota is used: 10.500 GB")) << notifications.told.at(1).toStdString();
    watch->check();
    EXPECT_EQ(notifications.told.size(), 2);

    // A new period: the warnings come again when it reaches them, the highest reached only.
    clock.time = utc("2026-03-02T08:00:00Z");
    // On 2 March the period began on 28 February, the 31st clamped, so only this 11 GB row counts.
    // It passes 80 % and 100 % at once, and only the 100 % warning is told.
    use("2026-03-01T10:00:00Z", 11 * GB, 0);
    watch->check();
    ASSERT_EQ(notifications.told.size(), 3);
    EXPECT_TRUE(notifications.told.at(2).startsWith("Traffic quota: 100 % of your traffic quota is used: 11.000 GB")) << notifications.told.at(2).toStdString();
}

TEST_F(QuotaTest, NoQuotaNoWarningAndTheTipIsTheName)
{
    // Default settings carry no quota: even 500 GB raises no notification, and the tip is just the
    // program's name.
    ASSERT_TRUE(writeQuotaSettings(*store, QuotaSettings{}));
    use("2026-02-01T10:00:00Z", 500 * GB, 0);
    auto watch = startWatch();
    QSignalSpy tips(watch.get(), &QuotaWatch::tipChanged);
    watch->check();
    EXPECT_TRUE(notifications.told.isEmpty());
    ASSERT_EQ(tips.count(), 1);
    EXPECT_EQ(tips.at(0).at(0).toString(), "Zephlane");
}

TEST_F(QuotaTest, SettingsKeptAsWritten)
{
    QuotaSettings settings;
    settings.bytes = 3 * GB;
    settings.counts = QuotaCounts::Received;
    settings.firstDay = 15;
    settings.warnAt = {50, 90, 120};
    ASSERT_TRUE(writeQuotaSettings(*store, settings));
    // Reopening the file makes the settings come back from storage rather than from the old store
    // object. Equality needs every field to match, the three warning levels included.
    store = std::make_unique<platform::SqliteUsageStore>(folder.filePath("usage.db"));
    EXPECT_EQ(readQuotaSettings(*store), settings);
}
