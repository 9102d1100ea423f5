#include "popup/popup_switch.h"

#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "support/logged_messages.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>

using namespace zl;

namespace {

class PopupSwitch : public testing::Test {
protected:
    PopupSwitch() { EXPECT_EQ(registry.CreateKey(stores::SoftwareKey), platform::RegistryStatus::Ok); }

    stores::DwordRead stored() const { return registry.GetDwordValue(stores::SoftwareKey, "NoPopup"); }

    test::TempRegistry file;
    test::LoggedMessages messages;
    stores::RegistryAccess registry{file.store()};
};

} // namespace

TEST_F(PopupSwitch, StoredValueDecidesAndTheNewOneIsStored)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0}, {0, 1}, {2, 1}, {-1, 1}};
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", before), platform::RegistryStatus::Ok);
        EXPECT_EQ(popup::ToggleNoPopup(registry), after) << before;
        EXPECT_EQ(stored(), stores::DwordRead::number(after)) << before;
    }
}

TEST_F(PopupSwitch, TwoClicksFromZeroLeaveZero)
{
    EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", 0), platform::RegistryStatus::Ok);
    EXPECT_EQ(popup::ToggleNoPopup(registry), 1);
    EXPECT_EQ(popup::ToggleNoPopup(registry), 0);
    EXPECT_EQ(stored(), stores::DwordRead::number(0));
}

// Start-up shows a value that cannot be read as on, so a click switches off.
TEST_F(PopupSwitch, UnreadableValueCountsAsOn)
{
    ASSERT_TRUE(stored().isFailure());
    EXPECT_EQ(popup::ToggleNoPopup(registry), 0);
    EXPECT_EQ(stored(), stores::DwordRead::number(0));
    EXPECT_EQ(popup::ToggleNoPopup(registry), 1);
    EXPECT_TRUE(messages.all().isEmpty());
}
