/*
 * Checks that GetOsName turns a platform id and minor version into a system name, and that an
 * unknown platform or a missing record gives an empty name.
 */
#include "shell/os_name.h"

#include <gtest/gtest.h>

using zl::shell::GetOsName;
using zl::shell::OsVersionRecord;

TEST(GetOsName, NamesTheSystemFromPlatformAndMinorVersion)
{
    const struct {
        std::uint32_t platformId;
        std::uint32_t minorVersion;
        const char* name;
    } cases[] = {
        {0, 0, "Win32s"},      {0, 51, "Win32s"},     {2, 0, "Windows NT"}, {2, 1, "Windows NT"}, {1, 0, "Windows 95"},
        {1, 10, "Windows 98"}, {1, 90, "Windows ME"}, {1, 3, "Windows ME"}, {3, 0, ""},           {0xffffffff, 10, ""},
    };
    // Platform 1 splits on the minor version: 0 and 10 each name their own system, while both 90
    // and 3 give Windows ME.
    for (const auto& c : cases)
        EXPECT_EQ(GetOsName(OsVersionRecord{c.platformId, c.minorVersion}), c.name)
            << "platform " << c.platformId << " minor " << c.minorVersion;
}

TEST(GetOsName, NoVersionRecordGivesNoName)
{
    EXPECT_EQ(GetOsName(std::nullopt), "");
}
