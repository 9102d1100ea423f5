#include "support/temp_registry.h"

namespace zl::test {

TempRegistry::TempRegistry() : m_store(std::make_unique<platform::SqliteRegistryStore>(path()))
{
}

QString TempRegistry::path() const
{
    return m_dir.filePath("registry.db");
}

std::unique_ptr<platform::SqliteRegistryStore> TempRegistry::openAgain() const
{
    return std::make_unique<platform::SqliteRegistryStore>(path());
}

} // namespace zl::test
