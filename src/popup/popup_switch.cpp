/*
 * Flips the blocker's switch by reading the registry value under the software key, choosing the
 * opposite number and writing it back.
 */
#include "popup/popup_switch.h"

#include "stores/program_names.h"
#include "stores/registry_access.h"

namespace zl::popup {

ToggledSwitch ToggleNoPopup(const stores::RegistryAccess& registry)
{
    const std::optional<bool> on = registry.GetDwordValue(stores::SoftwareKey, SwitchValueName).equals(1);
    const std::int32_t now = on.value_or(true) ? 0 : 1;
    // now is returned even when the write does not report Ok.
    return {now, registry.SetDwordValue(stores::SoftwareKey, SwitchValueName, now) == platform::RegistryStatus::Ok};
}

} // namespace zl::popup
