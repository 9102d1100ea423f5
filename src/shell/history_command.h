#pragma once

#include "traffic/usage_report.h"

#include <QString>

namespace zl::shell {

// Prints the traffic history that the file keeps, as asked, in the system's time zone, without opening a
// window or changing anything; a file that does not exist yet is an empty history. Gives the exit status:
// 0, or 1 when the interface asked for is not in the history.
int printHistory(const traffic::HistoryRequest& request, const QString& usageFile);

} // namespace zl::shell
