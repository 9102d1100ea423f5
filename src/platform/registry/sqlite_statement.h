#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <sqlite3.h>

// Small helpers over SQLite's C interface for the program's database files: a failure becomes an exception
// that carries SQLite's code and message.
namespace zl::platform::sql {

struct SqlError {
    int code;
    QString message;
};

inline bool isDamage(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

inline void exec(sqlite3* db, const char* sql)
{
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        throw SqlError{rc, QString::fromUtf8(sqlite3_errmsg(db))};
}

// One prepared statement with its parameters bound in order (?1, ?2, ...).
class Statement {
public:
    template <typename... Args> Statement(sqlite3* db, const char* sql, const Args&... args) : m_db(db)
    {
        sqlite3_stmt* stmt = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr));
        m_stmt.reset(stmt);
        [[maybe_unused]] int index = 0;
        (bind(++index, args), ...);
    }

    // True when a row is ready, false when the statement is done.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            check(rc);
        return rc == SQLITE_ROW;
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt.get(), column); }
    // With its stored length: a zero inside a name written by an earlier version does not cut it.
    QString text(int column) const
    {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt.get(), column));
    }
    QByteArray blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt.get(), column));
        return QByteArray(data, sqlite3_column_bytes(m_stmt.get(), column));
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw SqlError{rc, QString::fromUtf8(sqlite3_errmsg(m_db))};
    }
    void bind(int index, qint64 value) { check(sqlite3_bind_int64(m_stmt.get(), index, value)); }
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text(m_stmt.get(), index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    // constData() is never null, so an empty value binds as an empty blob, not as NULL.
    void bind(int index, const QByteArray& data)
    {
        check(sqlite3_bind_blob(m_stmt.get(), index, data.constData(), int(data.size()), SQLITE_TRANSIENT));
    }

    sqlite3* m_db;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> m_stmt{nullptr, &sqlite3_finalize};
};

inline qint64 scalar(sqlite3* db, const char* sql)
{
    Statement statement(db, sql);
    return statement.step() ? statement.integer(0) : 0;
}

} // namespace zl::platform::sql
