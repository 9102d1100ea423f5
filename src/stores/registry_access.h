// RegistryAccess: registry values and keys addressed by key path texts.

#pragma once

#include "platform/registry/registry_store.h"
#include "stores/dword_read.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace zl::stores {

struct SplitPath {
    std::uint32_t root = 0; // 0: no root key
    QString subKey;
};

// Gives the handle of a root name (exact case), or 0.
std::uint32_t RootKeyFromName(const QString& name);

// Registry values addressed by key path texts such as "HKEY_LOCAL_MACHINE\Software". Every operation
// opens and closes its key within the call. Each change gives the store's status, which the caller must
// look at: Ok, or why nothing was changed. A path that names no root key gives InvalidRoot.
class RegistryAccess {
public:
    explicit RegistryAccess(platform::RegistryStore& store);

    // Splits a key path into its root handle and sub-key. A badly formed path is a mistake of the program: it
    // stops a debug build, is logged, and gives no value.
    std::optional<SplitPath> SplitKeyPath(const QString& path) const;

    DwordRead GetDwordValue(const QString& path, const QString& name) const;
    // Writes into an existing key only: under a missing key nothing is written (KeyNotFound).
    [[nodiscard]] platform::RegistryStatus SetDwordValue(const QString& path, const QString& name,
                                                         std::int32_t number) const;
    [[nodiscard]] platform::RegistryStatus SetStringValue(const QString& path, const QString& name,
                                                          const QString& text) const;
    [[nodiscard]] platform::RegistryStatus CreateKey(const QString& path) const;
    // The store itself, for whole branches and registry files.
    platform::RegistryStore& store() const { return m_store; }
    [[nodiscard]] platform::RegistryStatus DeleteKey(std::uint32_t root, const QString& subKey) const;
    // Creates the key when it is missing, then deletes the value; a value that is not there is no failure.
    [[nodiscard]] platform::RegistryStatus DeleteValue(std::uint32_t root, const QString& subKey,
                                                       const QString& name) const;

private:
    struct Target {
        platform::RegistryRoot root;
        QString subKey;
    };

    // The root key and sub-key a path names, or nothing when the path is rejected or names no root.
    std::optional<Target> resolve(const QString& path) const;
    platform::RegistryStatus setValue(const QString& path, const QString& name,
                                      const platform::RegistryValue& value) const;

    platform::RegistryStore& m_store;
};

} // namespace zl::stores
