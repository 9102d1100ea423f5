#include "support/qt_printers.h"
#include "support/shipped_language_texts.h"
#include "traffic/byte_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace zl::traffic;
using namespace Qt::StringLiterals;

namespace {
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
const LanguageTextFunction EnglishTexts = zl::test::shippedLanguageTexts("\\English.lng");
} // namespace

TEST(SizeText, ScalesToTheUnitOfItsRangeWithThreeDecimals)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0.000 bytes"},
        {-5, "-5.000 bytes"},
        {1, "1.000 bytes"},
        {1024, "1,024.000 bytes"},
        {1025, "1.001 KB"},
        {1536, "1.500 KB"},
        {1048575, "1,023.999 KB"},
        {1048576, "1.000 MB"},
        {1073741823, "1,024.000 MB"},
        {1073741824, "1.000 GB"},
        {5368709120.0, "5.000 GB"}, // beyond what 32 bits hold
        {1099511627776.0, "1.000 TB"},
        {1099511627776.0 * 2048, "2,048.000 TB"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(sizeText(value, EnglishTexts, English).toStdString(), text) << value;
}

TEST(SizeText, UsesTheLocalesSeparators)
{
    EXPECT_EQ(sizeText(1024, EnglishTexts, German), "1.024,000 bytes");
    EXPECT_EQ(sizeText(1536, EnglishTexts, German), "1,500 KB");
}

// Each language writes the units its own way: French its octets and Ko to To, set off by a no-break space so that
// a unit never starts a line alone; Swedish a byte count without a plural.
TEST(SizeText, WritesTheUnitsAsTheLanguageWritesThem)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    struct Case {
        const char* file;
        const QLocale& locale;
        double value;
        QString text;
    };
    const Case cases[] = {
        {"\\English.lng", English, 1536, "1.500 KB"},
        {"\\French.lng", french, 0, u"0,000\u00a0octets"_s},
        {"\\French.lng", french, 1536, u"1,500\u00a0Ko"_s},
        {"\\French.lng", french, 1048576, u"1,000\u00a0Mo"_s},
        {"\\French.lng", french, 1073741824, u"1,000\u00a0Go"_s},
        {"\\French.lng", french, 1099511627776.0, u"1,000\u00a0To"_s},
        {"\\Swedish.lng", swedish, 12, "12,000 byte"},
        {"\\Swedish.lng", swedish, 1536, "1,500 KB"},
        {"\\Spanish.lng", English, 1536, "1.500 KB"},
    };
    for (const Case& c : cases) {
        const LanguageTextFunction texts = zl::test::shippedLanguageTexts(c.file);
        EXPECT_EQ(sizeText(c.value, texts, c.locale), c.text) << c.file << " " << c.value;
        EXPECT_EQ(NumberTexts(c.locale).sizeText(c.value, texts), c.text) << c.file << " " << c.value;
    }
}

// A translation made before the units were keys has none, and one whose text lost its %1 would drop the number:
// both write the English units.
TEST(SizeText, FileWithoutAUsableUnitWritesTheEnglishOne)
{
    const LanguageTextFunction missing = [](const QString&) { return QString(); };
    const LanguageTextFunction withoutNumber = [](const QString&) { return QStringLiteral("Ko"); };
    for (const LanguageTextFunction& texts : {missing, withoutNumber}) {
        EXPECT_EQ(sizeText(1536, texts, English), "1.500 KB");
        EXPECT_EQ(NumberTexts(English).sizeText(1099511627776.0, texts), "1.000 TB");
    }
}

TEST(WholeSizeText, ScalesLikeSizeTextToAWholeGroupedNumber)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {1024, "1,024"},
        {1536, "2"},
        {1048575, "1,024"},
        {1048576, "1"},
        {1073741824, "1"},
        {1099511627776.0, "1"},
        {1099511627776.0 * 4096, "4,096"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(wholeSizeText(value, English).toStdString(), text) << value;
    EXPECT_EQ(wholeSizeText(1024, German), "1.024");
}

