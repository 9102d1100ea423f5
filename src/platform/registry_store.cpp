/*
 * Accepts a handle only within the inclusive range ClassesRoot through DynData.
 */
#include "platform/registry_store.h"

namespace zl::platform {

bool isRegistryRoot(std::uint32_t handle)
{
    return handle >= static_cast<std::uint32_t>(RegistryRoot::ClassesRoot) &&
           handle <= static_cast<std::uint32_t>(RegistryRoot::DynData);
}

} // namespace zl::platform
