/*
 * Tests the rules that turn interface counter reads into hourly byte rows, and those rows into
 * reports. A recorder is fed timed reads of interface tables, and its pending rows are summed per
 * interface and UTC hour. Free helpers are checked for which interfaces count by default, for
 * spreading bytes over hours and for billing period starts. A store on a temporary file, filled
 * with one received byte per hour, is then read back by hour, day, month and billing period in
 * real time zones, after old hours are pruned, and as CSV, JSON and text reports.
 */
#include "platform/history/sqlite_usage_store.h"
#include "support/interface_rows.h"
#include "traffic/usage_periods.h"
#include "traffic/usage_recorder.h"
#include "traffic/usage_report.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace zl;
using namespace zl::traffic;

namespace {

std::int64_t utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch();
}

platform::InterfaceRow row(const char* name, std::uint32_t index, std::uint64_t received, std::uint64_t sent = 0)
{
    return test::interfaceRow(name, index, received, sent);
}

// A hardware Ethernet card with a permanent address, which becomes its identity (the Card id
// below). Its 10 Mbit/s speed allows at most 1,250,000 bytes a second, which bounds what one read
// may add.
platform::InterfaceRow cardRow(const char* name, std::uint32_t index, std::uint64_t received)
{
    platform::InterfaceRow card = row(name, index, received);
    card.hardware = true;
    card.type = platform::if_type::Ethernet;
    card.speed = 10'000'000; // 10 Mbit/s
    card.permanentAddress = {0x00, 0x1b, 0x21, 0x0a, 0x0b, 0x0c};
    return card;
}

// One read of the interface table at a UTC time under a boot id; all reads share one boot time,
// 06:00 on 1 June.
struct Read {
    std::vector<platform::InterfaceRow> rows;
    const char* at;
    const char* boot = "one";
};

// Received bytes by interface and UTC hour.
using Hours = std::map<std::pair<QString, std::int64_t>, std::uint64_t>;

// Feeds the reads in order to one fresh recorder, then sums the received bytes of its pending rows
// by interface and hour start. A case passes only if every byte lands in the expected hour and
// nowhere else.
Hours recorded(const std::vector<Read>& reads)
{
    UsageRecorder recorder({});
    for (const Read& read : reads)
        recorder.record(read.rows, utc(read.at), {QString::fromLatin1(read.boot), utc("2026-06-01T06:00:00Z")});
    Hours hours;
    for (const platform::UsageRow& usage : recorder.pending())
        hours[{usage.interface, usage.start}] += usage.received;
    return hours;
}

struct RuleCase {
    const char* what;
    std::vector<Read> reads;
    Hours expected;
};

// The id a card gets from its permanent address; interfaces without one appear as name: followed
// by their name.
const QString Card = "address:00:1b:21:0a:0b:0c";

std::pair<QString, std::int64_t> at(const QString& interface, const char* hour)
{
    return {interface, utc(hour)};
}

} // namespace

