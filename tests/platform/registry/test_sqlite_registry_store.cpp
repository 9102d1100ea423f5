/*
 * Checks SqliteRegistryStore, which keeps a registry of keys and typed values in one SQLite file.
 * The behaviour covered: seven root keys; paths of names split at backslashes; names matched
 * without regard to case while keeping their first spelling; reads limited by a byte count;
 * transactions that nest; several connections sharing one file; and files that are not a usable
 * registry, which are refused and left unchanged. The fixture tests work on the store of a
 * TempRegistry, the file tests on stores opened on paths of their own. runSql goes around the
 * store to the reg_keys and reg_values tables, to see stored spellings or to plant rows.
 */
#include "platform/registry/sqlite_registry_store.h"
#include "support/files.h"
#include "support/registry_roots.h"
#include "support/temp_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace zl::platform {
namespace {

using Status = RegistryStatus;
using test::AllRoots;
using test::readFile;
using test::writeFile;

// Most tests work under HKEY_LOCAL_MACHINE.
constexpr auto Hklm = RegistryRoot::LocalMachine;

// Four bytes, low byte first: 0x80000001 gives 01 00 00 80.
RegistryValue dword(std::uint32_t number)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((number >> shift) & 0xff));
    return {RegDword, bytes};
}

// Every byte is the same, so only the length differs between cases.
RegistryValue binary(qsizetype size)
{
    return {RegBinary, QByteArray(size, '\x5a')};
}

