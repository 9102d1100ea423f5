#include "stores/default_registry.h"

namespace zl::stores {

using platform::RegistryRoot;

namespace {

constexpr auto Hklm = RegistryRoot::LocalMachine;
constexpr auto Hkcu = RegistryRoot::CurrentUser;

// Keys keep the spelling they are first created with, so each is spelt as that system spells it.
constexpr DefaultKey Keys[] = {
    {Hklm, QLatin1StringView("SOFTWARE")},
    {Hkcu, QLatin1StringView("Software")},
    // The start-up entry.
    {Hklm, QLatin1StringView("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run")},
    // Connection limits per server.
    {Hkcu, QLatin1StringView("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings")},
    // Graphics.
    {Hklm, QLatin1StringView("SOFTWARE\\Microsoft\\DirectDraw")},
    {Hklm, QLatin1StringView("SOFTWARE\\Microsoft\\Direct3D\\Drivers")},
    // Priority, memory and file system.
    {Hklm, QLatin1StringView("SYSTEM\\CurrentControlSet\\Control\\PriorityControl")},
    {Hklm, QLatin1StringView("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management")},
    {Hklm, QLatin1StringView("SYSTEM\\CurrentControlSet\\Control\\FileSystem")},
    // Desktop and explorer.
    {Hkcu, QLatin1StringView("Control Panel\\Desktop\\WindowMetrics")},
    {Hklm, QLatin1StringView("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer")},
    // TCP/IP, which the connection profiles set.
    {Hklm, QLatin1StringView("SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters")},
};

} // namespace

std::span<const DefaultKey> defaultKeys()
{
    return Keys;
}

void createDefaultKeys(platform::RegistryStore& store)
{
    store.transaction(platform::TransactionMode::Write, [&store] {
        for (const DefaultKey& key : Keys) {
            if (const auto status = store.createKey(key.root, key.subKey); status != platform::RegistryStatus::Ok)
                return status;
        }
        return platform::RegistryStatus::Ok;
    });
}

} // namespace zl::stores
