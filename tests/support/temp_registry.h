#pragma once

#include "platform/registry/sqlite_registry_store.h"

#include <QTemporaryDir>
#include <memory>

namespace zl::test {

// A registry database file of its own in a temporary folder, removed with the object.
class TempRegistry {
public:
    TempRegistry();

    QString path() const;
    platform::SqliteRegistryStore& store() { return *m_store; }
    // Opens the same file again, as a second process would.
    std::unique_ptr<platform::SqliteRegistryStore>
    openAgain(platform::SqliteRegistryStore::Access access = platform::SqliteRegistryStore::Access::ReadWrite) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SqliteRegistryStore> m_store;
};

} // namespace zl::test
