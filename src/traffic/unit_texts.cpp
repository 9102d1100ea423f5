/*
 * Looks up unit texts by power, each as a language key with an English fallback, and writes a
 * number into whichever text holds %1.
 */
#include "traffic/unit_texts.h"

#include <array>

namespace zl::traffic {

const UnitKey& sizeUnit(int power)
{
    static const std::array<UnitKey, 5> Units{{
        {QStringLiteral("Size1"), QStringLiteral("%1 bytes")},
        {QStringLiteral("Size2"), QStringLiteral("%1 KB")},
        {QStringLiteral("Size3"), QStringLiteral("%1 MB")},
        {QStringLiteral("Size4"), QStringLiteral("%1 GB")},
        {QStringLiteral("Size5"), QStringLiteral("%1 TB")},
    }};
    // at() throws std::out_of_range for a power outside the table instead of reading past it.
    return Units.at(static_cast<std::size_t>(power));
}

const UnitKey& rateUnit(int power)
{
    static const std::array<UnitKey, 3> Units{{
        {QStringLiteral("Unit1"), QStringLiteral("%1 kb/s")},
        {QStringLiteral("Unit2"), QStringLiteral("%1 Mb/s")},
        {QStringLiteral("Unit3"), QStringLiteral("%1 Gb/s")},
    }};
    return Units.at(static_cast<std::size_t>(power));
}

QString withUnit(const UnitKey& unit, const QString& number, const LanguageTextFunction& LanguageText)
{
    const QString text = LanguageText(unit.key);
    // A translation without %1, or an empty one for a missing key, gives way to the English text:
    // a bare "Ko" still yields "1500 KB".
    return (text.contains(u"%1") ? text : unit.english).arg(number);
}

} // namespace zl::traffic
