/*
 * Chooses readable scales for the traffic graph and writes them with the language's rate units.
 */
#include "traffic/graph_scale.h"

#include <cmath>

namespace zl::traffic {

double readableScale(double kilobits)
{
    // Zero, negative and NaN values all fail this test and give 1.
    if (!(kilobits > 0))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(kilobits)));
    for (double step : {1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0}) {
        if (step * power >= kilobits)
            return step * power;
    }
    // Past 8 times the power, the next power of ten holds the value: 850 has power 100, 800 falls
    // short, so the scale is 1000.
    return 10 * power;
}

QString ScaleText(double kilobits, const LanguageTextFunction& languageText, const QLocale& locale)
{
    int power = 0;
    double number = kilobits;
    if (kilobits >= 1'000'000) {
        power = 2;
        number = kilobits / 1'000'000;
    } else if (kilobits >= 1000) {
        power = 1;
        number = kilobits / 1000;
    }
    // Whole numbers from 100 up; below, a decimal where the scale has one ("1.5").
    const double tenths = std::round(number * 10);
    const int decimals = number < 100 && std::fmod(tenths, 10) != 0 ? 1 : 0;
    return withUnit(rateUnit(power), locale.toString(decimals ? tenths / 10 : std::round(number), 'f', decimals),
                    languageText);
}

} // namespace zl::traffic
