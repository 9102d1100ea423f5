#include "traffic/byte_format.h"

#include <algorithm>
#include <limits>

namespace zl::traffic {

namespace {

struct Scaled {
    double number;
    const char* unit;
};

Scaled scale(double value)
{
    constexpr double KB = 1024.0;
    constexpr double MB = KB * 1024;
    constexpr double GB = MB * 1024;
    constexpr double TB = GB * 1024;
    if (value <= KB)
        return {value, " bytes"};
    if (value < MB)
        return {value / KB, " KB"};
    if (value < GB)
        return {value / MB, " MB"};
    if (value < TB)
        return {value / GB, " GB"};
    return {value / TB, " TB"};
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

QString CalSize(double lngvalue, const QLocale& locale)
{
    const Scaled scaled = scale(lngvalue);
    return grouped(locale).toString(scaled.number, 'f', 3) + QLatin1String(scaled.unit);
}

QString File_ByteConversion(double lngvalue, const QLocale& locale)
{
    return grouped(locale).toString(scale(lngvalue).number, 'f', 0);
}

QString RateText(std::uint64_t deltaBytes, std::chrono::nanoseconds elapsed, const QLocale& locale)
{
    // Kilobits a second in tenths, bytes x 8 / 1000 / seconds x 10 = bytes x 80,000,000 / nanoseconds, counted
    // in whole numbers so that halves are exact. No time gone by gives no rate.
    __extension__ using Wide = unsigned __int128;
    std::uint64_t tenths = 0;
    if (elapsed.count() > 0) {
        const Wide scaled = static_cast<Wide>(deltaBytes) * 80'000'000u;
        const auto nanoseconds = static_cast<Wide>(elapsed.count());
        Wide rounded = scaled / nanoseconds;
        const Wide remainder = scaled % nanoseconds;
        if (remainder * 2 > nanoseconds || (remainder * 2 == nanoseconds && rounded % 2 == 1))
            ++rounded;
        tenths = static_cast<std::uint64_t>(std::min<Wide>(rounded, std::numeric_limits<std::uint64_t>::max()));
    }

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

} // namespace zl::traffic
