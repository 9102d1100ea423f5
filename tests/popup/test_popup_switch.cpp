/*
 * Tests ToggleNoPopup against a temporary registry. It reads the NoPopup number under the software
 * key, stores the flipped value, and returns the new value together with whether the write
 * succeeded. The fixture creates the key before each test, and stored() reads the value back for
 * comparison.
 */
#include "popup/popup_switch.h"

#include "stores/program_names.h"
#include "stores/registry_access.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>

using namespace zl;

namespace {

class PopupSwitch : public testing::Test {
protected:
    // The key is created up front so that the value writes in each test succeed. The last test
    // removes it again to make storing fail.
    PopupSwitch() { EXPECT_EQ(registry.CreateKey(stores::SoftwareKey), platform::RegistryStatus::Ok); }

    stores::DwordRead stored() const { return registry.GetDwordValue(stores::SoftwareKey, "NoPopup"); }

    test::TempRegistry file;
    // Declared after file so that the store it is built on already exists when it is constructed.
    stores::RegistryAccess registry{file.store()};
};

} // namespace

TEST_F(PopupSwitch, StoredValueDecidesAndTheNewOneIsStored)
{
    // Pairs of stored value and expected result: only 1 turns into 0, and every other number,
    // including 2 and -1, turns into 1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0}, {0, 1}, {2, 1}, {-1, 1}};
    for (const auto& [before, after] : cases) {
        EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", before), platform::RegistryStatus::Ok);
        const popup::ToggledSwitch toggled = popup::ToggleNoPopup(registry);
        EXPECT_EQ(toggled.now, after) << before;
        EXPECT_TRUE(toggled.stored) << before;
        EXPECT_EQ(stored(), stores::DwordRead::number(after)) << before;
    }
}

TEST_F(PopupSwitch, TwoClicksFromZeroLeaveZero)
{
    EXPECT_EQ(registry.SetDwordValue(stores::SoftwareKey, "NoPopup", 0), platform::RegistryStatus::Ok);
    EXPECT_EQ(popup::ToggleNoPopup(registry).now, 1);
    EXPECT_EQ(popup::ToggleNoPopup(registry).now, 0);
    EXPECT_EQ(stored(), stores::DwordRead::number(0));
}

// Start-up shows a value that cannot be read as on, so a click switches off.
TEST_F(PopupSwitch, UnreadableValueCountsAsOn)
{
    ASSERT_TRUE(stored().isFailure());
    EXPECT_EQ(popup::ToggleNoPopup(registry).now, 0);
    EXPECT_EQ(stored(), stores::DwordRead::number(0));
    EXPECT_EQ(popup::ToggleNoPopup(registry).now, 1);
}

// Without the key that keeps it the switch cannot be stored: it switches all the same, and says it was not stored.
TEST_F(PopupSwitch, ASwitchThatCannotBeStoredStillSwitchesAndSaysSo)
{
    // Removes the Software key under the local-machine root. After that the write fails, and the
    // value still reads as a failure, while the toggle still answers 0.
    ASSERT_EQ(file.store().deleteKey(platform::RegistryRoot::LocalMachine, "Software"), platform::RegistryStatus::Ok);
    const popup::ToggledSwitch toggled = popup::ToggleNoPopup(registry);
    EXPECT_EQ(toggled.now, 0);
    EXPECT_FALSE(toggled.stored);
    EXPECT_TRUE(stored().isFailure());
}
