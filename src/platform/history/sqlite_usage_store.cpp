#include "platform/history/sqlite_usage_store.h"

#include "platform/registry/sqlite_statement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zl::platform {

using sql::exec;
using sql::scalar;
using sql::SqlError;
using sql::Statement;

namespace {

// Marks the file as Zephlane's traffic history ("ZLUH").
constexpr int ApplicationId = 0x5A4C5548;
constexpr int SchemaVersion = 1;

constexpr const char* SchemaSql = R"(
CREATE TABLE interfaces (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    counted INTEGER NOT NULL,
    link_index INTEGER NOT NULL,
    received INTEGER NOT NULL,
    sent INTEGER NOT NULL,
    boot_id TEXT NOT NULL,
    seen_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE kept (hours_from INTEGER NOT NULL);
INSERT INTO kept VALUES (0);
CREATE TABLE settings (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
)";

// The bytes by interface and hour, and by interface and day; both start in UTC.
constexpr const char* BucketTables[] = {"hours", "days"};

QByteArray bucketTableSql(const char* table)
{
    return QByteArray("CREATE TABLE ") + table +
           " (interface TEXT NOT NULL, start INTEGER NOT NULL, received INTEGER NOT NULL, sent INTEGER NOT NULL, "
           "PRIMARY KEY (start, interface)) WITHOUT ROWID";
}

constexpr std::int64_t DaySeconds = 86400;

std::int64_t dayOf(std::int64_t utc)
{
    return utc - ((utc % DaySeconds) + DaySeconds) % DaySeconds;
}

// Whether a failure may pass and leaves the file as it was: another connection holds it, the disk is full or
// the system refused for now. Anything else, met while a file is looked at, means it is no sound history.
bool passes(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

// SQLite gives the journal files the database's mode, so a file made private keeps the history private.
bool createOwnerOnly(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
           QFileInfo::exists(path);
}

} // namespace

struct SqliteUsageStore::Connection {
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* db = nullptr;
};

SqliteUsageStore::SqliteUsageStore(const QString& path, Access access) : m_path(path), m_access(access)
{
    open();
}

SqliteUsageStore::~SqliteUsageStore() = default;

void SqliteUsageStore::open()
{
    m_db.reset();
    m_problem.clear();
    const bool readOnly = m_access == Access::ReadOnly;
    if (!QFileInfo::exists(m_path) && (readOnly || !createOwnerOnly(m_path))) {
        m_problem = QStringLiteral("%1 cannot be created").arg(m_path);
        return;
    }
    auto connection = std::make_unique<Connection>();
    // A reader too opens the file for writing where it may, though it writes nothing: the last connection to
    // close then takes the journal files away with it.
    const QByteArray name = QFile::encodeName(m_path);
    int rc = sqlite3_open_v2(name.constData(), &connection->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK && readOnly) {
        connection = std::make_unique<Connection>();
        rc = sqlite3_open_v2(name.constData(), &connection->db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        m_problem = QStringLiteral("%1 cannot be opened (%2)").arg(m_path, QString::fromUtf8(sqlite3_errstr(rc)));
        return;
    }
    sqlite3* db = connection->db;
    bool damaged = false;
    try {
        // A write touches a few pages a minute and the check below reads them all once: a small cache keeps the
        // hidden program's memory where it was without the history.
        exec(db, "PRAGMA cache_size = -64");
        const qint64 objects = scalar(db, "SELECT count(*) FROM sqlite_schema");
        const qint64 application = scalar(db, "PRAGMA application_id");
        if (objects == 0 && application == 0 && !readOnly) {
            // Pages freed by the hours that go are given back to the disk, so the file stays as small as the
            // history it holds.
            exec(db, "PRAGMA auto_vacuum = INCREMENTAL");
            exec(db, "PRAGMA journal_mode = WAL");
            exec(db, "BEGIN IMMEDIATE");
            exec(db, SchemaSql);
            for (const char* table : BucketTables)
                exec(db, bucketTableSql(table).constData());
            exec(db, QByteArray("PRAGMA application_id = " + QByteArray::number(ApplicationId)).constData());
            exec(db, QByteArray("PRAGMA user_version = " + QByteArray::number(SchemaVersion)).constData());
            exec(db, "COMMIT");
        } else if (application != ApplicationId || scalar(db, "PRAGMA user_version") != SchemaVersion) {
            damaged = true;
        } else {
            Statement check(db, "PRAGMA quick_check");
            damaged = !check.step() || check.text(0) != QLatin1String("ok") ||
                      scalar(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                 "('interfaces', 'hours', 'days', 'kept', 'settings')") != 5 ||
                      scalar(db, "SELECT count(*) FROM kept") != 1;
        }
        // Each write carries a minute of history: it is on the disk when the write returns.
        if (!damaged && !readOnly)
            exec(db, "PRAGMA synchronous = FULL");
    } catch (const SqlError& error) {
        damaged = !passes(error.code);
        if (!damaged) {
            m_problem = QStringLiteral("%1 cannot be read (%2)").arg(m_path, error.message);
            return;
        }
    }
    if (!damaged) {
        m_db = std::move(connection);
        return;
    }
    connection.reset();
    if (readOnly) {
        m_problem = QStringLiteral("%1 is damaged").arg(m_path);
        return;
    }
    setAside();
    open();
}

// Renames the file and its journals to one new name, so that nothing of it is lost or mixed into the new one.
void SqliteUsageStore::setAside()
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + ".damaged-" + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + ".damaged-" + stamp + "-" + QString::number(n);
    for (const char* journal : {"-wal", "-shm"}) {
        if (QFileInfo::exists(m_path + journal))
            QFile::rename(m_path + journal, aside + journal);
    }
    if (QFile::rename(m_path, aside))
        m_setAside = aside;
}

bool SqliteUsageStore::isAvailable() const
{
    return m_db != nullptr;
}

QString SqliteUsageStore::problem() const
{
    return m_problem;
}

QString SqliteUsageStore::takeSetAside()
{
    return std::exchange(m_setAside, QString());
}

std::vector<InterfaceMark> SqliteUsageStore::marks()
{
    std::vector<InterfaceMark> found;
    if (!m_db)
        return found;
    try {
        Statement query(m_db->db,
                        "SELECT id, name, counted, link_index, received, sent, boot_id, seen_at FROM interfaces");
        while (query.step())
            found.push_back({query.text(0), query.text(1), query.integer(2) != 0,
                             static_cast<std::uint32_t>(query.integer(3)), static_cast<std::uint64_t>(query.integer(4)),
                             static_cast<std::uint64_t>(query.integer(5)), query.text(6), query.integer(7)});
    } catch (const SqlError&) {
        found.clear();
    }
    return found;
}

UsageWrite SqliteUsageStore::write(std::span<const UsageRow> hours, std::span<const InterfaceMark> marks,
                                   std::int64_t keepHoursFrom)
{
    if (!m_db) {
        open();
        if (!m_db)
            return UsageWrite::Postponed;
    }
    sqlite3* db = m_db->db;
    try {
        exec(db, "BEGIN IMMEDIATE");
        for (const UsageRow& row : hours) {
            const auto received = static_cast<qint64>(row.received);
            const auto sent = static_cast<qint64>(row.sent);
            for (const auto& [table, start] : {std::pair{"hours", row.start}, std::pair{"days", dayOf(row.start)}}) {
                const QByteArray upsert =
                    QByteArray("INSERT INTO ") + table +
                    " (interface, start, received, sent) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (start, interface) DO "
                    "UPDATE SET received = received + excluded.received, sent = sent + excluded.sent";
                Statement(db, upsert.constData(), row.interface, qint64(start), received, sent).step();
            }
        }
        for (const InterfaceMark& mark : marks)
            Statement(db,
                      "INSERT OR REPLACE INTO interfaces (id, name, counted, link_index, received, sent, boot_id, "
                      "seen_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                      mark.id, mark.name, qint64(mark.counted), qint64(mark.index), static_cast<qint64>(mark.received),
                      static_cast<qint64>(mark.sent), mark.bootId, qint64(mark.seenAt))
                .step();
        const qint64 keptFrom = dayOf(keepHoursFrom);
        if (keptFrom > scalar(db, "SELECT hours_from FROM kept")) {
            Statement(db, "DELETE FROM hours WHERE start < ?1", keptFrom).step();
            Statement(db, "UPDATE kept SET hours_from = ?1", keptFrom).step();
            exec(db, "PRAGMA incremental_vacuum");
        }
        exec(db, "COMMIT");
        return UsageWrite::Written;
    } catch (const SqlError& error) {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A lock, a full disk or a refused write may pass; any other failure means the file is no sound history.
        if (passes(error.code)) {
            m_problem = error.message;
            return UsageWrite::Postponed;
        }
        m_db.reset();
        setAside();
        open();
        return UsageWrite::Damaged;
    }
}

std::vector<UsageRow> SqliteUsageStore::rows(const char* sql, std::int64_t from, std::int64_t to)
{
    std::vector<UsageRow> found;
    if (!m_db)
        return found;
    try {
        Statement query(m_db->db, sql, qint64(from), qint64(to));
        while (query.step())
            found.push_back({query.text(0), query.integer(1), static_cast<std::uint64_t>(query.integer(2)),
                             static_cast<std::uint64_t>(query.integer(3))});
    } catch (const SqlError&) {
        found.clear();
    }
    return found;
}

std::vector<UsageRow> SqliteUsageStore::hours(std::int64_t from, std::int64_t to)
{
    return rows("SELECT interface, start, received, sent FROM hours WHERE start >= ?1 AND start < ?2 ORDER BY start",
                from, to);
}

std::vector<UsageRow> SqliteUsageStore::days(std::int64_t from, std::int64_t to)
{
    return rows("SELECT interface, start, received, sent FROM days WHERE start >= ?1 AND start < ?2 ORDER BY start",
                from, to);
}

std::int64_t SqliteUsageStore::hoursKeptFrom()
{
    if (!m_db)
        return 0;
    try {
        return scalar(m_db->db, "SELECT hours_from FROM kept");
    } catch (const SqlError&) {
        return 0;
    }
}

std::optional<std::int64_t> SqliteUsageStore::setting(const QString& name)
{
    if (!m_db)
        return std::nullopt;
    try {
        Statement query(m_db->db, "SELECT value FROM settings WHERE name = ?1", name);
        if (query.step())
            return query.integer(0);
    } catch (const SqlError&) {
    }
    return std::nullopt;
}

bool SqliteUsageStore::setSetting(const QString& name, std::int64_t value)
{
    if (!m_db)
        return false;
    try {
        Statement(m_db->db, "INSERT OR REPLACE INTO settings (name, value) VALUES (?1, ?2)", name, qint64(value))
            .step();
        return true;
    } catch (const SqlError& error) {
        m_problem = error.message;
        return false;
    }
}

} // namespace zl::platform
