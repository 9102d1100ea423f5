// A branch is put back in one transaction: a process killed (SIGKILL) half-way through leaves it as it was.

#include "platform/regedit/reg_file_import.h"
#include "registry_contents.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zl::platform::regedit {
namespace {

// Passes every call on to a store; the first key made after a deletion tells the pipe and waits for ever: a
// replacement caught with its branch deleted and its import begun.
class StoppingRegistryStore final : public RegistryStore {
public:
    // tell is the write end of a pipe to the parent; the store is borrowed and must outlive this
    // wrapper.
    StoppingRegistryStore(RegistryStore& store, int tell) : m_store(store), m_tell(tell) {}

    RegistryStatus openKey(RegistryRoot root, const QString& subKey) override { return m_store.openKey(root, subKey); }
    RegistryStatus queryValue(RegistryRoot root, const QString& subKey, const QString& name, qsizetype maxBytes,
                              RegistryValue& out) override
    {
        return m_store.queryValue(root, subKey, name, maxBytes, out);
    }
    RegistryStatus setValue(RegistryRoot root, const QString& subKey, const QString& name,
                            const RegistryValue& value) override
    {
        return m_store.setValue(root, subKey, name, value);
    }
    RegistryStatus createKey(RegistryRoot root, const QString& subKey) override
    {
        // Only a createKey after some deleteKey stops, so the stop falls after the branch is gone
        // and while its import is under way.
        if (m_deleted) {
            const char byte = 1;
            // If the byte cannot be written the call goes on to the real store; otherwise pause()
            // blocks until the parent's SIGKILL ends the process, and the createKey below never
            // runs.
            if (::write(m_tell, &byte, 1) == 1)
                ::pause();
        }
        return m_store.createKey(root, subKey);
    }
    RegistryStatus deleteKey(RegistryRoot root, const QString& subKey) override
    {
        m_deleted = true;
        return m_store.deleteKey(root, subKey);
    }
    RegistryStatus deleteValue(RegistryRoot root, const QString& subKey, const QString& name) override
    {
        return m_store.deleteValue(root, subKey, name);
    }
    RegistryStatus subKeys(RegistryRoot root, const QString& subKey, QStringList& out) override
    {
        return m_store.subKeys(root, subKey, out);
    }
    RegistryStatus values(RegistryRoot root, const QString& subKey, QList<NamedValue>& out) override
    {
        return m_store.values(root, subKey, out);
    }
    // Forwarding keeps the deletion and the stalled creation inside the real store's transaction,
    // which the kill leaves uncommitted.
    RegistryStatus transaction(TransactionMode access, const std::function<RegistryStatus()>& body) override
    {
        return m_store.transaction(access, body);
    }

private:
    RegistryStore& m_store;
    int m_tell;
    // Set by the first deleteKey and never cleared.
    bool m_deleted = false;
};

TEST(BranchReplacementKilled, ABranchHalfPutBackIsAsItWasBefore)
{
    test::TempRegistry registry;
    const QByteArray now = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\Tcpip]\r\n\"Now\"=dword:00000002\r\n"
                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\Tcpip\\Parameters]\r\n\"DefaultTTL\"=dword:00000080\r\n"
                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\Tcpip\\Linkage]\r\n\"Bind\"=\"eth0\"\r\n";
    // An empty result means the import succeeded; this is the state the branch must still be in
    // afterwards.
    ASSERT_FALSE(importRegFile(registry.store(), now));
    const auto before = test::registryContents(registry.store());
    // Differs from now, so a replacement that took effect even in part would show in the
    // comparisons at the end.
    const QByteArray backup = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SYSTEM\\Tcpip]\r\n\"Saved\"=dword:00000001\r\n";

    int tell[2];
    ASSERT_EQ(::pipe(tell), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child runs the replacement, which is meant to stop inside createKey and be killed there.
    if (child == 0) {
        // Its own connection, as another process of the program has.
        const auto store = registry.openAgain();
        StoppingRegistryStore stopping(*store, tell[1]);
        // The result is not looked at; reaching the next line means the replacement finished
        // without stopping, and _exit leaves without running exit handlers or destructors in the
        // forked copy.
        replaceBranch(stopping, *parseKeyName(QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\Tcpip")), backup);
        ::_exit(0);
    }
    ::close(tell[1]);
    char byte = 0;
    const bool stopped = ::read(tell[0], &byte, 1) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the child and takes its status; the checks after it need the child gone first.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(tell[0]);
    ASSERT_TRUE(stopped) << "the replacement ended before its import began";
    // WIFSIGNALED tells that the child died of the signal rather than exiting on its own.
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(test::registryContents(registry.store()), before);
    // Checked once more through a connection opened after the kill, as a new process would read
    // the registry.
    EXPECT_EQ(test::registryContents(*registry.openAgain()), before);
}

} // namespace
} // namespace zl::platform::regedit
