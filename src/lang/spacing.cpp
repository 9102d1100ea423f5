/*
 * Joins two texts with a language's spacing, either between a number and its unit or between an
 * item and the colon after it.
 */
#include "lang/spacing.h"

namespace zl::lang {

QString Spacing::numberWithUnit(const QString& number, const QString& unit) const
{
    return number + QString::fromUtf16(beforeUnit) + unit;
}

QString Spacing::afterColon(const QString& item, const QString& text) const
{
    return item + QString::fromUtf16(beforeMark) + QLatin1StringView(": ") + text;
}

} // namespace zl::lang
