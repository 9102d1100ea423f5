/*
 * Checks that createDefaultKeys gives a fresh temporary store the keys later writes need, leaves
 * out keys that belong only to the other system family, and can run a second time without
 * disturbing keys or values already there. SetUp creates the keys before every test, so each test
 * starts from the default set. m_registryAccess is built over the store of m_registry, so it must
 * stay declared after m_registry to be initialised after it.
 */
#include "stores/default_registry.h"
#include "stores/registry_access.h"
#include "support/logged_messages.h"
#include "support/temp_registry.h"

#include <gtest/gtest.h>

namespace zl::stores {
namespace {

class DefaultRegistry : public ::testing::Test {
protected:
    void SetUp() override { createDefaultKeys(m_registry.store()); }

    test::TempRegistry m_registry;
    // Collects every message logged during the test, so a test can require that none was written.
    test::LoggedMessages m_messages;
    RegistryAccess m_registryAccess{m_registry.store()};
};

// Every key the tuning, the start-up entry and the connection profiles write values into, spelt as the
// program spells them: a value written there is kept.
TEST_F(DefaultRegistry, ValuesOfTheTuningLandInANewRegistry)
{
    for (const char* path : {
             "HKEY_LOCAL_MACHINE\\Software",
             "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
             "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D\\Drivers",
             "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\control\\PriorityControl",
             "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management",
             "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\FileSystem",
             "HKEY_CURRENT_USER\\Control Panel\\desktop",
             "HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer",
             "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters",
         }) {
        SCOPED_TRACE(path);
        // A write succeeds only on an existing key, as the RegistryAccess tests show, so Ok here
        // proves the default set created this exact key, whatever the case of its spelling.
        EXPECT_EQ(m_registryAccess.SetDwordValue(path, "Probe", 7), platform::RegistryStatus::Ok);
        EXPECT_EQ(m_registryAccess.GetDwordValue(path, "Probe"), DwordRead::number(7));
    }
    // An empty log means every path split cleanly with a known root.
    EXPECT_TRUE(m_messages.all().isEmpty());
}

// Keys only the 95/98/ME family has stay absent, so the registry stands for one system.
TEST_F(DefaultRegistry, KeysOfTheOtherFamilyAreAbsent)
{
    // The store is queried directly with the subkey alone, so RegistryAccess path parsing plays no
    // part here.
    for (const char* subKey : {
             "System\\CurrentControlSet\\Services\\VxD",
             "System\\CurrentControlSet\\Services\\Class",
             "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\FS Templates",
         })
        EXPECT_EQ(m_registry.store().openKey(platform::RegistryRoot::LocalMachine, subKey),
                  platform::RegistryStatus::KeyNotFound)
            << subKey;
}

TEST_F(DefaultRegistry, CreatingThemAgainChangesNothing)
{
    // Four bytes of 0x01 read back as 0x01010101, so that read shows the second createDefaultKeys
    // left the value alone; the path spells "Software" while the store got "SOFTWARE", so the
    // match is also case-insensitive.
    ASSERT_EQ(m_registry.store().setValue(platform::RegistryRoot::LocalMachine, "SOFTWARE", "Language",
                                          {platform::RegDword, QByteArray(4, 1)}),
              platform::RegistryStatus::Ok);
    createDefaultKeys(m_registry.store());
    EXPECT_EQ(m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Language"),
              DwordRead::number(0x01010101));
    // Every default key must still open after the second run.
    for (const DefaultKey& key : defaultKeys())
        EXPECT_EQ(m_registry.store().openKey(key.root, key.subKey), platform::RegistryStatus::Ok) << key.subKey.data();
}

} // namespace
} // namespace zl::stores
