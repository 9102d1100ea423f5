#pragma once

#include <QString>
#include <functional>

namespace zl::traffic {

// The text of a language key.
using LanguageTextFunction = std::function<QString(const QString& key)>;

// A unit a figure is written with: its language key, whose text holds %1 where the number goes, and the English
// text for a language file without it (a translation made before the key was added).
struct UnitKey {
    QString key;
    QString english;
};

// The unit of a byte count scaled by 1024 to the power given: bytes, KB, MB, GB and TB ("Size1" to "Size5").
const UnitKey& sizeUnit(int power);

// The unit of a rate in kilobits a second scaled by 1000 to the power given: kb/s, Mb/s and Gb/s ("Unit1" to
// "Unit3").
const UnitKey& rateUnit(int power);

// The number with its unit as the language writes it, the number in place of the text's %1: "1,500 Ko",
// "12,30 kbit/s". A text without %1 would lose the number, so the English one stands in for it.
QString withUnit(const UnitKey& unit, const QString& number, const LanguageTextFunction& LanguageText);

} // namespace zl::traffic
