#include "platform/registry/sqlite_registry_store.h"

#include "platform/registry/sqlite_busy_wait.h"
#include "platform/registry/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace zl::platform {

namespace {

// Marks the file as a Zephlane registry ("ZLRG"), so that another program's database is never
// mistaken for an empty registry and filled in.
constexpr int ApplicationId = 0x5A4C5247;
constexpr int SchemaVersion = 1;
// How long a holder of the file may go without finishing a transaction before a waiting call gives up.
constexpr std::chrono::milliseconds BusyPatience{5000};

// Root keys are the rows whose id is the root's handle; every other key hangs below one of them.
// Names keep their first spelling; lookups go through the case-folded copy.
constexpr const char* SchemaSql = R"(
CREATE TABLE reg_keys (
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES reg_keys (id),
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    UNIQUE (parent, folded)
);
CREATE TABLE reg_values (
    key_id INTEGER NOT NULL REFERENCES reg_keys (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (key_id, folded)
) WITHOUT ROWID;
)";

using sql::exec;
using sql::isDamage;
using sql::scalar;
using sql::SqlError;
using sql::Statement;

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

// UTF-8 cannot carry half of a UTF-16 character, and a zero would end the name for every caller that
// takes names as C strings.
bool isKeepable(const QString& name)
{
    return !name.contains(QChar(u'\0')) && QString::fromUtf8(name.toUtf8()) == name;
}

qint64 rootId(RegistryRoot root)
{
    return static_cast<qint64>(root);
}

// The names along a sub-key path, or nothing when one of them is empty.
std::optional<QStringList> keyNames(const QString& subKey)
{
    if (subKey.isEmpty())
        return QStringList();
    QStringList names = subKey.split(QLatin1Char('\\'));
    if (names.contains(QString()))
        return std::nullopt;
    return names;
}

std::optional<qint64> findChild(sqlite3* db, qint64 parent, const QString& name)
{
    Statement query(db, "SELECT id FROM reg_keys WHERE parent = ?1 AND folded = ?2", parent, fold(name));
    if (!query.step())
        return std::nullopt;
    return query.integer(0);
}

std::optional<qint64> findKey(sqlite3* db, RegistryRoot root, const QString& subKey)
{
    const auto names = keyNames(subKey);
    if (!names)
        return std::nullopt;
    std::optional<qint64> id = rootId(root);
    for (const QString& name : *names) {
        id = findChild(db, *id, name);
        if (!id)
            break;
    }
    return id;
}

// Puts the schema and the seven root keys into an empty file. Another process may be doing the
// same at this moment, so the check is repeated inside the write transaction; gives whether this
// call was the one that created the tables.
bool createSchema(sqlite3* db)
{
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "BEGIN IMMEDIATE");
    const bool empty = scalar(db, "SELECT count(*) FROM sqlite_schema") == 0;
    if (empty) {
        exec(db, SchemaSql);
        for (auto root = rootId(RegistryRoot::ClassesRoot); root <= rootId(RegistryRoot::DynData); ++root)
            Statement(db, "INSERT INTO reg_keys (id, parent, name, folded) VALUES (?1, NULL, '', '')", root).step();
        exec(db, QByteArray("PRAGMA application_id = " + QByteArray::number(ApplicationId)).constData());
        exec(db, QByteArray("PRAGMA user_version = " + QByteArray::number(SchemaVersion)).constData());
    }
    exec(db, "COMMIT");
    return empty;
}

QString unusable(const QString& path, const QString& why)
{
    return QStringLiteral("The registry file \"%1\" %2, so settings can be neither read nor saved.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString cannotOpen(const QString& path, const QString& reason)
{
    return unusable(path, QStringLiteral("cannot be opened (%1)").arg(reason));
}

QString damaged(const QString& path)
{
    return unusable(path, QStringLiteral("is damaged or is not a database and is left untouched"));
}

// What an open found: why the file cannot be used (empty when it can), and whether this open put
// the schema in.
struct Prepared {
    QString problem;
    bool createdSchema = false;
};

// Looks at the file with reads only and decides whether it may be used; an empty file gets the schema.
Prepared prepareFile(sqlite3* db, const QString& path)
{
    if (sqlite3_db_readonly(db, "main") == 1)
        return {unusable(path, QStringLiteral("cannot be written"))};
    const qint64 objects = scalar(db, "SELECT count(*) FROM sqlite_schema");
    const qint64 application = scalar(db, "PRAGMA application_id");
    const qint64 version = scalar(db, "PRAGMA user_version");
    Prepared prepared;
    if (objects == 0 && application == 0 && version == 0) {
        prepared.createdSchema = createSchema(db);
    } else {
        if (application != ApplicationId || version != SchemaVersion)
            return {
                unusable(path, QStringLiteral("belongs to another program or a newer Zephlane and is left untouched"))};
        Statement check(db, "PRAGMA quick_check");
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            return {damaged(path)};
        exec(db, "PRAGMA journal_mode = WAL");
    }
    exec(db, "PRAGMA foreign_keys = ON");
    return prepared;
}

// The registry is a few pages read a value at a time, so each connection takes its pages as it reads
// them instead of room for a page cache up front (about 90 KiB, twice over: the file and its schema).
// Only possible before SQLite starts, which the first connection does.
void cachePagesAsRead()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    Q_UNUSED(configured);
}

// Creates the file empty and private to its owner; SQLite gives its journal files the same mode.
bool createPrivateFile(const QString& path, QString& error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    error = file.errorString();
    return false;
}

} // namespace

