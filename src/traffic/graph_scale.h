#pragma once

#include "traffic/unit_texts.h"

#include <QLocale>
#include <QString>

namespace zl::traffic {

// Kilobits (1000 bits) in one of the graph's kilobytes (1024 bytes).
constexpr double KilobitsPerKilobyte = 8.192;

// The smallest readable scale that holds the value, both in kilobits a second: 1, 1.5, 2, 3, 4, 5, 6 or 8
// times a power of ten.
double readableScale(double kilobits);

// A scale in kilobits a second as the language writes it, in kb/s, Mb/s or Gb/s ("Unit1" to "Unit3", each
// with %1 where the number goes): "270 kb/s", "1.5 Gb/s".
QString ScaleText(double kilobits, const LanguageTextFunction& languageText, const QLocale& locale = QLocale());

} // namespace zl::traffic
