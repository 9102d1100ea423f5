#include "popup/popup_switch.h"

#include "stores/program_names.h"
#include "stores/registry_access.h"

namespace zl::popup {

std::int32_t ToggleNoPopup(const stores::RegistryAccess& registry)
{
    const std::optional<bool> on = registry.GetDwordValue(stores::SoftwareKey, SwitchValueName).equals(1);
    const std::int32_t now = on.value_or(true) ? 0 : 1;
    if (registry.SetDwordValue(stores::SoftwareKey, SwitchValueName, now) != platform::RegistryStatus::Ok)
        qWarning("The pop-up blocker's switch could not be stored in the registry; it holds until the program ends.");
    return now;
}

} // namespace zl::popup
