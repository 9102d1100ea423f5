#pragma once

#include "platform/history/usage_store.h"
#include "traffic/usage_periods.h"

#include <QMap>
#include <QString>
#include <QTimeZone>
#include <cstdint>
#include <vector>

namespace zl::traffic {

// Which rows the history report lists.
enum class HistoryView {
    BillingDays, // the days of the current and of the last billing period
    Hours,       // the last 48 hours
    Days,        // the days of the last month and today
    Months,      // every month kept
};

enum class HistoryFormat {
    Text, // a table in readable units
    Csv,  // start,interface,received_bytes,sent_bytes
    Json, // an array of objects with the same keys
};

struct HistoryRequest {
    HistoryView view = HistoryView::BillingDays;
    // The interface by its name (or its identity in the history), counted or not; empty for the counted ones.
    QString interface;
    HistoryFormat format = HistoryFormat::Text;
};

struct HistoryReport {
    QString text;  // for the standard output
    QString error; // empty when the report could be made
};

// The rows as CSV for scripts and spreadsheets: the header start,interface,received_bytes,sent_bytes and a row
// for each, start in ISO 8601 with its offset, the interface by the name that names holds for its identity.
QString usageCsv(const std::vector<PeriodUsage>& rows, const QMap<QString, QString>& names);

// The history as the command line prints it, one row per period and interface, starts in the zone's local
// time; now in seconds since 1970 (UTC), firstDay the first day of the billing period.
HistoryReport historyReport(platform::UsageStore& store, const HistoryRequest& request, std::int64_t now,
                            int firstDay, const QTimeZone& zone);

} // namespace zl::traffic
