#pragma once

#include "platform/history/usage_store.h"

#include <QDate>
#include <QTimeZone>
#include <cstdint>
#include <span>
#include <vector>

namespace zl::traffic {

enum class QuotaCounts { ReceivedAndSent = 0, Received = 1, Sent = 2 };

// The user's traffic quota for a billing period, kept with the history.
struct QuotaSettings {
    static constexpr std::size_t MostWarnings = 4;

    std::uint64_t bytes = 0; // 0: no quota
    QuotaCounts counts = QuotaCounts::ReceivedAndSent;
    int firstDay = 1; // of the billing period, 1 to 31, clamped to short months
    std::vector<int> warnAt{80, 100}; // percentages, rising, at most MostWarnings

    friend bool operator==(const QuotaSettings&, const QuotaSettings&) = default;
};

QuotaSettings readQuotaSettings(platform::UsageStore& store);
bool writeQuotaSettings(platform::UsageStore& store, const QuotaSettings& settings);

// Where the counted interfaces stand against the quota in the billing period that holds now.
struct QuotaUse {
    std::uint64_t used = 0;
    int percent = 0;           // of the quota, rounded down
    QDate periodStart;         // local date
    int daysLeft = 1;          // today included
    std::uint64_t dailyLeft = 0; // what may still go each day to stay within the quota
};

// unwritten: hours gathered and not yet in the store.
QuotaUse quotaUse(platform::UsageStore& store, const QuotaSettings& settings,
                  std::span<const platform::UsageRow> unwritten, std::int64_t now, const QTimeZone& zone);

// The highest warning percentage reached in this period and not told yet, or 0; marks it and those below it told,
// in the store, so that each warning is given once a period whatever restarts come between.
int warningDue(platform::UsageStore& store, const QuotaSettings& settings, const QuotaUse& use,
               const QTimeZone& zone);

} // namespace zl::traffic
