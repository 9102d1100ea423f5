/*
 * Keeps an SQLite connection waiting on a busy database for as long as its files keep changing.
 * SQLite calls onBusy with an attempt count, and waitOnce compares the current stat of the
 * database and its log with the state last seen. It gives up only after patience passes with no
 * change, and each wait sleeps for a short, randomised time.
 */
#include "platform/registry/sqlite_busy_wait.h"

#include <QFile>
#include <algorithm>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace zl::platform {

namespace {

// Short naps while others commit; the random part keeps many waiting processes from waking in step.
std::chrono::microseconds napLength(int attempt)
{
    // One generator per thread, seeded once, so no lock is needed.
    thread_local std::minstd_rand random{std::random_device{}()};
    // The base nap grows by 1 ms per attempt up to 10 ms, plus 0 to 2 ms at random. Attempt 0 naps
    // 1 to 3 ms; attempt 9 and later nap 10 to 12 ms.
    const int baseMs = std::min(1 + attempt, 10);
    return std::chrono::microseconds(baseMs * 1000 + int(random() % 2000));
}

} // namespace

SqliteBusyWait::SqliteBusyWait(const QString& databasePath, std::chrono::milliseconds patience)
    : m_databasePath(QFile::encodeName(databasePath)), m_logPath(m_databasePath + "-wal"), m_patience(patience)
{
}

void SqliteBusyWait::install(sqlite3* db)
{
    sqlite3_busy_handler(db, &SqliteBusyWait::onBusy, this);
}

int SqliteBusyWait::onBusy(void* self, int attempt)
{
    return static_cast<SqliteBusyWait*>(self)->waitOnce(attempt) ? 1 : 0;
}

bool SqliteBusyWait::waitOnce(int attempt)
{
    const auto now = std::chrono::steady_clock::now();
    const Progress current = progress();
    // Attempt 0 begins a new busy episode and resets the clock, so patience is counted from the
    // last observed change, not from the first wait.
    if (attempt == 0 || current != m_seen) {
        m_seen = current;
        m_lastProgress = now;
    } else if (now - m_lastProgress > m_patience) {
        // Returning 0 makes SQLite stop retrying, and the call reports the database as busy.
        return false;
    }
    std::this_thread::sleep_for(napLength(attempt));
    return true;
}

SqliteBusyWait::Progress SqliteBusyWait::progress() const
{
    auto state = [](const QByteArray& path) {
        struct stat info {};
        // A file that cannot be stat'ed, such as a log that does not exist yet, gives the default
        // state. That state stays equal to itself, so it never counts as progress.
        if (::stat(path.constData(), &info) != 0)
            return FileState{};
        // Size, modification time in nanoseconds and inode together, so both a rewrite and a
        // replaced file show as progress.
        return FileState{std::int64_t(info.st_size),
                         std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                         std::uint64_t(info.st_ino)};
    };
    return {state(m_databasePath), state(m_logPath)};
}

} // namespace zl::platform
