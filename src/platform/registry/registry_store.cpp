/*
 * Maps the seven predefined root handles to and from their full names, with one table serving both
 * directions.
 */
#include "platform/registry/registry_store.h"

#include <QLatin1StringView>
#include <array>
#include <utility>

namespace zl::platform {

namespace {

constexpr std::array<std::pair<QLatin1StringView, RegistryRoot>, 7> RootNames{{
    {QLatin1StringView("HKEY_CLASSES_ROOT"), RegistryRoot::ClassesRoot},
    {QLatin1StringView("HKEY_CURRENT_USER"), RegistryRoot::CurrentUser},
    {QLatin1StringView("HKEY_LOCAL_MACHINE"), RegistryRoot::LocalMachine},
    {QLatin1StringView("HKEY_USERS"), RegistryRoot::Users},
    {QLatin1StringView("HKEY_PERFORMANCE_DATA"), RegistryRoot::PerformanceData},
    {QLatin1StringView("HKEY_CURRENT_CONFIG"), RegistryRoot::CurrentConfig},
    {QLatin1StringView("HKEY_DYN_DATA"), RegistryRoot::DynData},
}};

} // namespace

// The seven handles are consecutive, 0x80000000 to 0x80000006, so a single range check covers them
// all.
bool isRegistryRoot(std::uint32_t handle)
{
    return handle >= static_cast<std::uint32_t>(RegistryRoot::ClassesRoot) &&
           handle <= static_cast<std::uint32_t>(RegistryRoot::DynData);
}

QString registryRootName(RegistryRoot root)
{
    for (const auto& [name, handle] : RootNames) {
        if (handle == root)
            return name;
    }
    // A value outside the table gives an empty string.
    return {};
}

std::optional<RegistryRoot> registryRootFromName(QStringView name, Qt::CaseSensitivity caseSensitivity)
{
    for (const auto& [rootName, root] : RootNames) {
        // Only full names match: "HKLM" matches nothing, while "hkey_users" matches Users under
        // Qt::CaseInsensitive.
        if (name.compare(rootName, caseSensitivity) == 0)
            return root;
    }
    return std::nullopt;
}

} // namespace zl::platform
