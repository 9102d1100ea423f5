/*
 * Checks how readProgramOptions sorts a command line into one request (run, help, version, history
 * or unknown option) and keeps the first argument it refused for the error text. Help wins even
 * over an unknown option before it. Qt's own switches are skipped together with their values. A
 * history request also carries a view, an interface and an output format. The usage, version and
 * unknown-option texts are checked word for word where their exact form matters.
 */
#include "shell/program_options.h"

#include <gtest/gtest.h>

using namespace zl;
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
    // Dashed switches must match exactly and in case, so --HELP, --help=yes and -platformx are
    // refused, while the slash form of HIDE is taken in either case. In -style --bogus, --bogus is
    // eaten as the style's value, but -reverse takes no value, so -reverse=1 is refused.
    for (const auto& c : cases) {
        const ProgramOptions options = readProgramOptions(c.arguments);
        // The arguments joined with | go into each failure message, so a broken row can be told
        // apart from the others in the loop.
        const std::string shown = c.arguments.join('|').toStdString();
        EXPECT_EQ(options.request, c.request) << shown;
        EXPECT_EQ(options.unknownOption, c.unknownOption) << shown;
    }
}

TEST(ProgramOptions, TextsNameTheSwitchesAndTheVersion)
{
    EXPECT_TRUE(usageText().contains("/HIDE"));
    EXPECT_TRUE(usageText().contains("--version"));
    // The version text is the program name, the given version and one newline. The unknown-option
    // text names the option and ends with a hint to run --help.
    EXPECT_EQ(versionText("1.0"), "Zephlane 1.0\n");
    EXPECT_EQ(unknownOptionText("--x"),
              "zephlane: unknown option '--x'\nTry 'zephlane --help' for more information.\n");
}

TEST(ProgramOptions, HistoryWithItsViewInterfaceAndFormat)
{
    using traffic::HistoryFormat;
    using traffic::HistoryView;
    // With no view given, --history takes BillingDays, and with no format it takes Text.
    const struct {
        QStringList arguments;
        Request request;
        QString unknownOption;
        HistoryView view;
        QString interface;
        HistoryFormat format;
    } cases[] = {
        {{"--history"}, Request::History, {}, HistoryView::BillingDays, {}, HistoryFormat::Text},
        {{"--history=hours"}, Request::History, {}, HistoryView::Hours, {}, HistoryFormat::Text},
        {{"--history=days", "--csv"}, Request::History, {}, HistoryView::Days, {}, HistoryFormat::Csv},
        {{"--json", "--history=months", "--interface=wlan0"},
         Request::History,
         {},
         HistoryView::Months,
         "wlan0",
         HistoryFormat::Json},
        {{"-platform", "offscreen", "--history", "/HIDE"}, Request::History, {}, HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--history", "--help"}, Request::Help, {}, HistoryView::BillingDays, {}, HistoryFormat::Text},
        {{"--history=weeks"}, Request::UnknownOption, "--history=weeks", HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--history", "--csv", "--json"}, Request::UnknownOption, "--json", HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--history", "--history=days"}, Request::UnknownOption, "--history=days", HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--history", "--interface="}, Request::UnknownOption, "--interface=", HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--interface=eth0", "--csv"}, Request::UnknownOption, "--interface=eth0", HistoryView::BillingDays, {},
         HistoryFormat::Text},
        {{"--history", "--bogus"}, Request::UnknownOption, "--bogus", HistoryView::BillingDays, {},
         HistoryFormat::Text},
    };
    // When a line is refused, the history fields keep their defaults, even a format read before
    // the error, as in --history --csv --json. A second format or a second --history is the option
    // reported. An --interface or a format without --history is refused at the first such
    // argument.
    for (const auto& c : cases) {
        const ProgramOptions options = readProgramOptions(c.arguments);
        const std::string shown = c.arguments.join('|').toStdString();
        EXPECT_EQ(options.request, c.request) << shown;
        EXPECT_EQ(options.unknownOption, c.unknownOption) << shown;
        EXPECT_EQ(options.history.view, c.view) << shown;
        EXPECT_EQ(options.history.interface, c.interface) << shown;
        EXPECT_EQ(options.history.format, c.format) << shown;
    }
    // The usage line must show the three views as one choice, the interface as optional and the
    // two formats as alternatives.
    EXPECT_TRUE(usageText().contains("--history[=hours|days|months] [--interface=NAME] [--csv | --json]"));
}
