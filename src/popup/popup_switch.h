#pragma once

#include <cstdint>

namespace zl::stores {
class RegistryAccess;
}

namespace zl::popup {

// The registry value that holds the blocker's switch, 1 on and 0 off.
inline constexpr const char* SwitchValueName = "NoPopup";

// The click of the "NoPopup" button: the stored value decides, not the flag. A stored 1 becomes 0, any
// other number 1. A value that cannot be read counts as on, as it does at start-up, so the click the
// user sees as "switch off" does switch off. Gives the new value of the flag, which holds for this run
// even when it cannot be stored, and whether it was stored.
struct ToggledSwitch {
    std::int32_t now = 0;
    bool stored = false;
};
[[nodiscard]] ToggledSwitch ToggleNoPopup(const stores::RegistryAccess& registry);

} // namespace zl::popup
