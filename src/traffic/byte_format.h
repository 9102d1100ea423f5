#pragma once

#include "traffic/unit_texts.h"

#include <QLocale>
#include <QString>
#include <chrono>
#include <cstdint>

namespace zl::traffic {

// A byte count with three decimals and grouped digits in the locale's number format, and its unit (bytes, KB, MB,
// GB, TB) as the language writes it. Counts up to 1024, negative ones included, stay in bytes.
QString sizeText(double bytes, const LanguageTextFunction& languageText, const QLocale& locale = QLocale());

// The byte count scaled as sizeText scales it, as a whole number with grouped digits and no unit.
QString wholeSizeText(double bytes, const QLocale& locale = QLocale());

// The rate of the bytes moved in an interval that really lasted elapsed, in kilobits a second (1000 bits),
// rounded to one decimal with halves to the even digit and written with at least two integer digits and
// two decimals ("12.30"), with the locale's decimal separator and no digit groups. Zero without time gone by.
QString RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed, const QLocale& locale = QLocale());

// sizeText and RateText in one locale, giving the same texts, with what they need of the locale looked up once:
// the connection text writes four numbers a second, and the locale's own formatting costs more than the rest
// of its tick. Numbers short enough to need no digit groups are written here; the others by the locale.
class NumberTexts {
public:
    NumberTexts(const QLocale& locale = QLocale()); // NOLINT: a locale stands for its number texts

    QString sizeText(double bytes, const LanguageTextFunction& languageText) const;
    QString RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed) const;

private:
    QLocale m_locale;
    QString m_decimalPoint;
    bool m_latinDigits; // the locale writes the digits 0 to 9, so they are written here as they are
};

} // namespace zl::traffic
