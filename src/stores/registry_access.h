// RegistryAccess: registry values and keys addressed by key path texts.

#pragma once

#include "platform/registry/registry_store.h"
#include "stores/dword_read.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace zl::platform {
class MessageBoxes;
}

namespace zl::stores {

struct SplitPath {
    std::uint32_t root = 0; // 0: no root key
    QString subKey;
};

// Gives the handle of a root name (exact case), or 0.
std::uint32_t RootKeyFromName(const QString& name);

// Registry values addressed by key path texts such as "HKEY_LOCAL_MACHINE\Software". Every operation
// opens and closes its key within the call and reports no failure except through GetDwordValue.
class RegistryAccess {
public:
    RegistryAccess(platform::RegistryStore& store, platform::MessageBoxes& messages);

    // Splits a key path into its root handle and sub-key. A badly formed path shows the format
    // message and gives no value.
    std::optional<SplitPath> SplitKeyPath(const QString& path) const;

    DwordRead GetDwordValue(const QString& path, const QString& name) const;
    void SetDwordValue(const QString& path, const QString& name, std::int32_t number) const;
    void SetStringValue(const QString& path, const QString& name, const QString& text) const;
    void CreateKey(const QString& path) const;
    // Whether the key the path names exists.
    bool KeyExists(const QString& path) const;
    void DeleteKey(std::uint32_t root, const QString& subKey) const;
    void DeleteValue(std::uint32_t root, const QString& subKey, const QString& name) const;

private:
    struct Target {
        platform::RegistryRoot root;
        QString subKey;
    };

    // The root key and sub-key a path names, or nothing when the path is rejected or names no root.
    std::optional<Target> resolve(const QString& path) const;
    void setValue(const QString& path, const QString& name, const platform::RegistryValue& value) const;

    platform::RegistryStore& m_store;
    platform::MessageBoxes& m_messages;
};

} // namespace zl::stores
