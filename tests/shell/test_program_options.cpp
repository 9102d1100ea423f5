#include "shell/program_options.h"

#include <gtest/gtest.h>

using namespace zl::shell;
using Request = ProgramOptions::Request;

TEST(ProgramOptions, HelpVersionAndUnknownOptions)
{
    const struct {
        QStringList arguments;
        Request request;
        QString unknownOption;
    } cases[] = {
        {{}, Request::Run, {}},
        {{"/HIDE"}, Request::Run, {}},
        {{"--hide"}, Request::Run, {}},
        {{"/hide", "words"}, Request::Run, {}},
        {{"--help"}, Request::Help, {}},
        {{"-h"}, Request::Help, {}},
        {{"/HIDE", "--help"}, Request::Help, {}},
        {{"--bogus", "--help"}, Request::Help, {}},
        {{"--version"}, Request::Version, {}},
        {{"-platform", "offscreen", "--version"}, Request::Version, {}},
        {{"--bogus"}, Request::UnknownOption, "--bogus"},
        {{"-x"}, Request::UnknownOption, "-x"},
        {{"-"}, Request::UnknownOption, "-"},
        {{"--"}, Request::UnknownOption, "--"},
        {{"--HELP"}, Request::UnknownOption, "--HELP"},
        {{"--help=yes"}, Request::UnknownOption, "--help=yes"},
        {{"--hide", "-y", "-z"}, Request::UnknownOption, "-y"},
        // Qt's own switches, their values included, belong to Qt.
        {{"-platform", "offscreen"}, Request::Run, {}},
        {{"--platform", "offscreen", "/HIDE"}, Request::Run, {}},
        {{"-style=fusion", "-reverse", "-display", ":3"}, Request::Run, {}},
        {{"-style", "--bogus"}, Request::Run, {}},
        {{"-reverse=1"}, Request::UnknownOption, "-reverse=1"},
        {{"-platformx"}, Request::UnknownOption, "-platformx"},
    };
    for (const auto& c : cases) {
        const ProgramOptions options = readProgramOptions(c.arguments);
        const std::string shown = c.arguments.join('|').toStdString();
        EXPECT_EQ(options.request, c.request) << shown;
        EXPECT_EQ(options.unknownOption, c.unknownOption) << shown;
    }
}

TEST(ProgramOptions, TextsNameTheSwitchesAndTheVersion)
{
    EXPECT_TRUE(usageText().contains("/HIDE"));
    EXPECT_TRUE(usageText().contains("--version"));
    EXPECT_EQ(versionText("1.0"), "Zephlane 1.0\n");
    EXPECT_EQ(unknownOptionText("--x"),
              "zephlane: unknown option '--x'\nTry 'zephlane --help' for more information.\n");
}
