#pragma once

#include "platform/registry/registry_store.h"

#include <QLatin1StringView>
#include <span>

namespace zl::stores {

struct DefaultKey {
    platform::RegistryRoot root;
    QLatin1StringView subKey;
};

// The keys a new registry starts with: those a system of the NT family (2000, XP) has from its
// installation and that the program's own values, the tuning, its start-up entry and the connection
// profile files write into. Values are only ever written into keys that exist. Keys only the 95/98/ME
// family has ("VxD", "Class") are left out, so their exports make no file, as on such a system.
std::span<const DefaultKey> defaultKeys();

void createDefaultKeys(platform::RegistryStore& store);

} // namespace zl::stores