TEST(RateText, IsKilobitsOverTheRealSecondsRoundedHalfToEvenWithTwoIntegerDigits)
{
    using namespace std::chrono_literals;
    struct Case {
        std::uint64_t bytes;
        std::chrono::nanoseconds elapsed;
        const char* text;
    };
    const Case cases[] = {
        {0, 1s, "00.00"},
        {125, 1s, "01.00"},
        {1536, 1s, "12.30"},                // 12.288
        {1250, 1130ms, "08.80"},            // a tick 13% late: 8.85, not 10
        {1250, 500ms, "20.00"},             // an early one
        {5, 800ms, "00.00"},                // 0.05: the half goes to the even digit
        {15, 800ms, "00.20"},               // 0.15
        {25, 800ms, "00.20"},               // 0.25
        {35, 800ms, "00.40"},               // 0.35
        {10, 1600ms, "00.00"},              // 0.05 over a long tick
        {30, 1600ms, "00.20"},              // 0.15
        {1'000'000, 1s, "8000.00"},         // 8 Mbit/s
        {125'000'000, 1s, "1000000.00"},    // 1 Gbit/s
        {1'250'000'000, 1s, "10000000.00"}, // 10 Gbit/s
        {4'000'000'000'000, 1s, "32000000000.00"},
        {1000, 0s, "00.00"}, // no time gone by gives no rate
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateText(c.bytes, c.elapsed, English).toStdString(), c.text)
            << c.bytes << " in " << c.elapsed.count();
}

TEST(RateText, UsesTheLocalesDecimalSeparatorWithoutGrouping)
{
    using namespace std::chrono_literals;
    EXPECT_EQ(RateText(1536, 1s, German), "12,30");
    EXPECT_EQ(RateText(125'000'000, 1s, German), "1000000,00");
}

// The texts the tick writes with its looked-up locale are the locale's own, in locales with other separators,
// digit groups and digits, across every unit, at the edges of the digit groups and on ties of the last decimal.
TEST(NumberTexts, WriteWhatTheLocaleWrites)
{
    using namespace std::chrono_literals;
    const QLocale locales[] = {
        English,
        German,
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Hindi, QLocale::India),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        QLocale(QLocale::Persian, QLocale::Iran),
        QLocale::c(),
    };
    std::vector<double> values = {0, -0.0, -5, 1, 999, 1000, 1023, 1024, 1025, 1088, 1536, 64, 0.0625, 0.5,
                                  1048575, 1048576, 1073741823, 1073741824, 1099511627776.0 * 2048,
                                  std::numeric_limits<double>::infinity(), 18446744073709551615.0};
    // Every count from 0 to 2048 bytes, and counts near each unit's edges and its ties.
    for (int i = 0; i <= 2048; ++i)
        values.push_back(i);
    for (double unit : {1024.0, 1048576.0, 1073741824.0, 1099511627776.0}) {
        for (int i = -700; i <= 700; ++i) {
            values.push_back(unit * 1000 + i * 7);
            values.push_back(unit + i * 64);
            values.push_back(unit * (1 + i / 1024.0));
        }
    }
    const std::chrono::nanoseconds intervals[] = {1s, 800ms, 1130ms, 0s};
    const LanguageTextFunction unitKeys = [](const QString& key) { return "%1 <" + key + ">"; };
    for (const QLocale& locale : locales) {
        const NumberTexts numbers(locale);
        for (double value : values)
            ASSERT_EQ(numbers.sizeText(value, unitKeys), sizeText(value, unitKeys, locale))
                << locale.name().toStdString() << " " << value;
        for (std::uint64_t bytes = 0; bytes < 200'000; bytes += 97)
            for (std::chrono::nanoseconds elapsed : intervals)
                ASSERT_EQ(numbers.RateText(bytes, elapsed), RateText(bytes, elapsed, locale))
                    << locale.name().toStdString() << " " << bytes;
        for (std::uint64_t bytes : {1'250'000'000ull, 4'000'000'000'000ull, ~0ull})
            ASSERT_EQ(numbers.RateText(bytes, 1s), RateText(bytes, 1s, locale)) << locale.name().toStdString();
    }
}
