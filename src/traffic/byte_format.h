#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace zl::traffic {

// A byte count with three decimals, grouped digits and a unit (" bytes", " KB", " MB", " GB", " TB"),
// in the locale's number format. Counts up to 1024, negative ones included, stay in bytes.
QString CalSize(double lngvalue, const QLocale& locale = QLocale());

// The byte count scaled as CalSize scales it, as a whole number with grouped digits and no unit.
QString File_ByteConversion(double lngvalue, const QLocale& locale = QLocale());

// The rate shown for the bytes of one interval: twice the kilobytes, rounded to one decimal with halves
// to the even digit, written with at least two integer digits and two decimals ("03.00").
QString RateText(std::uint64_t deltaBytes, const QLocale& locale = QLocale());

} // namespace zl::traffic