struct SqliteRegistryStore::Connection {
    explicit Connection(const QString& file) : path(file), busyWait(file, BusyPatience) {}
    ~Connection() { sqlite3_close_v2(db); }

    QString path;
    SqliteBusyWait busyWait;
    sqlite3* db = nullptr;
};

SqliteRegistryStore::SqliteRegistryStore(const QString& path, Access access)
{
    if (!QFileInfo::exists(path)) {
        QString error;
        // Another process may have created it in the meantime.
        if (!createPrivateFile(path, error) && !QFileInfo::exists(path)) {
            m_problem = unusable(path, QStringLiteral("cannot be created (%1)").arg(error));
            return;
        }
    }
    cachePagesAsRead();
    m_db = std::make_unique<Connection>(path);
    // No SQLITE_OPEN_CREATE: SQLite would create a vanished file with the default mode.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        m_problem = cannotOpen(path, QString::fromUtf8(sqlite3_errstr(rc)));
        m_db.reset();
        return;
    }
    m_db->busyWait.install(m_db->db);
    try {
        const Prepared prepared = prepareFile(m_db->db, path);
        m_problem = prepared.problem;
        m_createdNew = prepared.createdSchema;
        if (access == Access::ReadOnly)
            exec(m_db->db, "PRAGMA query_only = ON");
    } catch (const SqlError& error) {
        m_problem = isDamage(error.code) ? damaged(path) : cannotOpen(path, error.message);
    }
    if (!m_problem.isEmpty())
        m_db.reset();
}

SqliteRegistryStore::~SqliteRegistryStore() = default;

bool SqliteRegistryStore::isAvailable() const
{
    return m_db != nullptr;
}

QString SqliteRegistryStore::problem() const
{
    return m_problem;
}

bool SqliteRegistryStore::createdNew() const
{
    return m_createdNew;
}

RegistryStatus SqliteRegistryStore::transaction(TransactionMode access, const std::function<RegistryStatus()>& body)
{
    const std::lock_guard lock(m_lock);
    if (!m_db)
        return RegistryStatus::Unavailable;
    sqlite3* db = m_db->db;
    // Inside an open transaction a savepoint gives the same all-or-nothing for the inner part.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    try {
        // A write transaction takes the write lock at once, so that it never fails half-way for want of it.
        exec(db, !outermost ? "SAVEPOINT inner" : access == TransactionMode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
        const RegistryStatus status = body();
        if (!m_db) // the body found the file damaged
            return RegistryStatus::Unavailable;
        if (outermost)
            exec(db, status == RegistryStatus::Ok ? "COMMIT" : "ROLLBACK");
        else
            exec(db, status == RegistryStatus::Ok ? "RELEASE inner" : "ROLLBACK TO inner; RELEASE inner");
        return status;
    } catch (const SqlError& error) {
        if (m_db && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, outermost ? "ROLLBACK" : "ROLLBACK TO inner; RELEASE inner", nullptr, nullptr, nullptr);
        if (m_db && isDamage(error.code)) {
            m_problem = damaged(m_db->path);
            m_db.reset();
        }
        return RegistryStatus::Unavailable;
    }
}

RegistryStatus SqliteRegistryStore::run(RegistryRoot root, TransactionMode access,
                                        const std::function<RegistryStatus(sqlite3*)>& operation)
{
    if (!m_db)
        return RegistryStatus::Unavailable;
    if (!isRegistryRoot(static_cast<std::uint32_t>(root)))
        return RegistryStatus::InvalidRoot;
    // Reads too run in a transaction, so that a path is walked in one consistent state.
    return transaction(access, [&] { return operation(m_db->db); });
}

