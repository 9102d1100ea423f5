/*
 * Tests that the SQLite usage store and the usage history recover from bad files and failed
 * writes. Damaged or unreadable files are set aside and a new one is started. While the file is
 * locked or the disk is full, rows are kept in memory until a later write succeeds. Each test
 * builds a SqliteUsageStore in a temporary folder and wraps it in FedHistory, which drives a
 * UsageHistory with manual clocks and a made-up eth0 counter. The test then calls write() and
 * checks the total read back through sentIn.
 */
#include "platform/history/sqlite_usage_store.h"
#include "support/files.h"
#include "support/full_folder.h"
#include "support/interface_rows.h"
#include "support/manual_clock.h"
#include "support/manual_wall_clock.h"
#include "traffic/usage_history.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>

using namespace zl;
using namespace zl::traffic;
using namespace std::chrono_literals;

namespace {

// Upper bound for hours(), so that with a start of 0 sentIn covers every stored hour.
constexpr std::int64_t Always = std::numeric_limits<std::int64_t>::max();

// Sums sent over every hour row, so totals can be checked however the bytes were split across
// hours.
std::uint64_t sentIn(platform::UsageStore& store)
{
    std::uint64_t sent = 0;
    for (const platform::UsageRow& row : store.hours(0, Always))
        sent += row.sent;
    return sent;
}

// An SQLite file made by another hand, holding what the statements put in it.
::testing::AssertionResult madeDatabase(const QString& file, const char* statements)
{
    sqlite3* db = nullptr;
    // The && short-circuits, so the statements run only if the open succeeded; the handle is
    // closed either way.
    const bool made = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "cannot make " << statements;
}

// The history fed with counters the test makes up, for what the file does rather than what the kernel does.
struct FedHistory {
    explicit FedHistory(platform::UsageStore& store) : history(store, {"boot", wall.time - 60}, wall, clock) {}

    // The counter of the interface grows by bytes, read a second later.
    void send(std::uint64_t bytes)
    {
        // The counter is cumulative like a kernel counter, so send(500) then send(300) reports
        // 800, and the tests expect 800 stored in total.
        counter += bytes;
        const platform::InterfaceRow row = test::interfaceRow("eth0", 2, 0, counter);
        TrafficSample sample;
        sample.tableRead = platform::TableRead::Ok;
        sample.interfaces = {&row, 1};
        wall.time += 1;
        clock.time += 1s;
        history.take(sample);
    }

    test::ManualWallClock wall;
    test::ManualClock clock;
    UsageHistory history;
    std::uint64_t counter = 0;
};

} // namespace

TEST(UsageStorage, DamagedFileIsSetAsideOnceAndANewOneStarted)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    // Twenty-one bytes repeated 400 times gives 8400 bytes of text in place of an SQLite header.
    const QByteArray junk = QByteArray("this is no database, ").repeated(400);
    ASSERT_TRUE(test::writeFile(file, junk));

    platform::SqliteUsageStore store(file);
    // The store still opens on the junk; the damage is met on the first write, where the signal is
    // raised.
    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    FedHistory fed(store);
    QSignalSpy told(&fed.history, &UsageHistory::damagedFileReplaced);
    fed.send(500);
    ASSERT_TRUE(fed.history.write());
    ASSERT_EQ(told.count(), 1);
    // The signal's first argument is the path the damaged file was moved to.
    const QString aside = told.at(0).at(0).toString();
    EXPECT_EQ(test::readFile(aside), junk) << "the damaged file kept as it was, under a new name";
    EXPECT_TRUE(aside.startsWith(file + ".damaged-")) << aside.toStdString();
    EXPECT_EQ(sentIn(store), 500u);

    // The second write goes into the new file and must raise no second signal or leave a second
    // set-aside copy.
    fed.send(300);
    ASSERT_TRUE(fed.history.write());
    EXPECT_EQ(told.count(), 1) << "told once";
    EXPECT_EQ(sentIn(store), 800u);
    EXPECT_EQ(QDir(folder.path()).entryList({"usage.db.damaged-*"}).size(), 1);
}

