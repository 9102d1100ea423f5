/*
 * Tests splitting a command line into arguments and quoting one argument so it splits back
 * unchanged. Blanks and tabs separate, double quotes group and can begin mid-word, and an unclosed
 * quote runs to the end. Backslashes stay literal unless a run of them stands before a quote:
 * there each pair gives one backslash, and an odd one left over makes the quote plain text.
 * Quoting leaves an argument with no blank, tab or quote as it is, and wraps the rest, doubling
 * backslashes that end up before a quote.
 */
#include "platform/processes/command_line.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace zl::platform {
namespace {

TEST(CommandLine, SplitsAtBlanksGroupsQuotesAndKeepsBackslashes)
{
    const struct {
        const char* line;
        QStringList parts;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"/w\\REGEDIT.EXE /S /E /w\\KRVLOG.000  HKEY_LOCAL_MACHINE\\System\\Class\\Modem ",
         {"/w\\REGEDIT.EXE", "/S", "/E", "/w\\KRVLOG.000", "HKEY_LOCAL_MACHINE\\System\\Class\\Modem"}},
        {"/w\\REGEDIT.EXE /S /E /w\\KRVLOG.010  HKEY_LOCAL_MACHINE\\SOFTWARE\\FS Templates ",
         {"/w\\REGEDIT.EXE", "/S", "/E", "/w\\KRVLOG.010", "HKEY_LOCAL_MACHINE\\SOFTWARE\\FS", "Templates"}},
        {"/w\\regedit.exe /I/S CONFCFG.001", {"/w\\regedit.exe", "/I/S", "CONFCFG.001"}},
        {"/w\\uninstall -n \"/opt/my apps\\install.log\"", {"/w\\uninstall", "-n", "/opt/my apps\\install.log"}},
        {"\"/my dir/prog\"\targ", {"/my dir/prog", "arg"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"c:\\dir\\ x", {"c:\\dir\\", "x"}},
        // Nothing a shell would read means anything here.
        {"prog $HOME *.ini `id` ; rm -rf ~ | x > y",
         {"prog", "$HOME", "*.ini", "`id`", ";", "rm", "-rf", "~", "|", "x", ">", "y"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    // With three backslashes before the quote, one pair gives a backslash and the odd one keeps
    // the quote as text, giving a\"b; with two, the quote opens a group instead, giving a\b c.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.parts);
    }
}

TEST(CommandLine, AnArgumentQuotedForItReadsBackAsItWas)
{
    const struct {
        const char* argument;
        const char* written;
    } cases[] = {
        {"/w/KRVLOG.000", "/w/KRVLOG.000"},
        {"c:\\dir\\file", "c:\\dir\\file"},
        {"/home/ann/My Files/windows", "\"/home/ann/My Files/windows\""},
        {"tab\there", "\"tab\there\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\"b", "\"a\\\"b\""},
        {"ends in \\", "\"ends in \\\\\""},
        {"two \\\\\"", "\"two \\\\\\\\\\\"\""},
        {"c:\\my dir\\", "\"c:\\my dir\\\\\""},
    };
    for (const auto& c : cases) {
        const QString argument = QString::fromUtf8(c.argument);
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(commandLineArgument(argument), QString::fromUtf8(c.written));
        // Between other arguments, the quoted form must end exactly where it should rather than
        // run on into "next".
        EXPECT_EQ(splitCommandLine("prog " + commandLineArgument(argument) + " next"),
                  QStringList({"prog", argument, "next"}));
        // quotedCommandLineArgument is checked only by what it splits back to, on its own.
        EXPECT_EQ(splitCommandLine(quotedCommandLineArgument(argument)), QStringList({argument}));
    }
}

} // namespace
} // namespace zl::platform
