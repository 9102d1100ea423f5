#pragma once

#include "platform/registry/registry_store.h"

#include <QStringList>

namespace zl::test {

// Passes every call on to a real store and adds each change (values set, keys created or deleted, values
// deleted) to a journal, one line per call, with the root by name:
//   "set HKEY_CURRENT_USER\Control Panel\desktop|MenuShowDelay = sz:1"
//   "set HKEY_LOCAL_MACHINE\Software|OPT = dword:1"
//   "create HKEY_LOCAL_MACHINE\...\BIOS", "delete key ...", "delete value <key>|<name>"
// Reads and transactions are passed on without a line.
class RecordingRegistryStore final : public platform::RegistryStore {
public:
    RecordingRegistryStore(platform::RegistryStore& store, QStringList& journal);

    platform::RegistryStatus openKey(platform::RegistryRoot root, const QString& subKey) override;
    platform::RegistryStatus queryValue(platform::RegistryRoot root, const QString& subKey, const QString& name,
                                        qsizetype maxBytes, platform::RegistryValue& out) override;
    platform::RegistryStatus setValue(platform::RegistryRoot root, const QString& subKey, const QString& name,
                                      const platform::RegistryValue& value) override;
    platform::RegistryStatus createKey(platform::RegistryRoot root, const QString& subKey) override;
    platform::RegistryStatus deleteKey(platform::RegistryRoot root, const QString& subKey) override;
    platform::RegistryStatus deleteValue(platform::RegistryRoot root, const QString& subKey,
                                         const QString& name) override;
    platform::RegistryStatus subKeys(platform::RegistryRoot root, const QString& subKey, QStringList& out) override;
    platform::RegistryStatus values(platform::RegistryRoot root, const QString& subKey,
                                    QList<platform::NamedValue>& out) override;
    platform::RegistryStatus transaction(platform::TransactionMode access,
                                         const std::function<platform::RegistryStatus()>& body) override;

private:
    platform::RegistryStore& m_store;
    QStringList& m_journal;
};

// The key's full path, as the journal writes it.
QString keyPath(platform::RegistryRoot root, const QString& subKey);

} // namespace zl::test
