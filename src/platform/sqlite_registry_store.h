#pragma once

#include "platform/registry_store.h"

#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

namespace zl::platform {

// The registry kept in one SQLite database file. Several processes may share the file: it runs in
// WAL mode with a busy timeout, and every operation is one transaction. A file that is corrupt or
// cannot be opened is never written: the store then reports Unavailable for every operation.
class SqliteRegistryStore final : public RegistryStore {
public:
    // Opens the file, creating it (mode 0600, with its folder) when it does not exist.
    explicit SqliteRegistryStore(const QString& path);
    ~SqliteRegistryStore() override;

    bool isAvailable() const;
    // Why the store is unavailable, for the user.
    QString problem() const;
    // True when this open put the schema into the file, new or found empty, so that its first content
    // can be put in. Of several processes opening an empty file at once, only one gets true.
    bool createdNew() const;

    RegistryStatus openKey(RegistryRoot root, const QString& subKey) override;
    RegistryStatus queryValue(RegistryRoot root, const QString& subKey, const QString& name, qsizetype maxBytes,
                              RegistryValue& out) override;
    RegistryStatus setValue(RegistryRoot root, const QString& subKey, const QString& name,
                            const RegistryValue& value) override;
    RegistryStatus createKey(RegistryRoot root, const QString& subKey) override;
    RegistryStatus deleteKey(RegistryRoot root, const QString& subKey) override;
    RegistryStatus deleteValue(RegistryRoot root, const QString& subKey, const QString& name) override;

private:
    struct Connection;
    enum class Access { Read, Write };

    // Runs one operation as one transaction; a damaged file found on the way makes the store unavailable.
    RegistryStatus run(RegistryRoot root, Access access, const std::function<RegistryStatus(sqlite3*)>& operation);

    std::unique_ptr<Connection> m_db;
    QString m_problem;
    bool m_createdNew = false;
};

} // namespace zl::platform
