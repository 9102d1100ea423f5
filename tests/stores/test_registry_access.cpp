/*
 * Tests RegistryAccess, which splits textual key paths such as "HKEY_LOCAL_MACHINE\\Software" into
 * a numeric root handle and a subkey, then reads, writes and deletes DWORD and string values in a
 * SqliteRegistryStore. The fixture holds a temporary store, a log capture, and a RegistryAccess
 * over that same store. The put and stored helpers go to the store directly, so each test can set
 * up and inspect raw bytes without going through the code it checks. The cases cover root-name
 * matching, path splitting with its log lines, little-endian encoding, the need for an existing
 * key, the rules for deleting, and a store file that cannot be opened.
 */
#include "stores/registry_access.h"
#include "support/files.h"
#include "support/logged_messages.h"
#include "support/registry_roots.h"
#include "support/temp_registry.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace zl::stores {
namespace {

using platform::RegistryRoot;
using platform::RegistryStatus;
using platform::RegistryValue;
using test::AllRoots;

// The handle RootKeyFromName gives for HKEY_LOCAL_MACHINE, per the table below; DeleteKey and
// DeleteValue take the root in this numeric form.
constexpr std::uint32_t Hklm = 0x80000002;
constexpr auto LocalMachine = RegistryRoot::LocalMachine;

// The value as the store holds it, or nothing.
std::optional<RegistryValue> stored(platform::RegistryStore& store, RegistryRoot root, const QString& subKey,
                                    const QString& name)
{
    RegistryValue value;
    // Any status other than Ok, a missing key as much as a missing value, becomes nullopt.
    if (store.queryValue(root, subKey, name, 1024, value) != RegistryStatus::Ok)
        return std::nullopt;
    return value;
}

class RegistryAccessTest : public ::testing::Test {
protected:
    platform::SqliteRegistryStore& store() { return m_registry.store(); }

    // Puts a value in directly, with the key it needs.
    void put(const QString& subKey, const QString& name, const RegistryValue& value)
    {
        ASSERT_EQ(store().createKey(LocalMachine, subKey), RegistryStatus::Ok);
        ASSERT_EQ(store().setValue(LocalMachine, subKey, name, value), RegistryStatus::Ok);
    }
    // This member hides the free function of the same name, so the call below must be fully
    // qualified.
    std::optional<RegistryValue> stored(const QString& subKey, const QString& name)
    {
        return zl::stores::stored(store(), LocalMachine, subKey, name);
    }
    // Existence means openKey returns Ok; an empty subkey opens the root key itself.
    bool keyExists(const QString& subKey) { return store().openKey(LocalMachine, subKey) == RegistryStatus::Ok; }