// Reaches into the file directly, as another program would; gives the first column of every row.
QStringList runSql(const QString& path, const char* sql)
{
    // A connection of its own; collect appends the first column of each row to column through the
    // void pointer.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QStringList column;
    auto collect = [](void* out, int, char** values, char**) {
        static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0]));
        return 0;
    };
    // A failing statement is reported together with SQLite's message.
    EXPECT_EQ(sqlite3_exec(db, sql, collect, &column, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return column;
}

// All nine owner, group and other bits are compared, so any group or other bit, or owner execute,
// makes the file not private.
bool isPrivate(const QString& path)
{
    constexpr auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFile::permissions(path) & modeBits) == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

class SqliteRegistryStoreTest : public ::testing::Test {
protected:
    SqliteRegistryStore& store() { return m_registry.store(); }

    // 1024 bytes is enough for every value these tests read through it.
    Status query(const QString& subKey, const QString& name, RegistryValue& out, qsizetype maxBytes = 1024)
    {
        return store().queryValue(Hklm, subKey, name, maxBytes, out);
    }

    // Owns the temporary registry file and the store opened on it.
    test::TempRegistry m_registry;
};

// A new file is usable, has no problem text and reports itself new, and every root opens with an
// empty sub-key.
TEST_F(SqliteRegistryStoreTest, NewFileStartsWithTheSevenRootKeys)
{
    EXPECT_TRUE(store().isAvailable());
    EXPECT_TRUE(store().problem().isEmpty());
    EXPECT_TRUE(store().createdNew());
    for (RegistryRoot root : AllRoots)
        EXPECT_EQ(store().openKey(root, ""), Status::Ok) << std::hex << static_cast<std::uint32_t>(root);

    // A second store on the same file finds the schema already there.
    const auto again = m_registry.openAgain();
    EXPECT_TRUE(again->isAvailable());
    EXPECT_FALSE(again->createdNew());
}

TEST_F(SqliteRegistryStoreTest, HandlesOutsideTheSevenRootsAreRefused)
{
    // Three handles outside the seven roots; every method refuses each with InvalidRoot.
    for (std::uint32_t handle : {0u, 0x7fffffffu, 0x80000007u}) {
        SCOPED_TRACE(handle);
        const auto root = static_cast<RegistryRoot>(handle);
        RegistryValue out;
        EXPECT_EQ(store().openKey(root, ""), Status::InvalidRoot);
        EXPECT_EQ(store().createKey(root, "Software"), Status::InvalidRoot);
        EXPECT_EQ(store().setValue(root, "", "V", dword(1)), Status::InvalidRoot);
        EXPECT_EQ(store().queryValue(root, "", "V", 4, out), Status::InvalidRoot);
        EXPECT_EQ(store().deleteValue(root, "", "V"), Status::InvalidRoot);
        EXPECT_EQ(store().deleteKey(root, "Software"), Status::InvalidRoot);
    }
}

TEST_F(SqliteRegistryStoreTest, OpenKeyFollowsThePathOneNameAtATime)
{
    ASSERT_EQ(store().createKey(Hklm, "Software\\Zephlane"), Status::Ok);
    // An empty sub-key is the root itself; case does not matter; each name is looked up under the
    // one before it, so Zephlane at the top is not found; a doubled, leading or trailing backslash
    // makes an empty name, which is never found.
    const struct {
        const char* subKey;
        Status expected;
    } cases[] = {
        {"", Status::Ok},
        {"Software", Status::Ok},
        {"Software\\Zephlane", Status::Ok},
        {"SOFTWARE\\zephlane", Status::Ok},
        {"Zephlane", Status::KeyNotFound},
        {"Software\\Other", Status::KeyNotFound},
        {"Other\\Zephlane", Status::KeyNotFound},
        {"Software\\\\Zephlane", Status::KeyNotFound},
        {"\\Software", Status::KeyNotFound},
        {"Software\\", Status::KeyNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store().openKey(Hklm, c.subKey), c.expected) << c.subKey;
    // Roots are separate trees: Software exists only under HKEY_LOCAL_MACHINE.
    EXPECT_EQ(store().openKey(RegistryRoot::CurrentUser, "Software"), Status::KeyNotFound);
}

TEST_F(SqliteRegistryStoreTest, CreateKeyMakesMissingParentsAndRefusesEmptyNames)
{
    // A and A\B are created on the way to C.
    EXPECT_EQ(store().createKey(Hklm, "A\\B\\C"), Status::Ok);
    EXPECT_EQ(store().openKey(Hklm, "A"), Status::Ok);
    EXPECT_EQ(store().openKey(Hklm, "A\\B"), Status::Ok);
    EXPECT_EQ(store().openKey(Hklm, "A\\B\\C"), Status::Ok);

    // Even for "X\\Y", whose first name is valid, X is not created: a path with an empty name is
    // refused before anything is written.
    for (const char* subKey : {"X\\\\Y", "\\X", "X\\", "\\"}) {
        EXPECT_EQ(store().createKey(Hklm, subKey), Status::KeyNotFound) << subKey;
        EXPECT_EQ(store().openKey(Hklm, "X"), Status::KeyNotFound) << subKey;
    }
}

TEST_F(SqliteRegistryStoreTest, NamesMatchRegardlessOfCaseAndKeepTheirFirstSpelling)
{
    ASSERT_EQ(store().createKey(Hklm, "Software\\Zephlane"), Status::Ok);
    // The existing keys are reused whatever their case; only Sub is new.
    ASSERT_EQ(store().createKey(Hklm, "SOFTWARE\\ZEPHLANE\\Sub"), Status::Ok);
    ASSERT_EQ(store().createKey(Hklm, "Ärger"), Status::Ok);
    ASSERT_EQ(store().setValue(Hklm, "software\\zephlane", "Language", dword(1)), Status::Ok);
    // LANGUAGE names the same value as Language, so this overwrites it.
    ASSERT_EQ(store().setValue(Hklm, "SOFTWARE\\Zephlane", "LANGUAGE", dword(2)), Status::Ok);

    RegistryValue out;
    EXPECT_EQ(query("Software\\ZEPHLANE", "language", out), Status::Ok);
    EXPECT_EQ(out, dword(2));
    // Case is matched beyond ASCII as well: äRGER finds Ärger.
    EXPECT_EQ(store().openKey(Hklm, "äRGER"), Status::Ok);

    const QString path = m_registry.path();
    // Rows keep the spelling they were created with, listed in creation order; the roots have no
    // parent and are left out.
    EXPECT_EQ(runSql(path, "SELECT name FROM reg_keys WHERE parent IS NOT NULL ORDER BY id"),
              QStringList({"Software", "Zephlane", "Sub", "Ärger"}));
    // One value row only, still spelled Language.
    EXPECT_EQ(runSql(path, "SELECT name FROM reg_values"), QStringList({"Language"}));
}

TEST_F(SqliteRegistryStoreTest, ValuesOfEveryKindReadBackUnchanged)
{
    ASSERT_EQ(store().createKey(Hklm, "Kinds"), Status::Ok);
    // The empty name is the default value; the cases include zero bytes inside binary data, a
    // dword with the top bit set, a multi-string ending in two zeros and an empty value.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        {"", {RegSz, "default value"}},
        {"Text", {RegSz, "Zephlane"}},
        {"Expandable", {RegExpandSz, "%WinDir%\\system"}},
        {"Binary", {RegBinary, QByteArray("\0\x01\xff\0", 4)}},
        {"Number", dword(0x80000001)},
        {"Lines", {RegMultiSz, QByteArray("a\0b\0\0", 5)}},
        {"Empty", {RegNone, QByteArray()}},
    };
    // All are written first and read afterwards, so no later write can disturb an earlier value.
    for (const auto& c : cases)
        ASSERT_EQ(store().setValue(Hklm, "Kinds", c.name, c.value), Status::Ok) << c.name;
    for (const auto& c : cases) {
        RegistryValue out;
        EXPECT_EQ(query("Kinds", c.name, out), Status::Ok) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
}

TEST_F(SqliteRegistryStoreTest, QueryGivesMoreDataWhenTheValueIsLongerThanTheBuffer)
{
    // With a limit of 4, sizes 0, 3 and 4 fit and give Ok; 5 and 8 give MoreData.
    const struct {
        qsizetype size;
        qsizetype maxBytes;
        Status expected;
    } cases[] = {
        {0, 4, Status::Ok}, {3, 4, Status::Ok}, {4, 4, Status::Ok}, {5, 4, Status::MoreData}, {8, 4, Status::MoreData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The same value V at the root is overwritten for each size.
        ASSERT_EQ(store().setValue(Hklm, "", "V", binary(c.size)), Status::Ok);
        const RegistryValue untouched{RegSz, "untouched"};
        RegistryValue out = untouched;
        EXPECT_EQ(query("", "V", out, c.maxBytes), c.expected);
        // On MoreData the output is left exactly as it was.
        EXPECT_EQ(out, c.expected == Status::Ok ? binary(c.size) : untouched);
    }
}

TEST_F(SqliteRegistryStoreTest, MissingKeysAndValuesAreReportedAndNothingIsCreated)
{
    // A missing key and a missing value in an existing key give different statuses.
    ASSERT_EQ(store().createKey(Hklm, "Present"), Status::Ok);
    RegistryValue out;
    EXPECT_EQ(query("Missing", "V", out), Status::KeyNotFound);
    EXPECT_EQ(query("Present", "V", out), Status::ValueNotFound);
    // setValue does not create a missing key.
    EXPECT_EQ(store().setValue(Hklm, "Missing", "V", dword(1)), Status::KeyNotFound);
    EXPECT_EQ(store().openKey(Hklm, "Missing"), Status::KeyNotFound);
    EXPECT_EQ(store().deleteValue(Hklm, "Missing", "V"), Status::KeyNotFound);
    EXPECT_EQ(store().deleteValue(Hklm, "Present", "V"), Status::ValueNotFound);
    EXPECT_EQ(store().deleteKey(Hklm, "Missing"), Status::KeyNotFound);
}

TEST_F(SqliteRegistryStoreTest, DeleteKeyRefusesTheRootAndKeysWithSubKeysAndTakesTheValuesAlong)
{
    ASSERT_EQ(store().createKey(Hklm, "A\\B"), Status::Ok);
    ASSERT_EQ(store().setValue(Hklm, "A\\B", "V", dword(7)), Status::Ok);

    // A root cannot be deleted, nor a key that still has sub-keys; the refused call leaves A\B in
    // place.
    EXPECT_EQ(store().deleteKey(Hklm, ""), Status::AccessDenied);
    EXPECT_EQ(store().deleteKey(Hklm, "A"), Status::HasSubKeys);
    EXPECT_EQ(store().openKey(Hklm, "A\\B"), Status::Ok);

    // The leaf is found whatever its case, and its values go with it: the key created again below
    // has no V.
    EXPECT_EQ(store().deleteKey(Hklm, "a\\b"), Status::Ok);
    EXPECT_EQ(store().openKey(Hklm, "A\\B"), Status::KeyNotFound);
    ASSERT_EQ(store().createKey(Hklm, "A\\B"), Status::Ok);
    RegistryValue out;
    EXPECT_EQ(query("A\\B", "V", out), Status::ValueNotFound);

    EXPECT_EQ(store().deleteKey(Hklm, "A\\B"), Status::Ok);
    EXPECT_EQ(store().deleteKey(Hklm, "A"), Status::Ok);
    EXPECT_EQ(store().openKey(Hklm, "A"), Status::KeyNotFound);
}

TEST_F(SqliteRegistryStoreTest, DeleteValueRemovesOnlyThatValue)
{
    ASSERT_EQ(store().setValue(Hklm, "", "First", dword(1)), Status::Ok);
    ASSERT_EQ(store().setValue(Hklm, "", "Second", dword(2)), Status::Ok);
    // Deleting the value is case-insensitive and leaves Second alone.
    EXPECT_EQ(store().deleteValue(Hklm, "", "FIRST"), Status::Ok);
    RegistryValue out;
    EXPECT_EQ(query("", "First", out), Status::ValueNotFound);
    EXPECT_EQ(query("", "Second", out), Status::Ok);
    EXPECT_EQ(out, dword(2));
}

TEST_F(SqliteRegistryStoreTest, WritesOfOneConnectionAreSeenByAnother)
{
    // A second store on the same file; each call commits, so every write is seen by the other at
    // once.
    const auto other = m_registry.openAgain();
    ASSERT_EQ(store().createKey(Hklm, "Software"), Status::Ok);
    ASSERT_EQ(store().setValue(Hklm, "Software", "One", dword(1)), Status::Ok);

    RegistryValue out;
    EXPECT_EQ(other->queryValue(Hklm, "Software", "One", 4, out), Status::Ok);
    EXPECT_EQ(out, dword(1));

    ASSERT_EQ(other->setValue(Hklm, "Software", "One", dword(2)), Status::Ok);
    ASSERT_EQ(other->createKey(Hklm, "Software\\Two"), Status::Ok);
    EXPECT_EQ(query("Software", "One", out), Status::Ok);
    EXPECT_EQ(out, dword(2));
    // The sub-key created through the other connection blocks deletion through this one.
    EXPECT_EQ(store().deleteKey(Hklm, "Software"), Status::HasSubKeys);
}

TEST_F(SqliteRegistryStoreTest, SubKeysAndValuesAreListedByNameRegardlessOfCase)
{
    // c is created on the way to c\Deeper.
    for (const char* name : {"b", "A", "c\\Deeper"})
        ASSERT_EQ(store().createKey(Hklm, QStringLiteral("List\\") + name), Status::Ok);
    for (const char* name : {"b", "A", ""})
        ASSERT_EQ(store().setValue(Hklm, "List", name, dword(1)), Status::Ok);

    QStringList keys;
    QList<NamedValue> values;
    EXPECT_EQ(store().subKeys(Hklm, "LIST", keys), Status::Ok);
    // Only direct sub-keys are listed: Deeper, below c, is not.
    EXPECT_EQ(keys, QStringList({"A", "b", "c"}));
    EXPECT_EQ(store().values(Hklm, "list", values), Status::Ok);
    // The default value, named "", comes first.
    EXPECT_EQ(values, QList<NamedValue>({{"", dword(1)}, {"A", dword(1)}, {"b", dword(1)}}));
    EXPECT_EQ(store().subKeys(Hklm, "List\\A", keys), Status::Ok);
    EXPECT_TRUE(keys.isEmpty());

    EXPECT_EQ(store().subKeys(Hklm, "Missing", keys), Status::KeyNotFound);
    EXPECT_EQ(store().values(Hklm, "Missing", values), Status::KeyNotFound);
    // keys was emptied by the call on List\A; the failing call leaves it that way.
    EXPECT_TRUE(keys.isEmpty()) << "left as it was";
}

TEST_F(SqliteRegistryStoreTest, NamesThatCouldNotBeReadBackAreRefusedAndNothingIsWritten)
{
    // A zero inside a name, a lone high surrogate at the end, and a lone low surrogate.
    const QString nul = QStringLiteral("A") + QChar(u'\0') + "B";
    const QString half = QStringLiteral("A") + QChar(char16_t(0xd800));
    for (const QString& name : {nul, half, QString(QChar(char16_t(0xdfff)))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(store().createKey(Hklm, "New\\" + name), Status::InvalidName);
        // The key path is refused whole, so New is not created either.
        EXPECT_EQ(store().openKey(Hklm, "New"), Status::KeyNotFound) << "the whole path or nothing";
        ASSERT_EQ(store().createKey(Hklm, "Kept"), Status::Ok);
        // The value is refused too, and the key stays empty.
        EXPECT_EQ(store().setValue(Hklm, "Kept", name, dword(1)), Status::InvalidName);
        QList<NamedValue> values;
        EXPECT_EQ(store().values(Hklm, "Kept", values), Status::Ok);
        EXPECT_TRUE(values.isEmpty());
    }
    // A whole character outside the basic plane is a name like any other.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    // The four UTF-8 bytes decode to one character stored as a surrogate pair, which is a whole
    // character and accepted.
    EXPECT_EQ(store().createKey(Hklm, "Kept\\" + face), Status::Ok);
    QStringList keys;
    EXPECT_EQ(store().subKeys(Hklm, "Kept", keys), Status::Ok);
    EXPECT_EQ(keys, QStringList({face}));
}

// An earlier version stored names with a zero inside; they read back whole, so that each can still be
// told from the others, listed and deleted.
TEST_F(SqliteRegistryStoreTest, NamesWithAZeroFromAnEarlierVersionReadBackWhole)
{
    ASSERT_EQ(store().createKey(Hklm, "Old"), Status::Ok);
    // Plants rows with a zero byte inside the name; folded holds the lower-case form used for
    // matching. The cross join with 'a' and 'b' makes two values, each of type 4 with bytes 01 00
    // 00 00, which must compare equal to dword(1).
    runSql(m_registry.path(),
           "INSERT INTO reg_keys (parent, name, folded) SELECT id, 'K' || char(0) || 'x', 'k' || char(0) || 'x' "
           "FROM reg_keys WHERE name = 'Old';"
           "INSERT INTO reg_values (key_id, name, folded, type, data) SELECT id, 'V' || char(0) || n, "
           "'v' || char(0) || n, 4, x'01000000' FROM reg_keys, (SELECT 'a' AS n UNION SELECT 'b') WHERE name = 'Old'");
    const QString key = QStringLiteral("K") + QChar(u'\0') + "x";
    QStringList keys;
    EXPECT_EQ(store().subKeys(Hklm, "Old", keys), Status::Ok);
    // The name reads back with the zero and what follows it, not cut at the zero.
    EXPECT_EQ(keys, QStringList({key}));
    QList<NamedValue> values;
    EXPECT_EQ(store().values(Hklm, "Old", values), Status::Ok);
    const QString a = QStringLiteral("V") + QChar(u'\0') + "a";
    const QString b = QStringLiteral("V") + QChar(u'\0') + "b";
    EXPECT_EQ(values, QList<NamedValue>({{a, dword(1)}, {b, dword(1)}}));
    // Deleting by the full name removes only b.
    EXPECT_EQ(store().deleteValue(Hklm, "Old", b), Status::Ok);
    EXPECT_EQ(store().values(Hklm, "Old", values), Status::Ok);
    EXPECT_EQ(values, QList<NamedValue>({{a, dword(1)}}));
    // The key with a zero in its name can still be deleted, and afterwards Old has no sub-key
    // left.
    EXPECT_EQ(store().deleteKey(Hklm, "Old\\" + key), Status::Ok);
    EXPECT_EQ(store().deleteKey(Hklm, "Old"), Status::Ok);
}

TEST_F(SqliteRegistryStoreTest, ATransactionTakesEffectWholeOrNotAtAll)
{
    const auto other = m_registry.openAgain();
    RegistryValue out;
    // The body's returned status decides: Ok commits everything done inside.
    const Status committed = store().transaction(TransactionMode::Write, [&] {
        EXPECT_EQ(store().createKey(Hklm, "Batch"), Status::Ok);
        EXPECT_EQ(store().setValue(Hklm, "Batch", "One", dword(1)), Status::Ok);
        // A failed call inside changes nothing by itself and does not end the transaction.
        EXPECT_EQ(store().setValue(Hklm, "Missing", "One", dword(1)), Status::KeyNotFound);
        // The other connection does not see the key before the transaction ends.
        EXPECT_EQ(other->openKey(Hklm, "Batch"), Status::KeyNotFound) << "not seen before the end";
        return Status::Ok;
    });
    EXPECT_EQ(committed, Status::Ok);
    EXPECT_EQ(other->queryValue(Hklm, "Batch", "One", 4, out), Status::Ok);

    // The outer body returns HasSubKeys, so all its changes are taken back and that status is
    // returned.
    const Status refused = store().transaction(TransactionMode::Write, [&] {
        EXPECT_EQ(store().setValue(Hklm, "Batch", "One", dword(2)), Status::Ok);
        EXPECT_EQ(store().createKey(Hklm, "Batch\\Sub"), Status::Ok);
        // An inner transaction that fails takes back only its own part.
        EXPECT_EQ(store().transaction(TransactionMode::Write,
                                      [&] {
                                          EXPECT_EQ(store().createKey(Hklm, "Inner"), Status::Ok);
                                          return Status::KeyNotFound;
                                      }),
                  Status::KeyNotFound);
        // The failed inner transaction took back Inner, while Batch\Sub from the outer one is
        // still there.
        EXPECT_EQ(store().openKey(Hklm, "Inner"), Status::KeyNotFound);
        EXPECT_EQ(store().openKey(Hklm, "Batch\\Sub"), Status::Ok);
        return Status::HasSubKeys;
    });
    EXPECT_EQ(refused, Status::HasSubKeys);
    // One is 1 again and Sub is gone.
    EXPECT_EQ(query("Batch", "One", out), Status::Ok);
    EXPECT_EQ(out, dword(1));
    EXPECT_EQ(store().openKey(Hklm, "Batch\\Sub"), Status::KeyNotFound);
}

TEST(SqliteRegistryStoreFile, SurvivesClosingAndOpeningAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("registry.db");
    // Each temporary store is closed at the end of its statement, so every step goes through a new
    // open of the file.
    ASSERT_EQ(SqliteRegistryStore(path).createKey(Hklm, "Kept"), Status::Ok);
    ASSERT_EQ(SqliteRegistryStore(path).setValue(Hklm, "Kept", "V", dword(5)), Status::Ok);

    RegistryValue out;
    EXPECT_EQ(SqliteRegistryStore(path).queryValue(Hklm, "kept", "v", 4, out), Status::Ok);
    EXPECT_EQ(out, dword(5));
}

TEST(SqliteRegistryStoreFile, CreatesItsFolderAndKeepsTheFilesPrivate)
{
    QTemporaryDir dir;
    // Neither data nor zephlane exists yet; the store creates both folders.
    const QString path = dir.filePath("data/zephlane/registry.db");
    SqliteRegistryStore store(path);

    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    EXPECT_TRUE(store.createdNew());
    EXPECT_TRUE(isPrivate(path));
    ASSERT_EQ(store.setValue(Hklm, "", "V", dword(1)), Status::Ok);
    // In WAL mode a write leaves a -wal file beside the registry, and it must be private too.
    ASSERT_TRUE(QFile::exists(path + "-wal"));
    EXPECT_TRUE(isPrivate(path + "-wal"));
}

// Only the open that puts the schema in reports a new registry, whether it made the file or found it empty.
TEST(SqliteRegistryStoreFile, CreatedNewTellsWhetherThisOpenPutTheSchemaIn)
{
    // Three starting states that all lack the schema.
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a brand-new path", [](const QString&) {}},
        {"an existing empty file", [](const QString& path) { ASSERT_TRUE(writeFile(path, QByteArray())); }},
        // Left by a crash between switching the journal mode and creating the tables.
        {"a database without tables",
         [](const QString& path) {
             // Switching the journal mode writes a database header, so the file is not empty but
             // has no tables.
             runSql(path, "PRAGMA journal_mode = WAL");
             ASSERT_FALSE(readFile(path).isEmpty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.db");
        c.make(path);
        {
            // The first store lives in this block and is closed before the second one opens.
            SqliteRegistryStore first(path);
            ASSERT_TRUE(first.isAvailable()) << first.problem().toStdString();
            EXPECT_TRUE(first.createdNew());
            for (RegistryRoot root : AllRoots)
                EXPECT_EQ(first.openKey(root, ""), Status::Ok) << std::hex << static_cast<std::uint32_t>(root);
        }
        SqliteRegistryStore second(path);
        EXPECT_TRUE(second.isAvailable()) << second.problem().toStdString();
        EXPECT_FALSE(second.createdNew());
    }
}

// A store that failed to open names the path in its problem text and answers every call with
// Unavailable, including a transaction whose body would return Ok.
void expectUnavailable(SqliteRegistryStore& store, const QString& path)
{
    EXPECT_FALSE(store.isAvailable());
    EXPECT_TRUE(store.problem().contains(QDir::toNativeSeparators(path))) << store.problem().toStdString();
    EXPECT_FALSE(store.createdNew());
    RegistryValue out;
    EXPECT_EQ(store.openKey(Hklm, ""), Status::Unavailable);
    EXPECT_EQ(store.queryValue(Hklm, "", "V", 4, out), Status::Unavailable);
    EXPECT_EQ(store.setValue(Hklm, "", "V", dword(1)), Status::Unavailable);
    EXPECT_EQ(store.createKey(Hklm, "Software"), Status::Unavailable);
    EXPECT_EQ(store.deleteValue(Hklm, "", "V"), Status::Unavailable);
    EXPECT_EQ(store.deleteKey(Hklm, "Software"), Status::Unavailable);
    QStringList keys;
    QList<NamedValue> values;
    EXPECT_EQ(store.subKeys(Hklm, "", keys), Status::Unavailable);
    EXPECT_EQ(store.values(Hklm, "", values), Status::Unavailable);
    EXPECT_EQ(store.transaction(TransactionMode::Write, [] { return Status::Ok; }), Status::Unavailable);
}

TEST(SqliteRegistryStoreFile, AFileThatIsNotOurRegistryIsLeftUntouched)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"random bytes",
         [](const QString& path) {
             // The fixed seed 7 gives the same bytes on every run.
             std::mt19937 random(7);
             QByteArray bytes;
             for (int i = 0; i < 4096; ++i)
                 bytes.append(char(random() & 0xff));
             ASSERT_TRUE(writeFile(path, bytes));
         }},
        {"a text file", [](const QString& path) { ASSERT_TRUE(writeFile(path, "[Settings]\nLanguage=1\n")); }},
        {"another program's database", [](const QString& path) { runSql(path, "CREATE TABLE notes (text TEXT)"); }},
        {"a registry of a newer version",
         [](const QString& path) {
             // A registry written by this store, then marked with a user_version it does not take.
             SqliteRegistryStore(path).createKey(Hklm, "Software");
             runSql(path, "PRAGMA user_version = 99");
         }},
        {"a registry with a damaged page",
         [](const QString& path) {
             SqliteRegistryStore(path).createKey(Hklm, "Software");
             QByteArray bytes = readFile(path);
             // At least three 4096-byte pages, so that the second one can be overwritten.
             ASSERT_GE(bytes.size(), 3 * 4096);
             // Fills bytes 4096 to 8191 with 0xff.
             bytes.replace(4096, 4096, QByteArray(4096, '\xff'));
             ASSERT_TRUE(writeFile(path, bytes));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.db");
        c.make(path);
        // Taken after make, so the check below sees whether opening the store changed any byte.
        const QByteArray before = readFile(path);
        {
            SqliteRegistryStore store(path);
            expectUnavailable(store, path);
        }
        EXPECT_EQ(readFile(path), before);
    }
}

TEST(SqliteRegistryStoreFile, AFileThatCannotBeReadOrWrittenIsLeftUntouched)
{
    // No permissions at all, then read-only for the owner.
    for (const auto permissions : {QFileDevice::Permissions(), QFileDevice::Permissions(QFileDevice::ReadOwner)}) {
        SCOPED_TRACE(permissions.toInt());
        QTemporaryDir dir;
        const QString path = dir.filePath("registry.db");
        SqliteRegistryStore(path).createKey(Hklm, "Software");
        const QByteArray before = readFile(path);
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
        // For a user whom file modes do not restrict, the store could open the file, so the test
        // cannot run.
        if (QFileInfo(path).isWritable())
            GTEST_SKIP() << "file modes do not bind this user";
        {
            SqliteRegistryStore store(path);
            expectUnavailable(store, path);
        }
        // Makes the file readable again so that readFile works and the folder can be removed.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(readFile(path), before);
    }
}

TEST(SqliteRegistryStoreFile, AFileThatCannotBeCreatedLeavesTheStoreUnavailable)
{
    QTemporaryDir dir;
    // A plain file where a folder is needed, so the registry's folder cannot be created.
    const QString blocker = dir.filePath("not-a-folder");
    ASSERT_TRUE(writeFile(blocker, "x"));
    const QString path = blocker + "/registry.db";
    SqliteRegistryStore store(path);

    expectUnavailable(store, path);
    // The blocking file is left as it was.
    EXPECT_EQ(readFile(blocker), "x");
}

} // namespace
} // namespace zl::platform
