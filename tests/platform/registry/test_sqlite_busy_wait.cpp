/*
 * Checks SqliteBusyWait, which is installed on one SQLite connection and decides how long that
 * connection waits while another connection on the same file holds the write lock. The fixture
 * opens two connections to one WAL database in a temporary folder, a holder and a waiter, and
 * installs the wait, with 300 ms of patience, on the waiter only. One test shows the waiter
 * outlasting its patience while the holder keeps committing; the other shows it giving up with
 * SQLITE_BUSY when the holder never commits.
 */
#include "platform/registry/sqlite_busy_wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace zl::platform {
namespace {

using namespace std::chrono_literals;

// A failed open or statement is recorded as a failure, but the handle is still returned; the
// second call finds table t already there.
sqlite3* openWal(const QString& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE IF NOT EXISTS t (x)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    return db;
}

class SqliteBusyWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The holder is opened first and creates the table; the wait is installed only after the
        // waiter is open.
        m_holder = openWal(m_path);
        m_waiter = openWal(m_path);
        m_wait.install(m_waiter);
    }
    void TearDown() override
    {
        sqlite3_close(m_waiter);
        sqlite3_close(m_holder);
    }

    // Members are built in this order, so m_dir exists before m_path uses it and m_path before
    // m_wait takes it.
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath("wait.db");
    SqliteBusyWait m_wait{m_path, 300ms};
    sqlite3* m_holder = nullptr;
    sqlite3* m_waiter = nullptr;
};

// A holder that keeps the write lock nearly all the time but keeps finishing transactions: the waiter
// waits far longer than its patience and gets its turn.
TEST_F(SqliteBusyWaitTest, WaitsAsLongAsTheHolderKeepsFinishing)
{
    // The waiter starts only once the holder has taken the lock at least once.
    std::atomic<bool> holding = false;
    std::thread holder([&] {
        // Twelve rounds of about 100 ms each keep the lock for roughly 1.2 seconds, four times the
        // 300 ms patience, with only short gaps between COMMIT and the next BEGIN IMMEDIATE.
        for (int i = 0; i < 12; ++i) {
            sqlite3_exec(m_holder, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
            holding = true;
            std::this_thread::sleep_for(100ms);
            sqlite3_exec(m_holder, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    while (!holding)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    // BEGIN IMMEDIATE takes the write lock at once, so this is where the waiter waits.
    EXPECT_EQ(sqlite3_exec(m_waiter, "BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);
    holder.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// A holder that hangs makes the waiter give up once its patience is spent.
TEST_F(SqliteBusyWaitTest, GivesUpWhenTheHolderMakesNoProgress)
{
    ASSERT_EQ(sqlite3_exec(m_holder, "BEGIN IMMEDIATE; INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(sqlite3_exec(m_waiter, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    const auto waited = std::chrono::steady_clock::now() - start;
    // At least the 300 ms of patience, and under 3 s, so it did not go on waiting.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 3s);
    // Releases the lock so that TearDown closes both connections with nothing pending.
    sqlite3_exec(m_holder, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace
} // namespace zl::platform
