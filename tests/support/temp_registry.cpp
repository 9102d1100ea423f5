/*
 * Holds one SQLite registry store open on "registry.db" in a temporary folder, and opens more
 * stores on that same file when asked.
 */
#include "support/temp_registry.h"

namespace zl::test {

// m_dir is declared before m_store, so the folder exists when path() is called here.
TempRegistry::TempRegistry() : m_store(std::make_unique<platform::SqliteRegistryStore>(path()))
{
}

QString TempRegistry::path() const
{
    return m_dir.filePath("registry.db");
}

std::unique_ptr<platform::SqliteRegistryStore>
TempRegistry::openAgain(platform::SqliteRegistryStore::Access access) const
{
    // Each call gives a separate store that the caller owns.
    return std::make_unique<platform::SqliteRegistryStore>(path(), access);
}

} // namespace zl::test
