#include "traffic/byte_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zl::traffic {

namespace {

struct Scaled {
    double number;
    int power; // of 1024: the unit
};

Scaled scale(double value)
{
    constexpr double KB = 1024.0;
    constexpr double MB = KB * 1024;
    constexpr double GB = MB * 1024;
    constexpr double TB = GB * 1024;
    if (value <= KB)
        return {value, 0};
    if (value < MB)
        return {value / KB, 1};
    if (value < GB)
        return {value / MB, 2};
    if (value < TB)
        return {value / GB, 3};
    return {value / TB, 4};
}

// The locale as it stands when it groups digits, which is the usual case, so no copy is made.
QLocale grouped(const QLocale& locale)
{
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator))
        return locale;
    QLocale copy = locale;
    copy.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return copy;
}

} // namespace

QString sizeText(double bytes, const LanguageTextFunction& languageText, const QLocale& locale)
{
    const Scaled scaled = scale(bytes);
    return withUnit(sizeUnit(scaled.power), grouped(locale).toString(scaled.number, 'f', 3), languageText);
}

QString wholeSizeText(double bytes, const QLocale& locale)
{
    return grouped(locale).toString(scale(bytes).number, 'f', 0);
}

namespace {

// Kilobits a second in tenths, bytes x 8 / 1000 / seconds x 10 = bytes x 80,000,000 / nanoseconds, counted in
// whole numbers so that halves are exact; rounded half to even. No time gone by gives no rate.
std::uint64_t rateTenths(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed)
{
    if (elapsed.count() <= 0)
        return 0;
    __extension__ using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(deltaBytes) * 80'000'000u;
    const auto nanoseconds = static_cast<Wide>(elapsed.count());
    Wide rounded = scaled / nanoseconds;
    const Wide remainder = scaled % nanoseconds;
    if (remainder * 2 > nanoseconds || (remainder * 2 == nanoseconds && rounded % 2 == 1))
        ++rounded;
    return static_cast<std::uint64_t>(std::min<Wide>(rounded, std::numeric_limits<std::uint64_t>::max()));
}

QString localeRateText(std::uint64_t tenths, const QLocale& locale)
{
    // Below 1000 no digit group can form, so the locale is used as it stands.
    const double rate = static_cast<double>(tenths) / 10;
    QString text;
    if (tenths < 10000) {
        text = locale.toString(rate, 'f', 2);
    } else {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        text = plain.toString(rate, 'f', 2);
    }
    if (tenths < 100)
        text.prepend(locale.zeroDigit());
    return text;
}

void appendLatin1(QString& text, const char* chars, std::size_t length)
{
    text += QLatin1StringView(chars, static_cast<qsizetype>(length));
}

} // namespace

QString RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed, const QLocale& locale)
{
    return localeRateText(rateTenths(deltaBytes, elapsed), locale);
}

NumberTexts::NumberTexts(const QLocale& locale)
    : m_locale(locale), m_decimalPoint(locale.decimalPoint()), m_latinDigits(locale.zeroDigit() == u"0")
{
}

QString NumberTexts::sizeText(double bytes, const LanguageTextFunction& languageText) const
{
    const Scaled scaled = scale(bytes);
    const double number = scaled.number;
    // Written here when it has no digit group and no sign, and is not a tie on the third decimal, which the
    // locale rounds its own way; printf rounds the exact binary value as the locale does otherwise.
    const double doubled = number * 2000;
    const bool tie = std::fma(number, 2000, -doubled) == 0 && std::fmod(doubled, 2) == 1;
    if (m_latinDigits && !std::signbit(number) && number < 1000 && !tie) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%.3f", number);
        if (length > 0 && length <= 7) {
            QString text;
            text.reserve(16);
            appendLatin1(text, digits, static_cast<std::size_t>(length - 4));
            text += m_decimalPoint;
            appendLatin1(text, digits + length - 3, 3);
            return withUnit(sizeUnit(scaled.power), text, languageText);
        }
    }
    return traffic::sizeText(bytes, languageText, m_locale);
}

QString NumberTexts::RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed) const
{
    const std::uint64_t tenths = rateTenths(deltaBytes, elapsed);
    if (!m_latinDigits || tenths >= 10000)
        return localeRateText(tenths, m_locale);
    // At least two integer digits, then the tenths and a zero.
    char digits[8];
    const int length = std::snprintf(digits, sizeof digits, "%02u", static_cast<unsigned>(tenths / 10));
    QString text;
    text.reserve(8);
    appendLatin1(text, digits, static_cast<std::size_t>(length));
    text += m_decimalPoint;
    text += QChar(u'0' + static_cast<char16_t>(tenths % 10));
    text += u'0';
    return text;
}

} // namespace zl::traffic
