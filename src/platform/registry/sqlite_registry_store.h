#pragma once

#include "platform/registry/registry_store.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

struct sqlite3;

namespace zl::platform {

// The registry kept in one SQLite database file. Several processes may share the file: it runs in
// WAL mode, a write transaction takes the write lock when it begins, and a busy file is waited on as
// long as the other writers keep finishing. Every operation is one transaction. A file that is corrupt or
// cannot be opened is never written: the store then reports Unavailable for every operation. Several threads may
// share one store: a thread's transaction keeps the others' calls waiting until it ends.
class SqliteRegistryStore final : public RegistryStore {
public:
    // Whether the store may change the file: a store that only reads refuses every change (Unavailable) and
    // leaves the file as it is, whatever the file's own permissions.
    enum class Access { ReadWrite, ReadOnly };

    // Opens the file, creating it (mode 0600, with its folder) when it does not exist.
    explicit SqliteRegistryStore(const QString& path, Access access = Access::ReadWrite);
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
    RegistryStatus subKeys(RegistryRoot root, const QString& subKey, QStringList& out) override;
    RegistryStatus values(RegistryRoot root, const QString& subKey, QList<NamedValue>& out) override;
    RegistryStatus transaction(TransactionMode access, const std::function<RegistryStatus()>& body) override;

private:
    struct Connection;

    // Runs one operation as one transaction, or inside the transaction that is open; a damaged file
    // found on the way makes the store unavailable.
    RegistryStatus run(RegistryRoot root, TransactionMode access,
                       const std::function<RegistryStatus(sqlite3*)>& operation);

    std::recursive_mutex m_lock; // held by the thread whose transaction is open
    std::unique_ptr<Connection> m_db;
    QString m_problem;
    bool m_createdNew = false;
};

} // namespace zl::platform
