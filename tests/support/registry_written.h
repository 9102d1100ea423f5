#pragma once

#include "platform/registry/registry_store.h"

#include <QtGlobal>

namespace zl::test {

// A registry change a test relies on: a refused one stops the test program, naming the status.
inline void written(platform::RegistryStatus status)
{
    if (status != platform::RegistryStatus::Ok)
        qFatal("A registry change the test relies on was refused (status %d)", static_cast<int>(status));
}

} // namespace zl::test
