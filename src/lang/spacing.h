#pragma once

#include <QString>

namespace zl::lang {

// How a language sets a mark or a unit off from the text before it, where the program joins two texts itself.
// French puts a no-break space (U+00A0) before ":", ";", "?" and "!" and between a number and its unit, so that
// neither starts a line alone; the other languages put nothing before a mark and a plain space before a unit.
struct Spacing {
    const char16_t* beforeMark;
    const char16_t* beforeUnit;

    // "24683572 KB": a number and its unit.
    QString numberWithUnit(const QString& number, const QString& unit) const;
    // "item: text": an item and what is said of it, after a colon.
    QString afterColon(const QString& item, const QString& text) const;
};

inline constexpr Spacing PlainSpacing{u"", u" "};
inline constexpr Spacing FrenchSpacing{u"\u00a0", u"\u00a0"};

} // namespace zl::lang
