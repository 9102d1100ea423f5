#pragma once

#include "platform/registry/registry_store.h"

#include <array>

namespace zl::test {

// The seven root keys, in the order of their handles.
inline constexpr std::array AllRoots{platform::RegistryRoot::ClassesRoot,     platform::RegistryRoot::CurrentUser,
                                     platform::RegistryRoot::LocalMachine,    platform::RegistryRoot::Users,
                                     platform::RegistryRoot::PerformanceData, platform::RegistryRoot::CurrentConfig,
                                     platform::RegistryRoot::DynData};

} // namespace zl::test
