#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

struct sqlite3;

namespace zl::platform {

// Waits on a database that another connection holds for as long as the holders keep finishing their
// transactions, so that no call fails while writers make progress, however many there are. Only a
// holder that has made no progress for the patience given (one that hangs) makes a call give up.
// Progress shows as a change of the database file or its write-ahead log.
class SqliteBusyWait {
public:
    SqliteBusyWait(const QString& databasePath, std::chrono::milliseconds patience);

    // Installs this wait as the connection's busy handler; the object must outlive the connection.
    void install(sqlite3* db);

private:
    struct FileState {
        std::int64_t size = -1;
        std::int64_t changedNs = 0;
        std::uint64_t inode = 0;

        friend bool operator==(const FileState&, const FileState&) = default;
    };
    struct Progress {
        FileState database;
        FileState log;

        friend bool operator==(const Progress&, const Progress&) = default;
    };

    static int onBusy(void* self, int attempt);
    bool waitOnce(int attempt);
    Progress progress() const;

    QByteArray m_databasePath;
    QByteArray m_logPath;
    std::chrono::milliseconds m_patience;
    Progress m_seen;
    std::chrono::steady_clock::time_point m_lastProgress;
};

} // namespace zl::platform
