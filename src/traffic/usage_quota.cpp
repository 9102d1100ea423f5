/*
 * Keeps the quota settings as integer settings in the usage store, and measures the counted
 * interfaces against the quota. quotaUse takes the current billing period from now in the given
 * zone. It sums that period's received and/or sent bytes through usageByPeriod, including
 * unwritten hours, then derives the percentage and daily allowance. warningDue compares that
 * percentage with the warning levels and records in the store the period and highest level already
 * told, so a level is reported once per period.
 */
#include "traffic/usage_quota.h"

#include "traffic/usage_periods.h"

#include <QSet>
#include <algorithm>

namespace zl::traffic {

namespace {

const QString Bytes = QStringLiteral("QuotaBytes");
const QString Counts = QStringLiteral("QuotaCounts");
const QString FirstDay = QStringLiteral("BillingFirstDay");
const QString ToldPeriod = QStringLiteral("QuotaToldPeriod");
const QString ToldPercent = QStringLiteral("QuotaToldPercent");

// The warning percentages, one value each: QuotaWarn1 to QuotaWarn4, 0 where there is none.
QString warnSetting(std::size_t n)
{
    return QStringLiteral("QuotaWarn%1").arg(n + 1);
}

} // namespace

QuotaSettings readQuotaSettings(platform::UsageStore& store)
{
    QuotaSettings settings;
    // A negative stored value reads as 0, which means no quota.
    settings.bytes = static_cast<std::uint64_t>(std::max<std::int64_t>(0, store.setting(Bytes).value_or(0)));
    // Out-of-range values are clamped to 0 to 2, the three QuotaCounts values.
    settings.counts = static_cast<QuotaCounts>(std::clamp<std::int64_t>(store.setting(Counts).value_or(0), 0, 2));
    settings.firstDay = static_cast<int>(std::clamp<std::int64_t>(store.setting(FirstDay).value_or(1), 1, 31));
    // Warning levels are read only when QuotaWarn1 exists; otherwise the default {80, 100} stays.
    // Zero slots are skipped, and each level is capped at 1000.
    if (store.setting(warnSetting(0))) {
        settings.warnAt.clear();
        for (std::size_t n = 0; n < QuotaSettings::MostWarnings; ++n)
            if (const std::int64_t percent = store.setting(warnSetting(n)).value_or(0); percent > 0)
                settings.warnAt.push_back(static_cast<int>(std::min<std::int64_t>(percent, 1000)));
        std::sort(settings.warnAt.begin(), settings.warnAt.end());
    }
    return settings;
}

bool writeQuotaSettings(platform::UsageStore& store, const QuotaSettings& settings)
{
    // && short-circuits, so after the first failed setSetting no further settings are written and
    // false is returned.
    bool written = store.setSetting(Bytes, static_cast<std::int64_t>(settings.bytes)) &&
                   store.setSetting(Counts, static_cast<std::int64_t>(settings.counts)) &&
                   store.setSetting(FirstDay, std::clamp(settings.firstDay, 1, 31));
    for (std::size_t n = 0; n < QuotaSettings::MostWarnings; ++n)
        written = written && store.setSetting(warnSetting(n), n < settings.warnAt.size() ? settings.warnAt[n] : 0);
    return written;
}

QuotaUse quotaUse(platform::UsageStore& store, const QuotaSettings& settings,
                  std::span<const platform::UsageRow> unwritten, std::int64_t now, const QTimeZone& zone)
{
    QuotaUse use;
    const QDate today = QDateTime::fromSecsSinceEpoch(now, zone).date();
    use.periodStart = billingPeriodStart(today, settings.firstDay);
    // Adding 31 days to a period start always lands inside the next period. For example, with
    // firstDay 31 and a start of 2024-01-31, the result is 2024-03-02, whose period starts
    // 2024-02-29.
    const QDate next = billingPeriodStart(use.periodStart.addDays(31), settings.firstDay);
    // This is at least 1, so the division for dailyLeft never divides by zero.
    use.daysLeft = std::max(1, static_cast<int>(today.daysTo(next)));
    QSet<QString> counted;
    for (const platform::InterfaceMark& mark : store.marks())
        if (mark.counted)
            counted.insert(mark.id);
    const std::int64_t from = QDateTime(use.periodStart, QTime(0, 0), zone).toSecsSinceEpoch();
    for (const PeriodUsage& period :
         usageByPeriod(store, UsagePeriod::BillingPeriod, from, now + 1, settings.firstDay, zone,
                       [&](const QString& id) { return counted.contains(id); }, unwritten)) {
        if (settings.counts != QuotaCounts::Sent)
            use.used += period.received;
        if (settings.counts != QuotaCounts::Received)
            use.used += period.sent;
    }
    if (settings.bytes > 0) {
        // Example: 850 used of a 1000 quota gives 85. Use past the quota can show up to 1000.
        use.percent = static_cast<int>(std::min<std::uint64_t>(use.used * 100 / settings.bytes, 1000));
        const std::uint64_t left = settings.bytes > use.used ? settings.bytes - use.used : 0;
        // Example: 150 bytes left over 10 days gives 15 per day. Once the quota is used up, left
        // is 0 rather than wrapping around.
        use.dailyLeft = left / static_cast<std::uint64_t>(use.daysLeft);
    }
    return use;
}

int warningDue(platform::UsageStore& store, const QuotaSettings& settings, const QuotaUse& use,
               const QTimeZone& zone)
{
    if (settings.bytes == 0)
        return 0;
    const std::int64_t period = QDateTime(use.periodStart, QTime(0, 0), zone).toSecsSinceEpoch();
    // The stored told percentage counts only for the same period start; in a new period everything
    // counts as untold.
    const std::int64_t told =
        store.setting(ToldPeriod).value_or(-1) == period ? store.setting(ToldPercent).value_or(0) : 0;
    int due = 0;
    // Example: warnAt {50, 80, 100}, percent 85 and told 50 give due 80. The 50 level was already
    // given, and the 100 level has not been reached.
    for (const int percent : settings.warnAt)
        if (percent <= use.percent && percent > told)
            due = std::max(due, percent);
    // If either mark cannot be stored, no warning is reported, so it can be given again later
    // rather than never remembered.
    if (due > 0 && !(store.setSetting(ToldPeriod, period) && store.setSetting(ToldPercent, due)))
        return 0; // told when the store can keep that it was
    return due;
}

} // namespace zl::traffic