    test::TempRegistry m_registry;
    test::LoggedMessages m_log;
    RegistryAccess m_registryAccess{m_registry.store()};
};

TEST(RootKeyFromName, KnowsTheSevenRootNamesInExactCaseOnly)
{
    const struct {
        const char* name;
        std::uint32_t handle;
    } cases[] = {
        {"HKEY_CLASSES_ROOT", 0x80000000},
        {"HKEY_CURRENT_USER", 0x80000001},
        {"HKEY_LOCAL_MACHINE", 0x80000002},
        {"HKEY_USERS", 0x80000003},
        {"HKEY_PERFORMANCE_DATA", 0x80000004},
        {"HKEY_CURRENT_CONFIG", 0x80000005},
        {"HKEY_DYN_DATA", 0x80000006},
        {"hkey_local_machine", 0},
        {"HKEY_Local_Machine", 0},
        {"HKEY_LOCAL_MACHINE ", 0},
        {"HKEY_LOCAL_MACHINE\\Software", 0},
        {"HKEY_", 0},
        {"", 0},
    };
    // Only the exact upper-case names map to a handle. Lower or mixed case, a trailing space, a
    // name followed by a subkey, a bare prefix and the empty string all give 0.
    for (const auto& c : cases)
        EXPECT_EQ(RootKeyFromName(c.name), c.handle) << c.name;
}

// The split is at the first backslash. A name with no backslash gives an empty subkey. A doubled
// backslash leaves "\\Software" as the subkey. An unknown or wrongly cased root name still splits,
// with root 0 and no log line, so a bad root is told apart from a bad format.
TEST_F(RegistryAccessTest, SplitKeyPathSeparatesAtTheFirstBackslash)
{
    const struct {
        const char* path;
        std::uint32_t root;
        const char* subKey;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Control Panel\\Desktop", 0x80000001, "Control Panel\\Desktop"},
        {"HKEY_LOCAL_MACHINE", Hklm, ""},
        {"HKEY_DYN_DATA\\x", 0x80000006, "x"},
        {"HKEY_LOCAL_MACHINE\\\\Software", Hklm, "\\Software"},
        {"HKEY_NOWHERE\\Software", 0, "Software"},
        {"HKEY_Local_Machine\\Software", 0, "Software"},
        {"HKEY_", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto split = m_registryAccess.SplitKeyPath(c.path);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->root, c.root);
        EXPECT_EQ(split->subKey, c.subKey);
    }
    // None of these well-formed paths may be logged as badly formed.
    EXPECT_TRUE(m_log.all().isEmpty());
}

// A badly formed path is the program's own mistake: no dialog, a line on the log (and a stop in a debug build).
TEST_F(RegistryAccessTest, SplitKeyPathRejectsABadlyFormedPathWithTheFormatMessageOnTheLog)
{
    // These are rejected as malformed: a trailing backslash, a lower-case root, a root that is not
    // first, "HKEY", a lone backslash and an empty path. By contrast "HKEY_" and
    // "HKEY_Local_Machine\\Software" split above.
    for (const char* path : {"HKEY_LOCAL_MACHINE\\Software\\", "HKEY_LOCAL_MACHINE\\", "hkey_local_machine\\Software",
                             "Software\\HKEY_LOCAL_MACHINE", "HKEY", "\\", ""}) {
        SCOPED_TRACE(path);
        const qsizetype before = m_log.all().size();
        EXPECT_FALSE(m_registryAccess.SplitKeyPath(path).has_value());
        // Each rejected path adds exactly one log line, and that line names the path.
        ASSERT_EQ(m_log.all().size(), before + 1);
        EXPECT_EQ(m_log.all().back(), QStringLiteral("Incorrect Format: registry key path \"%1\"").arg(path));
    }
}

// Every path operation stops at a rejected path or an unknown root: nothing is read or written.
TEST(RegistryAccessPaths, APathWithoutARootKeyChangesNothing)
{
    // logLinesPerCall is 1 for a path rejected as malformed and 0 for a well-formed path whose
    // root is unknown. Four calls are made per case, so the log ends with 4 lines or 0.
    const struct {
        const char* path;
        int logLinesPerCall;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Zl\\", 1},
        {"hkey_local_machine\\Software\\Zl", 1},
        {"HKEY_Local_Machine\\Software\\Zl", 0},
        {"HKEY_NOWHERE\\Software\\Zl", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        test::TempRegistry registry;
        test::LoggedMessages log;
        const RegistryAccess registryAccess(registry.store());

        EXPECT_EQ(registryAccess.CreateKey(c.path), RegistryStatus::InvalidRoot);
        for (RegistryRoot root : AllRoots)
            EXPECT_NE(registry.store().openKey(root, "Software\\Zl"), RegistryStatus::Ok);

        // The key now exists under every root, so a write that reached any root by mistake would
        // succeed and be found below.
        for (RegistryRoot root : AllRoots)
            ASSERT_EQ(registry.store().createKey(root, "Software\\Zl"), RegistryStatus::Ok);
        EXPECT_EQ(registryAccess.SetDwordValue(c.path, "V", 1), RegistryStatus::InvalidRoot);
        EXPECT_EQ(registryAccess.SetStringValue(c.path, "S", "x"), RegistryStatus::InvalidRoot);
        for (RegistryRoot root : AllRoots) {
            EXPECT_FALSE(stored(registry.store(), root, "Software\\Zl", "V").has_value());
            EXPECT_FALSE(stored(registry.store(), root, "Software\\Zl", "S").has_value());
        }

        // GetDwordValue gives nothing() here, not failure(). equals(0) reads nothing() as true but
        // a failure as nullopt, as the missing-key test shows.
        const DwordRead read = registryAccess.GetDwordValue(c.path, "V");
        EXPECT_EQ(read, DwordRead::nothing());
        EXPECT_EQ(read.equals(0), std::optional<bool>(true));

        EXPECT_EQ(log.all().size(), 4 * c.logLinesPerCall);
        EXPECT_EQ(log.containing(c.path).size(), 4 * c.logLinesPerCall);
    }
}

// The value's type is ignored. Up to four bytes are read low byte first and zero-extended, so 78
// 56 34 12 gives 0x12345678 and the text "abcd" (61 62 63 64) gives 0x64636261. A single byte ff
// gives 0xff, not -1, and an empty value gives 0. More than four bytes is a failure.
TEST_F(RegistryAccessTest, GetDwordValueReadsAnyValueOfAtMostFourBytesLittleEndian)
{
    const struct {
        const char* what;
        RegistryValue value;
        DwordRead expected;
    } cases[] = {
        {"number", {platform::RegDword, QByteArray("\x2a\0\0\0", 4)}, DwordRead::number(42)},
        {"all bits set", {platform::RegDword, QByteArray("\xff\xff\xff\xff", 4)}, DwordRead::number(-1)},
        {"byte order", {platform::RegDword, QByteArray("\x78\x56\x34\x12", 4)}, DwordRead::number(0x12345678)},
        {"4-byte text", {platform::RegSz, "abcd"}, DwordRead::number(0x64636261)},
        {"8-byte text", {platform::RegSz, "abcdefgh"}, DwordRead::failure()},
        {"2-byte binary", {platform::RegBinary, QByteArray("\x34\x12", 2)}, DwordRead::number(0x1234)},
        {"1-byte binary, high bit set", {platform::RegBinary, QByteArray("\xff", 1)}, DwordRead::number(0xff)},
        {"empty binary", {platform::RegBinary, QByteArray()}, DwordRead::number(0)},
        {"5-byte binary", {platform::RegBinary, QByteArray(5, '\0')}, DwordRead::failure()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same value under the same key.
        put("Software\\Reads", "V", c.value);
        EXPECT_EQ(m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software\\Reads", "V"), c.expected);
    }
}

TEST_F(RegistryAccessTest, GetDwordValueFailsOnAMissingKeyOrValue)
{
    put("Software", "Present", {platform::RegDword, QByteArray("\x07\0\0\0", 4)});
    const DwordRead missingKey = m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software\\Missing", "Present");
    const DwordRead missingValue = m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Missing");

    // A missing key and a missing value look alike: both are failures, and both compare to
    // nothing.
    for (const DwordRead& read : {missingKey, missingValue}) {
        EXPECT_TRUE(read.isFailure());
        EXPECT_EQ(read.equals(0), std::nullopt);
    }
    // Value names match regardless of case, and a miss or a case mismatch logs nothing.
    EXPECT_EQ(m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\Software", "present"), DwordRead::number(7));
    EXPECT_TRUE(m_log.all().isEmpty());
}

TEST_F(RegistryAccessTest, SetDwordValueWritesFourLittleEndianBytes)
{
    // The empty subkey opens the root, which lets a value be set on the bare "HKEY_LOCAL_MACHINE"
    // path.
    ASSERT_TRUE(keyExists(""));
    EXPECT_EQ(m_registryAccess.CreateKey("HKEY_LOCAL_MACHINE\\Software"), RegistryStatus::Ok);
    EXPECT_EQ(m_registryAccess.SetDwordValue("HKEY_LOCAL_MACHINE\\Software", "Number", -2), RegistryStatus::Ok);
    EXPECT_EQ(m_registryAccess.SetDwordValue("HKEY_LOCAL_MACHINE", "OnTheRoot", 0x01020304), RegistryStatus::Ok);

    // -2 is stored as fe ff ff ff and 0x01020304 as 04 03 02 01, both with the DWORD type.
    EXPECT_EQ(stored("Software", "Number"), (RegistryValue{platform::RegDword, QByteArray("\xfe\xff\xff\xff", 4)}));
    EXPECT_EQ(stored("", "OnTheRoot"), (RegistryValue{platform::RegDword, QByteArray("\x04\x03\x02\x01", 4)}));
    // Key and value names are matched regardless of case on reading.
    EXPECT_EQ(m_registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE\\SOFTWARE", "NUMBER"), DwordRead::number(-2));
}

TEST_F(RegistryAccessTest, SetStringValueWritesTheTextAsUtf8WithoutATerminator)
{
    ASSERT_EQ(m_registryAccess.CreateKey("HKEY_LOCAL_MACHINE\\Software"), RegistryStatus::Ok);
    // "Grüße" has non-ASCII letters, so its UTF-8 bytes outnumber its characters; an empty text is
    // stored as zero bytes with the string type.
    for (const QString& text : {QString("Zephlane"), QString("Grüße"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(m_registryAccess.SetStringValue("HKEY_LOCAL_MACHINE\\Software", "Text", text), RegistryStatus::Ok);
        EXPECT_EQ(stored("Software", "Text"), (RegistryValue{platform::RegSz, text.toUtf8()}));
    }
}

TEST_F(RegistryAccessTest, WritesNeedAnExistingKeyWhichCreateKeyProvides)
{
    const struct {
        const char* what;
        // Both writers run through the same checks, so they must agree on needing an existing key.
        std::function<RegistryStatus(const QString& path)> write;
    } cases[] = {
        {"number", [this](const QString& path) { return m_registryAccess.SetDwordValue(path, "V", 1); }},
        {"text", [this](const QString& path) { return m_registryAccess.SetStringValue(path, "V", "1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString subKey = QString("Software\\New\\") + c.what;
        const QString path = "HKEY_LOCAL_MACHINE\\" + subKey;
        // Writing to a missing key gives KeyNotFound and creates neither the key nor the value.
        EXPECT_EQ(c.write(path), RegistryStatus::KeyNotFound);
        EXPECT_FALSE(keyExists(subKey));
        EXPECT_FALSE(stored(subKey, "V").has_value());

        EXPECT_EQ(m_registryAccess.CreateKey(path), RegistryStatus::Ok);
        EXPECT_EQ(c.write(path), RegistryStatus::Ok);
        EXPECT_TRUE(stored(subKey, "V").has_value());
    }
}

TEST_F(RegistryAccessTest, DeleteKeyRemovesALeafKeyWithItsValuesOnly)
{
    put("Software\\Parent\\Child", "V", {platform::RegSz, "x"});

    // A key that has a subkey is refused with HasSubKeys and kept; nothing is deleted recursively.
    EXPECT_EQ(m_registryAccess.DeleteKey(Hklm, "Software\\Parent"), RegistryStatus::HasSubKeys);
    EXPECT_TRUE(keyExists("Software\\Parent\\Child"));
    // 0 and the handle one above HKEY_DYN_DATA's are both refused before anything is removed.
    for (std::uint32_t notARoot : {0u, 0x80000007u})
        EXPECT_EQ(m_registryAccess.DeleteKey(notARoot, "Software\\Parent\\Child"), RegistryStatus::InvalidRoot);
    EXPECT_TRUE(keyExists("Software\\Parent\\Child"));

    // The path matches regardless of case, and deleting the leaf leaves its parent in place.
    EXPECT_EQ(m_registryAccess.DeleteKey(Hklm, "software\\parent\\CHILD"), RegistryStatus::Ok);
    EXPECT_FALSE(keyExists("Software\\Parent\\Child"));
    // Recreating the key shows its old value went with it.
    ASSERT_EQ(m_registryAccess.CreateKey("HKEY_LOCAL_MACHINE\\Software\\Parent\\Child"), RegistryStatus::Ok);
    EXPECT_FALSE(stored("Software\\Parent\\Child", "V").has_value());
    EXPECT_TRUE(keyExists("Software\\Parent"));
}

TEST_F(RegistryAccessTest, DeleteValueRemovesTheValueAndLeavesTheKeyBehind)
{
    put("Software\\Run", "LaneBoost", {platform::RegSz, "zephlane /HIDE"});
    put("Software\\Run", "Other", {platform::RegSz, "other"});

    // Value names match regardless of case, and deleting a name that is not there still reports
    // Ok.
    EXPECT_EQ(m_registryAccess.DeleteValue(Hklm, "Software\\Run", "laneboost"), RegistryStatus::Ok);
    EXPECT_EQ(m_registryAccess.DeleteValue(Hklm, "Software\\Run", "NotThere"), RegistryStatus::Ok);
    EXPECT_FALSE(stored("Software\\Run", "LaneBoost").has_value());
    EXPECT_TRUE(stored("Software\\Run", "Other").has_value());

    // On a missing key DeleteValue reports Ok, and the key exists afterwards.
    EXPECT_EQ(m_registryAccess.DeleteValue(Hklm, "Software\\Missing", "LaneBoost"), RegistryStatus::Ok);
    EXPECT_TRUE(keyExists("Software\\Missing"));

    // An unknown root is refused with InvalidRoot, and no key appears under any root.
    EXPECT_EQ(m_registryAccess.DeleteValue(0, "Software\\Ghost", "LaneBoost"), RegistryStatus::InvalidRoot);
    for (RegistryRoot root : AllRoots)
        EXPECT_EQ(store().openKey(root, "Software\\Ghost"), RegistryStatus::KeyNotFound);
}

TEST(RegistryAccessUnavailable, ADamagedStoreReadsAsFailureAndIsNeverWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.db");
    // Text that is not an SQLite database makes the store unavailable from the start.
    ASSERT_TRUE(test::writeFile(path, "not a database\n"));

    platform::SqliteRegistryStore store(path);
    ASSERT_FALSE(store.isAvailable());
    const RegistryAccess registryAccess(store);

    // Every change says that it was not made.
    EXPECT_EQ(registryAccess.CreateKey("HKEY_LOCAL_MACHINE\\Software"), RegistryStatus::Unavailable);
    EXPECT_EQ(registryAccess.SetDwordValue("HKEY_LOCAL_MACHINE", "V", 1), RegistryStatus::Unavailable);
    EXPECT_EQ(registryAccess.SetStringValue("HKEY_LOCAL_MACHINE", "S", "x"), RegistryStatus::Unavailable);
    EXPECT_EQ(registryAccess.DeleteValue(Hklm, "Software", "V"), RegistryStatus::Unavailable);
    EXPECT_EQ(registryAccess.DeleteKey(Hklm, "Software"), RegistryStatus::Unavailable);
    EXPECT_TRUE(registryAccess.GetDwordValue("HKEY_LOCAL_MACHINE", "V").isFailure());
    // An unknown root is reported as nothing() even on an unavailable store, while a known root
    // reads as failure.
    EXPECT_EQ(registryAccess.GetDwordValue("HKEY_NOWHERE", "V"), DwordRead::nothing());

    // The unusable file is left exactly as it was, neither repaired nor overwritten.
    EXPECT_EQ(test::readFile(path), "not a database\n");
}

} // namespace
} // namespace zl::stores
