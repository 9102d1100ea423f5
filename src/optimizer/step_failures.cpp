/*
 * Keeps and reports what steps could not do: addFailure skips a duplicate only when both item and
 * reason match, so one item with two reasons is listed twice.
 */
#include "optimizer/step_failures.h"

namespace zl::optimizer {

QString failureReport(const QString& heading, const StepFailures& failures, const lang::Spacing& spacing)
{
    QString text = heading + "\n";
    for (const StepFailure& failure : failures)
        text += "\n" + spacing.afterColon(failure.item, failure.reason);
    return text;
}

void addFailure(StepFailures& failures, const StepFailure& failure)
{
    if (!failures.contains(failure))
        failures.append(failure);
}

QString itemName(const QString& fileLiteral)
{
    // Works on a copy and removes every backslash, not only a leading one.
    return QString(fileLiteral).remove(u'\\');
}

} // namespace zl::optimizer
