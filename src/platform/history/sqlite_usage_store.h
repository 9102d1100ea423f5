#pragma once

#include "platform/history/usage_store.h"

#include <QString>
#include <memory>

namespace zl::platform {

// The traffic history in an SQLite file of its own (mode 0600). A write never waits: a file that another
// connection holds, or a full disk, postpones it. A damaged file is renamed aside and a new one started.
class SqliteUsageStore final : public UsageStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // ReadWrite creates the file when missing; ReadOnly never creates, sets aside or writes anything, and a
    // missing, damaged or unreadable file reads as an empty history.
    SqliteUsageStore(const QString& path, Access access = Access::ReadWrite);
    ~SqliteUsageStore() override;

    bool isAvailable() const;
    // Why the file cannot be used, or why the last write failed, in English.
    QString problem() const override;

    std::vector<InterfaceMark> marks() override;
    UsageWrite write(std::span<const UsageRow> hours, std::span<const InterfaceMark> marks,
                     std::int64_t keepHoursFrom) override;
    std::vector<UsageRow> hours(std::int64_t from, std::int64_t to) override;
    std::vector<UsageRow> days(std::int64_t from, std::int64_t to) override;
    std::int64_t hoursKeptFrom() override;
    QString takeSetAside() override;
    std::optional<std::int64_t> setting(const QString& name) override;
    bool setSetting(const QString& name, std::int64_t value) override;

private:
    struct Connection;

    void open();
    void setAside();
    std::vector<UsageRow> rows(const char* sql, std::int64_t from, std::int64_t to);

    QString m_path;
    Access m_access;
    std::unique_ptr<Connection> m_db;
    QString m_problem;
    QString m_setAside;
};

} // namespace zl::platform
