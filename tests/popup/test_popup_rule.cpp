#include "popup/popup_rule.h"

#include <gtest/gtest.h>

using namespace zl::popup;

namespace {

struct RuleCase {
    const char* name;
    WindowFacts facts;
    bool closed;
};

// Frame heights as the browser shows them: a window without a toolbar, and one with tabs and address bar.
constexpr int PopupFrame = 35;
constexpr int NormalFrame = 87;

const RuleCase RuleCases[] = {
    {"pop-up", {"http://popup.test/ad.html", true, "text/html", PopupFrame}, true},
    {"window with toolbar", {"http://popup.test/ad.html", true, "text/html", NormalFrame}, false},
    {"no opener", {"http://popup.test/ad.html", false, "text/html", PopupFrame}, false},
    {"text document", {"http://popup.test/ad.txt", true, "text/plain", PopupFrame}, false},
    {"JSON document", {"http://popup.test/ad.json", true, "application/json", PopupFrame}, false},
    {"picture", {"http://popup.test/ad.png", true, "image/png", PopupFrame}, false},
    {"look unknown", {"http://popup.test/ad.html", true, "", std::nullopt}, false},
    {"size unknown", {"http://popup.test/ad.html", true, "text/html", std::nullopt}, false},
    {"own site", {"http://www.zephlane.example/links.html", true, "text/html", PopupFrame}, false},
    {"own site, other case", {"http://WWW.zephlane.example/links.html", true, "text/html", PopupFrame}, true},
    {"advertising folder", {"http://ads.zephlane.example/admanager/b.html", true, "text/html", PopupFrame}, false},
    {"advertising server elsewhere", {"http://ads.zephlane.example/other/b.html", true, "text/html", PopupFrame}, true},
    {"prefix alone", {"http://ads.zephlane.example/admanager/", true, "text/html", PopupFrame}, false},
    {"shorter than the prefix", {"http://ads.zephlane.example/admanage", true, "text/html", PopupFrame}, true},
    {"prefix inside the address",
     {"http://popup.test/?http://www.zephlane.example/", true, "text/html", PopupFrame},
     true},
    {"frame just below the boundary", {"http://popup.test/", true, "text/html", ToolbarFrameHeight - 1}, true},
    {"frame at the boundary", {"http://popup.test/", true, "text/html", ToolbarFrameHeight}, false},
};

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

INSTANTIATE_TEST_SUITE_P(Cases, PopupRule, testing::ValuesIn(RuleCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(PopupRule, MeasuredFramesFallOnTheirSides)
{
    EXPECT_FALSE(showsToolbar(PopupFrame));
    EXPECT_TRUE(showsToolbar(NormalFrame));
    EXPECT_TRUE(showsToolbar(std::nullopt));
}