TEST(UsageRules, CountersBecomeBytesByHour)
{
    // Worked numbers: 7200 bytes seen at 08:00, two hours after the 06:00 boot, split 3600 per
    // hour. 1000 seen at 09:00 splits over three hours as 333, 333, 334, and the later 300 counts
    // as all new. A gap of 3601 bytes over the hour from 10:00:01 leaves 2 in the 11:00 hour.
    // 100,000,000 bytes in one second exceed the card's 1,250,000, so only the next 5000 count.
    const std::vector<RuleCase> cases{
        {"first sight on the boot: everything since the boot, shared out over its hours",
         {{{row("v0", 3, 7200)}, "2026-06-01T08:00:00Z"}},
         {{at("name:v0", "2026-06-01T06:00:00Z"), 3600}, {at("name:v0", "2026-06-01T07:00:00Z"), 3600}}},
        {"a counter that went down was reset: its new value is all new traffic, never a wrap",
         {{{row("v0", 3, 1000)}, "2026-06-01T09:00:00Z"}, {{row("v0", 3, 300)}, "2026-06-01T09:00:01Z"}},
         {{at("name:v0", "2026-06-01T06:00:00Z"), 333},
          {at("name:v0", "2026-06-01T07:00:00Z"), 333},
          {at("name:v0", "2026-06-01T08:00:00Z"), 334},
          {at("name:v0", "2026-06-01T09:00:00Z"), 300}}},
        {"a device back under a new index counts from zero though its counters are higher",
         {{{row("v0", 3, 0)}, "2026-06-01T09:00:00Z"}, {{row("v0", 4, 1500)}, "2026-06-01T09:00:01Z"}},
         {{at("name:v0", "2026-06-01T09:00:00Z"), 1500}}},
        {"a gap while nothing read is shared out over its hours, to the byte",
         {{{row("v0", 3, 0)}, "2026-06-01T10:00:00Z"}, {{row("v0", 3, 1001)}, "2026-06-01T10:00:01Z"},
          {{row("v0", 3, 1001 + 3601)}, "2026-06-01T11:00:01Z"}},
         {{at("name:v0", "2026-06-01T10:00:00Z"), 1001 + 3599}, {at("name:v0", "2026-06-01T11:00:00Z"), 2}}},
        {"a clock set back puts the bytes into the hour it shows, never a negative or doubled one",
         {{{row("v0", 3, 0)}, "2026-06-01T12:00:00Z"}, {{row("v0", 3, 500)}, "2026-06-01T10:30:00Z"},
          {{row("v0", 3, 800)}, "2026-06-01T10:30:01Z"}},
         {{at("name:v0", "2026-06-01T10:00:00Z"), 800}}},
        {"a new boot: the counters hold only what came since it",
         {{{row("v0", 3, 0)}, "2026-06-01T09:00:00Z"},
          {{row("v0", 3, 900)}, "2026-06-01T09:00:01Z", "two"}},
         {{at("name:v0", "2026-06-01T09:00:00Z"), 900}}},
        {"more than the link can carry in the time is refused; what follows counts",
         {{{cardRow("eth0", 2, 0)}, "2026-06-01T09:00:00Z"},
          {{cardRow("eth0", 2, 100'000'000)}, "2026-06-01T09:00:01Z"},
          {{cardRow("eth0", 2, 100'000'000 + 5000)}, "2026-06-01T09:00:02Z"}},
         {{at(Card, "2026-06-01T09:00:00Z"), 5000}}},
        {"a renamed device keeps its history by the address it was made with",
         {{{cardRow("eth0", 2, 0)}, "2026-06-01T09:00:00Z"}, {{cardRow("enp3s0", 2, 700)}, "2026-06-01T09:00:01Z"}},
         {{at(Card, "2026-06-01T09:00:00Z"), 700}}},
        {"two devices with one address keep apart",
         {{{cardRow("eth0", 2, 0), cardRow("eth0.7", 5, 0)}, "2026-06-01T09:00:00Z"},
          {{cardRow("eth0", 2, 10), cardRow("eth0.7", 5, 20)}, "2026-06-01T09:00:01Z"}},
         {{at(Card, "2026-06-01T09:00:00Z"), 10}, {at("name:eth0.7", "2026-06-01T09:00:00Z"), 20}}},
    };
    // Each case gets its own recorder, so no state carries from one case into the next; the
    // message names the failing rule.
    for (const RuleCase& rule : cases)
        EXPECT_EQ(recorded(rule.reads), rule.expected) << rule.what;
}

TEST(UsageRules, CountedInterfacesCarryTrafficOutOfTheMachine)
{
    // Loopback and veth links keep their traffic inside the machine, so neither counts by default;
    // only the card does.
    platform::InterfaceRow loopback = row("lo", 1, 0);
    loopback.type = platform::if_type::Loopback;
    EXPECT_FALSE(countedByDefault(loopback));
    EXPECT_FALSE(countedByDefault(row("veth0", 4, 0))) << "a software link";
    EXPECT_TRUE(countedByDefault(cardRow("eth0", 2, 0)));
}

