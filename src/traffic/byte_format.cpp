#include "traffic/byte_format.h"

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

QLocale grouped(const QLocale& locale)
{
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

QString RateText(std::uint64_t deltaBytes, const QLocale& locale)
{
    // Twice the kilobytes is deltaBytes / 512; tenths are counted in whole numbers so that halves are exact.
    const std::uint64_t whole = deltaBytes / 512;
    const std::uint64_t rest = (deltaBytes % 512) * 10;
    std::uint64_t tenths = whole * 10 + rest / 512;
    const std::uint64_t remainder = rest % 512;
    if (remainder * 2 > 512 || (remainder * 2 == 512 && tenths % 2 == 1))
        ++tenths;

    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(static_cast<qulonglong>(tenths / 10));
    if (tenths < 100)
        text.prepend(plain.zeroDigit());
    return text + plain.decimalPoint() + plain.toString(static_cast<qulonglong>(tenths % 10)) + plain.zeroDigit();
}

} // namespace zl::traffic
