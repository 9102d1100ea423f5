#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace zl::lang {
class Language;
}

namespace zl::shell {

// A byte count in kilobytes as a plain decimal number in the given locale: no digit grouping, and a
// fraction only when the count is not a multiple of 1024.
QString kilobytesText(std::uint64_t bytes, const QLocale& locale = QLocale());

// The four lines of the home page's system summary: "Out1", the system's name, "Out2", and the
// memory in kilobytes followed by "Pri4", spaced as the language spaces a unit.
QString SystemSummaryText(const lang::Language& language, const QString& osName, std::uint64_t totalPhysBytes);

} // namespace zl::shell