RegistryStatus SqliteRegistryStore::openKey(RegistryRoot root, const QString& subKey)
{
    return run(root, TransactionMode::Read, [&](sqlite3* db) {
        return findKey(db, root, subKey) ? RegistryStatus::Ok : RegistryStatus::KeyNotFound;
    });
}

RegistryStatus SqliteRegistryStore::queryValue(RegistryRoot root, const QString& subKey, const QString& name,
                                               qsizetype maxBytes, RegistryValue& out)
{
    return run(root, TransactionMode::Read, [&](sqlite3* db) {
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        Statement query(db, "SELECT type, data FROM reg_values WHERE key_id = ?1 AND folded = ?2", *key, fold(name));
        if (!query.step())
            return RegistryStatus::ValueNotFound;
        const QByteArray data = query.blob(1);
        if (data.size() > maxBytes)
            return RegistryStatus::MoreData;
        out = RegistryValue{static_cast<std::uint32_t>(query.integer(0)), data};
        return RegistryStatus::Ok;
    });
}

RegistryStatus SqliteRegistryStore::setValue(RegistryRoot root, const QString& subKey, const QString& name,
                                             const RegistryValue& value)
{
    return run(root, TransactionMode::Write, [&](sqlite3* db) {
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        if (!isKeepable(name))
            return RegistryStatus::InvalidName;
        // An existing value keeps the spelling of its name.
        Statement(db,
                  "INSERT INTO reg_values (key_id, name, folded, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
                  "ON CONFLICT (key_id, folded) DO UPDATE SET type = excluded.type, data = excluded.data",
                  *key, name, fold(name), qint64(value.type), value.data)
            .step();
        return RegistryStatus::Ok;
    });
}

RegistryStatus SqliteRegistryStore::createKey(RegistryRoot root, const QString& subKey)
{
    return run(root, TransactionMode::Write, [&](sqlite3* db) {
        const auto names = keyNames(subKey);
        if (!names)
            return RegistryStatus::KeyNotFound;
        qint64 id = rootId(root);
        for (const QString& name : *names) {
            if (const auto child = findChild(db, id, name)) {
                id = *child;
                continue;
            }
            if (!isKeepable(name))
                return RegistryStatus::InvalidName;
            Statement(db, "INSERT INTO reg_keys (parent, name, folded) VALUES (?1, ?2, ?3)", id, name, fold(name))
                .step();
            id = sqlite3_last_insert_rowid(db);
        }
        return RegistryStatus::Ok;
    });
}

RegistryStatus SqliteRegistryStore::deleteKey(RegistryRoot root, const QString& subKey)
{
    return run(root, TransactionMode::Write, [&](sqlite3* db) {
        if (subKey.isEmpty())
            return RegistryStatus::AccessDenied;
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        if (Statement(db, "SELECT 1 FROM reg_keys WHERE parent = ?1 LIMIT 1", *key).step())
            return RegistryStatus::HasSubKeys;
        // The key's values go with it (ON DELETE CASCADE).
        Statement(db, "DELETE FROM reg_keys WHERE id = ?1", *key).step();
        return RegistryStatus::Ok;
    });
}

RegistryStatus SqliteRegistryStore::deleteValue(RegistryRoot root, const QString& subKey, const QString& name)
{
    return run(root, TransactionMode::Write, [&](sqlite3* db) {
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        Statement(db, "DELETE FROM reg_values WHERE key_id = ?1 AND folded = ?2", *key, fold(name)).step();
        return sqlite3_changes(db) > 0 ? RegistryStatus::Ok : RegistryStatus::ValueNotFound;
    });
}

RegistryStatus SqliteRegistryStore::subKeys(RegistryRoot root, const QString& subKey, QStringList& out)
{
    return run(root, TransactionMode::Read, [&](sqlite3* db) {
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        QStringList names;
        Statement query(db, "SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY folded", *key);
        while (query.step())
            names.append(query.text(0));
        out = names;
        return RegistryStatus::Ok;
    });
}

RegistryStatus SqliteRegistryStore::values(RegistryRoot root, const QString& subKey, QList<NamedValue>& out)
{
    return run(root, TransactionMode::Read, [&](sqlite3* db) {
        const auto key = findKey(db, root, subKey);
        if (!key)
            return RegistryStatus::KeyNotFound;
        QList<NamedValue> found;
        Statement query(db, "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY folded", *key);
        while (query.step())
            found.append({query.text(0), {static_cast<std::uint32_t>(query.integer(1)), query.blob(2)}});
        out = found;
        return RegistryStatus::Ok;
    });
}

} // namespace zl::platform
