/*
 * Checks the pop-up closing rule against a table of window descriptions, each paired with the
 * answer shouldClose must give. The parameterized suite runs one test per row and prints and names
 * each test by the row's text. A separate test fixes how showsToolbar reads a toolbar state the
 * browser did not report.
 */
#include "popup/popup_rule.h"

#include <gtest/gtest.h>

using namespace zl::popup;

namespace {

// One row: a readable name used in failure output and in the test name, the window description,
// and whether shouldClose must answer true.
struct RuleCase {
    const char* name;
    WindowFacts facts;
    bool closed;
};

// As the browser tells of a window: created without a toolbar, or with one.
constexpr bool NoToolbar = false;
constexpr bool Toolbar = true;

// Five rows expect closing. The others each change one fact from the first row. The two own-site
// rows show that the exempt prefixes are compared case-sensitively. "Prefix inside the address"
// shows that a prefix must begin the address, not merely appear in it.
const RuleCase RuleCases[] = {
    {"pop-up", {"http://popup.test/ad.html", true, "text/html", NoToolbar}, true},
    {"window with toolbar", {"http://popup.test/ad.html", true, "text/html", Toolbar}, false},
    {"no opener", {"http://popup.test/ad.html", false, "text/html", NoToolbar}, false},
    {"text document", {"http://popup.test/ad.txt", true, "text/plain", NoToolbar}, false},
    {"JSON document", {"http://popup.test/ad.json", true, "application/json", NoToolbar}, false},
    {"picture", {"http://popup.test/ad.png", true, "image/png", NoToolbar}, false},
    {"look unknown", {"http://popup.test/ad.html", true, "", std::nullopt}, false},
    {"toolbar unknown", {"http://popup.test/ad.html", true, "text/html", std::nullopt}, false},
    {"own site", {"http://www.zephlane.example/links.html", true, "text/html", NoToolbar}, false},
    {"own site, other case", {"http://WWW.zephlane.example/links.html", true, "text/html", NoToolbar}, true},
    {"advertising folder", {"http://ads.zephlane.example/admanager/b.html", true, "text/html", NoToolbar}, false},
    {"advertising server elsewhere", {"http://ads.zephlane.example/other/b.html", true, "text/html", NoToolbar}, true},
    {"prefix alone", {"http://ads.zephlane.example/admanager/", true, "text/html", NoToolbar}, false},
    {"shorter than the prefix", {"http://ads.zephlane.example/admanage", true, "text/html", NoToolbar}, true},
    {"prefix inside the address",
     {"http://popup.test/?http://www.zephlane.example/", true, "text/html", NoToolbar},
     true},
};

// Lets GoogleTest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const RuleCase& rule, std::ostream* out)
{
    *out << rule.name;
}

class PopupRule : public testing::TestWithParam<RuleCase> {};

} // namespace

TEST_P(PopupRule, ClosesOnlyHtmlPopupsWithoutToolbarOutsideTheExemptPrefixes)
{
    EXPECT_EQ(shouldClose(GetParam().facts), GetParam().closed);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_',
// turning "own site, other case" into "own_site__other_case". The cast keeps isalnum defined for
// bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, PopupRule, testing::ValuesIn(RuleCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Unknown counts as shown, which is why the "toolbar unknown" row is left open.
TEST(PopupRule, AToolbarTheBrowserDoesNotTellOfCountsAsShown)
{
    EXPECT_FALSE(showsToolbar(false));
    EXPECT_TRUE(showsToolbar(true));
    EXPECT_TRUE(showsToolbar(std::nullopt));
}