TEST(UsageRules, SpreadingAddsUpToTheByte)
{
    // From 00:17 on 1 January to 05:41:13 on 3 January touches 24 + 24 + 6 = 54 hours, the bound
    // on calls. The byte counts are one byte, fewer bytes than hours, an odd count that 54 does
    // not divide, and 2^62, which overflows 64 bits when multiplied by any span of four or more.
    // In every case the parts must sum back exactly.
    for (const std::uint64_t bytes : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{999'999'937},
                                      std::uint64_t{1} << 62}) {
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        int hours = 0;
        spreadOverHours(utc("2026-01-01T00:17:00Z"), utc("2026-01-03T05:41:13Z"), {bytes, bytes / 3},
                        [&](std::int64_t, std::uint64_t r, std::uint64_t s) {
                            received += r;
                            sent += s;
                            ++hours;
                        });
        EXPECT_EQ(received, bytes);
        EXPECT_EQ(sent, bytes / 3);
        EXPECT_LE(hours, 54);
    }
}

TEST(UsageRules, BillingPeriodStartsOnItsDayClampedToShortMonths)
{
    const struct {
        QDate day;
        int firstDay;
        QDate start;
    } cases[] = {
        {{2026, 2, 15}, 31, {2026, 1, 31}}, {{2026, 2, 28}, 31, {2026, 2, 28}}, {{2026, 3, 30}, 31, {2026, 2, 28}},
        {{2026, 3, 31}, 31, {2026, 3, 31}}, {{2026, 1, 5}, 10, {2025, 12, 10}}, {{2026, 1, 10}, 10, {2026, 1, 10}},
        {{2028, 2, 29}, 30, {2028, 2, 29}}, {{2026, 7, 1}, 1, {2026, 7, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(billingPeriodStart(c.day, c.firstDay), c.start)
            << c.day.toString(Qt::ISODate).toStdString() << " first day " << c.firstDay;
}

namespace {

// A history file holding one received byte per UTC hour of the interface, and 1000 sent.
class StoredHours : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The store's problem text explains a failed open in the assertion message.
        ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    }

    // Writes one row per hour in the half-open range [from, to), each with 1 received and 1000
    // sent bytes, so a period's received sum equals its hour count.
    void keepHours(const char* interface, const char* from, const char* to, bool counted = true)
    {
        std::vector<platform::UsageRow> rows;
        for (std::int64_t hour = utc(from); hour < utc(to); hour += HourSeconds)
            rows.push_back({QString::fromLatin1(interface), hour, 1, 1000});
        platform::InterfaceMark mark;
        mark.id = mark.name = QString::fromLatin1(interface);
        mark.counted = counted;
        ASSERT_EQ(store.write(rows, {&mark, 1}, 0), platform::UsageWrite::Written);
    }

    // Asks over every time from the epoch to 2030 and accepts every interface, so the result
    // depends only on the period, the zone and the first day.
    std::vector<PeriodUsage> byPeriod(UsagePeriod period, const char* zone, int firstDay = 1)
    {
        return usageByPeriod(store, period, 0, utc("2030-01-01T00:00:00Z"), firstDay, QTimeZone(zone),
                             [](const QString&) { return true; });
    }

    QTemporaryDir folder;
    platform::SqliteUsageStore store{folder.filePath("usage.db")};
};

// Keys each row by its start with the UTC offset, so the autumn hour the clock shows twice gives
// two keys, not one.
std::map<QString, std::uint64_t> receivedByStart(const std::vector<PeriodUsage>& rows)
{
    std::map<QString, std::uint64_t> found;
    for (const PeriodUsage& usage : rows)
        found[usage.start.toString(Qt::ISODate)] += usage.received;
    return found;
}

} // namespace

TEST_F(StoredHours, DaylightSavingNightsNeitherMergeNorLoseAnHour)
{
    // Three UTC days around Berlin's autumn change give 72 hourly rows.
    keepHours("eth0", "2026-10-24T00:00:00Z", "2026-10-27T00:00:00Z");
    const std::vector<PeriodUsage> hours = byPeriod(UsagePeriod::Hour, "Europe/Berlin");
    EXPECT_EQ(hours.size(), 72u);
    EXPECT_EQ(receivedByStart(hours).size(), 72u) << "the repeated hour keeps its own row, told by its offset";
    EXPECT_EQ(receivedByStart(hours).count("2026-10-25T02:00:00+02:00"), 1u);
    EXPECT_EQ(receivedByStart(hours).count("2026-10-25T02:00:00+01:00"), 1u);

    // Berlin's 24 October starts at 22:00 UTC on the 23rd, two hours before the first stored row,
    // which leaves 22. The rows end at 23:00 UTC on the 26th, so 27 October local gets one: 22 +
    // 25 + 24 + 1 = 72.
    const std::map<QString, std::uint64_t> berlin = receivedByStart(byPeriod(UsagePeriod::Day, "Europe/Berlin"));
    EXPECT_EQ(berlin.at("2026-10-25T00:00:00+02:00"), 25u) << "the autumn night's day has 25 hours";
    EXPECT_EQ(berlin.at("2026-10-24T00:00:00+02:00"), 22u) << "from 02:00 on, the first hour stored";
    EXPECT_EQ(berlin.at("2026-10-26T00:00:00+01:00"), 24u);

    // The user moves to another zone: the same bytes, counted on that zone's days.
    const std::map<QString, std::uint64_t> newYork =
        receivedByStart(byPeriod(UsagePeriod::Day, "America/New_York"));
    // New York is four hours behind UTC here, so the first stored hour falls at 20:00 on 23
    // October, and that day gets four.
    std::uint64_t total = 0;
    for (const auto& [start, received] : newYork)
        total += received;
    EXPECT_EQ(total, 72u);
    EXPECT_EQ(newYork.at("2026-10-23T00:00:00-04:00"), 4u) << "from 20:00 on";
    EXPECT_EQ(newYork.at("2026-10-24T00:00:00-04:00"), 24u);
}

TEST_F(StoredHours, SpringNightHasTwentyThreeHours)
{
    // Berlin's spring change on 29 March skips an hour, so that day holds 23 rows.
    keepHours("eth0", "2026-03-28T00:00:00Z", "2026-03-31T00:00:00Z");
    const std::map<QString, std::uint64_t> days = receivedByStart(byPeriod(UsagePeriod::Day, "Europe/Berlin"));
    EXPECT_EQ(days.at("2026-03-29T00:00:00+01:00"), 23u);
}

TEST_F(StoredHours, OldHoursGoTheirDaysStayAndAFirstDayRecomputesThePast)
{
    keepHours("eth0", "2026-01-01T00:00:00Z", "2026-03-01T00:00:00+00:00");
    // 59 days of hourly rows, 1416 in all.
    const std::uint64_t Hours = (31 + 28) * 24;
    // Hourly rows before February go; their days stay, and the months come out the same.
    ASSERT_EQ(store.write({}, {}, utc("2026-02-01T05:00:00Z")), platform::UsageWrite::Written);
    EXPECT_EQ(store.hoursKeptFrom(), utc("2026-02-01T00:00:00Z"));
    EXPECT_TRUE(store.hours(0, utc("2026-02-01T00:00:00Z")).empty());
    EXPECT_EQ(store.days(0, utc("2027-01-01T00:00:00Z")).size(), 31u + 28u);
    const std::map<QString, std::uint64_t> months = receivedByStart(byPeriod(UsagePeriod::Month, "UTC"));
    EXPECT_EQ(months.at("2026-01-01T00:00:00+00:00"), 31u * 24);
    EXPECT_EQ(months.at("2026-02-01T00:00:00+00:00"), 28u * 24);

    // A billing period from the 15th, chosen after the fact, takes the same stored days.
    const std::map<QString, std::uint64_t> periods =
        receivedByStart(byPeriod(UsagePeriod::BillingPeriod, "UTC", 15));
    // Periods from the 15th: 1 to 14 January falls in the period from 15 December, 14 days; 15
    // January to 14 February gives 31; 15 to 28 February gives 14. Together they make the 1416
    // hours, though January's hours are gone and only its days remain.
    EXPECT_EQ(periods.at("2025-12-15T00:00:00+00:00"), 14u * 24);
    EXPECT_EQ(periods.at("2026-01-15T00:00:00+00:00"), 31u * 24);
    EXPECT_EQ(periods.at("2026-02-15T00:00:00+00:00"), 14u * 24);
    EXPECT_EQ(periods.at("2025-12-15T00:00:00+00:00") + periods.at("2026-01-15T00:00:00+00:00") +
                  periods.at("2026-02-15T00:00:00+00:00"),
              Hours);
}

TEST_F(StoredHours, ReportsForScriptsAndPeople)
{
    // 28 hours of eth0 from 22:00 UTC on 30 May. Paris is two hours ahead, so 31 May local holds
    // 24 and 1 June the last 4.
    keepHours("eth0", "2026-05-30T22:00:00Z", "2026-06-01T02:00:00Z");
    // An uncounted interface whose name holds a comma, so the CSV must quote it and default
    // reports must leave it out.
    keepHours("veth,1", "2026-05-31T10:00:00Z", "2026-05-31T12:00:00Z", false);
    const std::int64_t now = utc("2026-06-01T01:30:00Z");
    const QTimeZone paris("Europe/Paris");

    // Day rows in CSV with no interface named list only counted interfaces.
    const HistoryReport csv = historyReport(store, {HistoryView::Days, {}, HistoryFormat::Csv}, now, 1, paris);
    EXPECT_EQ(csv.text.toStdString(), "start,interface,received_bytes,sent_bytes\n"
                                      "2026-05-31T00:00:00+02:00,eth0,24,24000\n"
                                      "2026-06-01T00:00:00+02:00,eth0,4,4000\n");
    const HistoryReport named =
        historyReport(store, {HistoryView::Months, "veth,1", HistoryFormat::Csv}, now, 1, paris);
    EXPECT_EQ(named.text.toStdString(), "start,interface,received_bytes,sent_bytes\n"
                                        "2026-05-01T00:00:00+02:00,\"veth,1\",2,2000\n")
        << "an interface not counted, asked by name";
    const HistoryReport json = historyReport(store, {HistoryView::Months, {}, HistoryFormat::Json}, now, 1, paris);
    EXPECT_EQ(json.text.toStdString(),
              "[{\"start\":\"2026-05-01T00:00:00+02:00\",\"interface\":\"eth0\",\"received_bytes\":24,"
              "\"sent_bytes\":24000},\n {\"start\":\"2026-06-01T00:00:00+02:00\",\"interface\":\"eth0\","
              "\"received_bytes\":4,\"sent_bytes\":4000}]\n");

    // The default request gives a text table grouped by billing periods from the 1st, with bytes
    // in units of 1024: 24000 sent bytes read as 23.438 KB.
    const HistoryReport text = historyReport(store, {}, now, 1, paris);
    EXPECT_EQ(text.text.toStdString(), "Start                           Interface      Received       Sent\n"
                                       "Billing period from 2026-05-01\n"
                                       "2026-05-31                      eth0       24.000 bytes  23.438 KB\n"
                                       "Total                                      24.000 bytes  23.438 KB\n"
                                       "\n"
                                       "Billing period from 2026-06-01\n"
                                       "2026-06-01                      eth0        4.000 bytes   3.906 KB\n"
                                       "Total                                       4.000 bytes   3.906 KB\n");
    // Asking for an interface the file has never held yields an error text.
    EXPECT_FALSE(historyReport(store, {HistoryView::Days, "wlan9", HistoryFormat::Text}, now, 1, paris)
                     .error.isEmpty());
}
