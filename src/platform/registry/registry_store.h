#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace zl::platform {

// Handles of the predefined root keys, as the registry numbers them.
enum class RegistryRoot : std::uint32_t {
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
    Users = 0x80000003,
    PerformanceData = 0x80000004,
    CurrentConfig = 0x80000005,
    DynData = 0x80000006,
};

bool isRegistryRoot(std::uint32_t handle);

// The root's name, such as "HKEY_LOCAL_MACHINE".
QString registryRootName(RegistryRoot root);
// The root a name stands for, compared with the given case rule.
std::optional<RegistryRoot> registryRootFromName(QStringView name, Qt::CaseSensitivity caseSensitivity);

// Value kinds a registry file can carry, with the registry's own type codes.
enum RegistryValueType : std::uint32_t {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
};

struct RegistryValue {
    std::uint32_t type = RegNone;
    QByteArray data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

struct NamedValue {
    QString name;
    RegistryValue value;

    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

enum class TransactionMode { Read, Write };

enum class RegistryStatus {
    Ok,
    KeyNotFound,   // the key (or a key on its path) does not exist, or the path holds an empty name
    ValueNotFound, // the key exists, the value does not
    MoreData,      // the value is longer than the caller's buffer
    HasSubKeys,    // a key with sub-keys cannot be deleted
    InvalidRoot,   // the handle names no root key
    AccessDenied,  // the root key itself cannot be deleted
    Unavailable,   // the store cannot be used (corrupt or unreadable file) or could not be reached this time
    InvalidName,   // a name holds U+0000 or half of a UTF-16 character, which could not be read back as written
};

// A hierarchical store of keys and values with the registry's rules: key and value names are
// case-insensitive and case-preserving, sub-keys are separated by backslashes, an empty sub-key
// is the root key itself and an empty value name is the key's default value. Every call is one
// complete operation; nothing stays open between calls.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    virtual RegistryStatus openKey(RegistryRoot root, const QString& subKey) = 0;
    // Reads a value whose data fits into maxBytes; a longer value gives MoreData. out is set only on Ok.
    virtual RegistryStatus queryValue(RegistryRoot root, const QString& subKey, const QString& name, qsizetype maxBytes,
                                      RegistryValue& out) = 0;
    // Writes into an existing key only. Refuses a value name the store could not give back as it is.
    virtual RegistryStatus setValue(RegistryRoot root, const QString& subKey, const QString& name,
                                    const RegistryValue& value) = 0;
    // Opens the key, creating it and every missing key on its path. Refuses a new name the store could not
    // give back as it is.
    virtual RegistryStatus createKey(RegistryRoot root, const QString& subKey) = 0;
    // Refuses a key that still has sub-keys, and the root key itself.
    virtual RegistryStatus deleteKey(RegistryRoot root, const QString& subKey) = 0;
    virtual RegistryStatus deleteValue(RegistryRoot root, const QString& subKey, const QString& name) = 0;
    // The names of the key's sub-keys, and its values, both ordered by name regardless of case.
    virtual RegistryStatus subKeys(RegistryRoot root, const QString& subKey, QStringList& out) = 0;
    virtual RegistryStatus values(RegistryRoot root, const QString& subKey, QList<NamedValue>& out) = 0;
    // Runs the body's calls as one transaction: they all take effect when it gives Ok, none of them
    // otherwise, and the body's status is the result. A read transaction sees one state throughout and
    // must only read; a write transaction keeps other writers out until it ends.
    virtual RegistryStatus transaction(TransactionMode access, const std::function<RegistryStatus()>& body) = 0;
};

} // namespace zl::platform
