#pragma once

#include "platform/history/usage_store.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zl::traffic {

enum class UsagePeriod { Hour, Day, Month, BillingPeriod };

// The first day of the billing period that holds the day: the period starts on firstDay (1 to 31) of each
// month, or on the month's last day when the month is shorter.
QDate billingPeriodStart(QDate day, int firstDay);

// The bytes of one interface in one period, which starts at start in the time zone asked for.
struct PeriodUsage {
    QDateTime start;
    QString interface; // its identity in the history
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// The history's bytes in [from, to) by period of the time zone, oldest first, interfaces in the order of
// their identities within a period. Hours are the UTC hours themselves, shown in local time, so that a
// change of zone or of daylight saving time never merges or drops one. Longer periods are taken from the
// hours where they are kept, else from the UTC days, each counted on the local day of its middle.
// unwritten: hours gathered and not yet in the store.
std::vector<PeriodUsage> usageByPeriod(platform::UsageStore& store, UsagePeriod period, std::int64_t from,
                                       std::int64_t to, int firstDay, const QTimeZone& zone,
                                       const std::function<bool(const QString& interface)>& shown,
                                       std::span<const platform::UsageRow> unwritten = {});

} // namespace zl::traffic
