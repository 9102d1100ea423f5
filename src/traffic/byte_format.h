#pragma once

#include <QLocale>
#include <QString>
#include <chrono>
#include <cstdint>

namespace zl::traffic {

// A byte count with three decimals, grouped digits and a unit (" bytes", " KB", " MB", " GB", " TB"),
// in the locale's number format. Counts up to 1024, negative ones included, stay in bytes.
QString CalSize(double lngvalue, const QLocale& locale = QLocale());

// The byte count scaled as CalSize scales it, as a whole number with grouped digits and no unit.
QString File_ByteConversion(double lngvalue, const QLocale& locale = QLocale());

// The rate of the bytes moved in an interval that really lasted elapsed, in kilobits a second (1000 bits),
// rounded to one decimal with halves to the even digit and written with at least two integer digits and
// two decimals ("12.30"), with the locale's decimal separator and no digit groups. Zero without time gone by.
QString RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed, const QLocale& locale = QLocale());

} // namespace zl::traffic