TEST(UsageStorage, LockedFileKeepsTheRowsAndWritesThemLater)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    platform::SqliteUsageStore store(file);
    FedHistory fed(store);
    fed.send(100);
    ASSERT_TRUE(fed.history.write());

    // Another connection holds the write lock: the write does not wait for it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and keeps it until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    fed.send(250);
    EXPECT_FALSE(fed.history.write());
    // The 250 bytes sit in one unwritten row, held until a write succeeds.
    EXPECT_EQ(fed.history.unwritten().size(), 1u);
    // The once-a-minute write comes round again and fails again, losing nothing.
    for (int second = 0; second < 61; ++second)
        fed.send(1);
    EXPECT_FALSE(fed.history.unwritten().empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(fed.history.write());
    EXPECT_TRUE(fed.history.unwritten().empty());
    // All 411 bytes arrive once the lock is gone, so neither failed write dropped a row.
    EXPECT_EQ(sentIn(store), 100u + 250u + 61u);
}

TEST(UsageStorage, FullDiskKeepsTheRowsAndWritesThemWhenThereIsRoom)
{
    // Mounting a file system of its own needs root, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file system of its own needs root";
    QTemporaryDir folder;
    const QString full = folder.filePath("full");
    ASSERT_TRUE(QDir().mkpath(full));
    test::FullFolder disk(full, 256);
    ASSERT_TRUE(disk.isMounted()) << disk.why().toStdString();

    platform::SqliteUsageStore store(full + "/usage.db");
    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    FedHistory fed(store);
    fed.send(1000);
    ASSERT_TRUE(fed.history.write());

    ASSERT_TRUE(disk.fill());
    // Enough hours to need new pages in the file.
    for (int hour = 0; hour < 300; ++hour) {
        fed.wall.time += 3600;
        fed.send(7);
    }
    EXPECT_FALSE(fed.history.write());
    EXPECT_GE(fed.history.unwritten().size(), 300u);

    disk.makeRoom();
    ASSERT_TRUE(fed.history.write());
    // 1000 + 300 × 7 = 3100 bytes, the earlier row plus every row held while the disk was full.
    EXPECT_EQ(sentIn(store), 1000u + 300u * 7u);
}

TEST(UsageStorage, FileMarkedAsHistoryWithoutItsTablesIsSetAside)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    ASSERT_TRUE(madeDatabase(file, "PRAGMA application_id = 1514952008; PRAGMA user_version = 1; "
                                   "CREATE TABLE hours (interface TEXT);"));

    platform::SqliteUsageStore store(file);
    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    // Here the file is set aside when the store opens, before any write, and takeSetAside gives
    // its new path.
    EXPECT_FALSE(store.takeSetAside().isEmpty());
    FedHistory fed(store);
    fed.send(42);
    ASSERT_TRUE(fed.history.write());
    EXPECT_EQ(sentIn(store), 42u);
}

// A file that SQLite takes for one of its own but cannot read (a format it does not know) is no history either.
TEST(UsageStorage, FileOfAnUnknownFormatIsSetAside)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    // The size of 16 keeps the string's terminating zero, as in a real SQLite header, and the
    // padding fills out the 100-byte header.
    QByteArray header("SQLite format 3", 16);
    header += QByteArray::fromHex("1000020200402020000000030000000700");
    header += QByteArray(100 - header.size(), '[');
    ASSERT_TRUE(test::writeFile(file, header));

    platform::SqliteUsageStore store(file);
    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    EXPECT_FALSE(store.takeSetAside().isEmpty());
}

// A history whose tables pass every check at the start but cannot take a write is set aside when it is written,
// and the new file takes that write.
TEST(UsageStorage, FileFoundUnsoundByAWriteIsSetAsideAndTheWriteGoesToANewOne)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("usage.db");
    ASSERT_TRUE(madeDatabase(
        file, "PRAGMA application_id = 1514952008; PRAGMA user_version = 1; "
              "CREATE TABLE interfaces (id TEXT PRIMARY KEY); CREATE TABLE kept (hours_from INTEGER);"
              "INSERT INTO kept VALUES (0); CREATE TABLE settings (name TEXT, value INTEGER);"
              "CREATE TABLE hours (interface TEXT, start INTEGER, received INTEGER, sent INTEGER, "
              "PRIMARY KEY (start, interface)); CREATE TABLE days (interface TEXT, start INTEGER, "
              "received INTEGER, sent INTEGER, PRIMARY KEY (start, interface));"));

    platform::SqliteUsageStore store(file);
    ASSERT_TRUE(store.isAvailable()) << store.problem().toStdString();
    FedHistory fed(store);
    QSignalSpy told(&fed.history, &UsageHistory::damagedFileReplaced);
    fed.send(77);
    ASSERT_TRUE(fed.history.write());
    // The file passed the checks on opening, so it is set aside only at the write, which lands in
    // the new file.
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(sentIn(store), 77u);
}
