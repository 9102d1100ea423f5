/*
 * Checks which command lines hide the program: the text argumentText builds from them must be
 * exactly "/HIDE" or "--hide", in that case, with nothing else before or after. argumentText joins
 * every argument after the program's own path with single spaces.
 */
#include "shell/hide_switch.h"

#include <gtest/gtest.h>

using namespace zl::shell;

TEST(HideSwitch, OnlyTheExactSwitchAloneHides)
{
    // Each case is a whole argument list, the program path first, and whether isHideSwitch should
    // accept its joined text.
    const struct {
        QStringList arguments;
        bool hides;
    } cases[] = {
        {{"zephlane", "/HIDE"}, true},
        {{"/usr/lib/zephlane/zephlane", "/HIDE"}, true},
        {{"zephlane"}, false},
        {{"zephlane", "/hide"}, false},
        {{"zephlane", "/Hide"}, false},
        {{"zephlane", "/HIDE "}, false},
        {{"zephlane", " /HIDE"}, false},
        {{"zephlane", "/HIDE", "/X"}, false},
        {{"zephlane", "", "/HIDE"}, false},
        {{"zephlane", "HIDE"}, false},
        {{"zephlane", "/HIDEX"}, false},
        {{"zephlane", "--hide"}, true},
        {{"zephlane", "--HIDE"}, false},
        {{"zephlane", "--hide", "/HIDE"}, false},
        {{"zephlane", "-hide"}, false},
    };
    // An empty argument still counts when joined: {"zephlane", "", "/HIDE"} gives " /HIDE", so the
    // leading space makes it fail.
    for (const auto& c : cases)
        EXPECT_EQ(isHideSwitch(argumentText(c.arguments)), c.hides) << c.arguments.join('|').toStdString();
}

TEST(HideSwitch, ArgumentTextIsEverythingAfterTheProgram)
{
    EXPECT_EQ(argumentText({"zephlane", "/HIDE", "/X"}), "/HIDE /X");
    EXPECT_EQ(argumentText({"zephlane"}), "");
}
