#include "traffic/byte_format.h"

#include <gtest/gtest.h>

using namespace zl::traffic;

namespace {
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);
} // namespace

TEST(CalSize, ScalesToTheUnitOfItsRangeWithThreeDecimals)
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
        EXPECT_EQ(CalSize(value, English).toStdString(), text) << value;
}

TEST(CalSize, UsesTheLocalesSeparators)
{
    EXPECT_EQ(CalSize(1024, German), "1.024,000 bytes");
    EXPECT_EQ(CalSize(1536, German), "1,500 KB");
}

TEST(FileByteConversion, ScalesLikeCalSizeToAWholeGroupedNumber)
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
        EXPECT_EQ(File_ByteConversion(value, English).toStdString(), text) << value;
    EXPECT_EQ(File_ByteConversion(1024, German), "1.024");
}

TEST(RateText, IsTwiceTheKilobytesRoundedHalfToEvenWithTwoIntegerDigits)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "00.00"},         {1536, "03.00"},
        {2048, "04.00"},      {128, "00.20"},   // 0.25: the half goes to the even digit
        {384, "00.80"},                         // 0.75
        {640, "01.20"},                         // 1.25
        {896, "01.80"},                         // 1.75
        {51, "00.10"},                          // 0.0996
        {25, "00.00"},                          // 0.0488
        {5120, "10.00"},      {10420, "20.40"}, // 20.35 is not exactly a half in binary: 20.3515625
        {1048576, "2048.00"}, {5368709120ULL, "10485760.00"},
    };
    for (const auto& [delta, text] : cases)
        EXPECT_EQ(RateText(delta, English).toStdString(), text) << delta;
}

TEST(RateText, UsesTheLocalesDecimalSeparatorWithoutGrouping)
{
    EXPECT_EQ(RateText(1536, German), "03,00");
    EXPECT_EQ(RateText(1048576, German), "2048,00");
}
