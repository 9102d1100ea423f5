/*
 * Opens the usage store read-only and takes the quota's first day from it. It then builds the
 * history report for the request at the current UTC time. An error goes to stderr in the local
 * encoding with status 1. Otherwise the report goes to stdout as UTF-8 with status 0.
 */
#include "shell/history_command.h"

#include "platform/history/sqlite_usage_store.h"
#include "platform/system/wall_clock.h"
#include "traffic/usage_quota.h"

#include <cstdio>

namespace zl::shell {

int printHistory(const traffic::HistoryRequest& request, const QString& usageFile)
{
    platform::SqliteUsageStore store(usageFile, platform::SqliteUsageStore::Access::ReadOnly);
    const int firstDay = traffic::readQuotaSettings(store).firstDay;
    const traffic::HistoryReport report = traffic::historyReport(
        store, request, platform::SystemWallClock().utcSeconds(), firstDay, QTimeZone::systemTimeZone());
    if (!report.error.isEmpty()) {
        std::fputs(report.error.toLocal8Bit().constData(), stderr);
        return 1;
    }
    std::fputs(report.text.toUtf8().constData(), stdout);
    return 0;
}

} // namespace zl::shell
