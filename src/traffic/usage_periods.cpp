/*
 * Sums usage rows into the periods of a time zone. Each row's UTC start is mapped to the local
 * start of its hour, day, month or billing period. The bytes are then added into a map keyed by
 * that start in seconds and the interface identity, which keeps the output ordered oldest first.
 * Daily rows from the store cover the part of the range before the store's hours begin, and hourly
 * rows from the store and the unwritten hours cover the rest.
 */
#include "traffic/usage_periods.h"

#include <algorithm>
#include <map>
#include <utility>

namespace zl::traffic {

namespace {

constexpr std::int64_t HourLength = 3600;
constexpr std::int64_t DayLength = 86400;

// Caps the day at the month's length. For example, 2024, month 2, day 31 gives 2024-02-29.
QDate clampedDay(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

QDateTime periodStart(std::int64_t start, std::int64_t length, UsagePeriod period, int firstDay,
                      const QTimeZone& zone)
{
    // An hour stays the exact instant of its UTC start, so two UTC hours never collapse into one
    // local hour.
    if (period == UsagePeriod::Hour)
        return QDateTime::fromSecsSinceEpoch(start, zone);
    // The row is placed by the local date of its middle. A UTC day starting at 00:00 UTC is judged
    // at 12:00 UTC, which in UTC−5 is 07:00 on the same date, so moderate offsets keep it on its
    // own day.
    const QDate day = QDateTime::fromSecsSinceEpoch(start + length / 2, zone).date();
    QDate first = day;
    if (period == UsagePeriod::Month)
        first = QDate(day.year(), day.month(), 1);
    else if (period == UsagePeriod::BillingPeriod)
        first = billingPeriodStart(day, firstDay);
    return QDateTime(first, QTime(0, 0), zone);
}

} // namespace

QDate billingPeriodStart(QDate day, int firstDay)
{
    // Example: firstDay 31 and day 2024-03-15 give thisMonth 2024-03-31. The day is earlier than
    // that, so the previous month is used, and Feb clamps to 2024-02-29.
    firstDay = std::clamp(firstDay, 1, 31);
    const QDate thisMonth = clampedDay(day.year(), day.month(), firstDay);
    if (day >= thisMonth)
        return thisMonth;
    const QDate previous = day.addMonths(-1);
    return clampedDay(previous.year(), previous.month(), firstDay);
}

std::vector<PeriodUsage> usageByPeriod(platform::UsageStore& store, UsagePeriod period, std::int64_t from,
                                       std::int64_t to, int firstDay, const QTimeZone& zone,
                                       const std::function<bool(const QString&)>& shown,
                                       std::span<const platform::UsageRow> unwritten)
{
    std::map<std::pair<std::int64_t, QString>, PeriodUsage> periods;
    // The rows come by their start, each start once for every interface: its period is looked up once.
    std::int64_t lastRow = 0;
    std::int64_t lastLength = 0;
    QDateTime start;
    std::int64_t startSeconds = 0;
    const auto add = [&](const platform::UsageRow& row, std::int64_t length) {
        if (!shown(row.interface))
            return;
        // The period start is recomputed only when the row start or the length changes, or before
        // the first row, since consecutive rows for several interfaces share one start.
        if (row.start != lastRow || length != lastLength || !start.isValid()) {
            start = periodStart(row.start, length, period, firstDay, zone);
            startSeconds = start.toSecsSinceEpoch();
            lastRow = row.start;
            lastLength = length;
        }
        // operator[] creates a zeroed entry on the first row of each period and interface pair.
        PeriodUsage& usage = periods[{startSeconds, row.interface}];
        usage.start = start;
        usage.interface = row.interface;
        usage.received += row.received;
        usage.sent += row.sent;
    };
    // hoursKeptFrom is where hourly rows begin, so daily rows are asked for only over [from,
    // min(hoursFrom, to)).
    const std::int64_t hoursFrom = std::max(from, store.hoursKeptFrom());
    if (from < hoursFrom)
        for (const platform::UsageRow& row : store.days(from, std::min(hoursFrom, to)))
            add(row, DayLength);
    for (const platform::UsageRow& row : store.hours(hoursFrom, to))
        add(row, HourLength);
    // Unwritten rows arrive unfiltered, so the [from, to) bounds are applied here as the store
    // applies them to its own rows.
    for (const platform::UsageRow& row : unwritten)
        if (row.start >= from && row.start < to)
            add(row, HourLength);
    std::vector<PeriodUsage> rows;
    rows.reserve(periods.size());
    // The map is ordered by period start seconds, then by identity, so the output order follows
    // directly.
    for (auto& [key, usage] : periods)
        rows.push_back(std::move(usage));
    return rows;
}

} // namespace zl::traffic
