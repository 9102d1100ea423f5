#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zl::platform {

// The bytes one interface moved in one stretch of time starting at start (seconds since 1970, UTC).
struct UsageRow {
    QString interface;
    std::int64_t start = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// What the history knows of one interface at its last read: its counters then, on which boot, and when.
struct InterfaceMark {
    QString id;   // stays the same while the device does, whatever its name
    QString name; // the name it had at the last read
    bool counted = false;
    std::uint32_t index = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    QString bootId;
    std::int64_t seenAt = 0;
};

enum class UsageWrite {
    Written,
    Postponed, // the file is locked, full or cannot be written now: the rows stay with the caller
    Damaged,   // the file was found damaged and set aside; a new one takes the next write
};

// Where the traffic history is kept: bytes by interface and UTC hour, and by UTC day for longer.
class UsageStore {
public:
    virtual ~UsageStore() = default;

    virtual std::vector<InterfaceMark> marks() = 0;
    // Adds the hours' bytes to their hours and days and replaces the marks, all or nothing; hours before
    // keepHoursFrom are dropped, their days staying.
    virtual UsageWrite write(std::span<const UsageRow> hours, std::span<const InterfaceMark> marks,
                             std::int64_t keepHoursFrom) = 0;

    // Rows of hours (3600 s) and days (86400 s) whose start lies in [from, to).
    virtual std::vector<UsageRow> hours(std::int64_t from, std::int64_t to) = 0;
    virtual std::vector<UsageRow> days(std::int64_t from, std::int64_t to) = 0;
    // The first hour from which every hour is kept: before it, only days are.
    virtual std::int64_t hoursKeptFrom() = 0;
    // The name a damaged file was given when it was set aside since the last call, else empty.
    virtual QString takeSetAside() = 0;

    // The history's own settings (the quota, the billing period), kept with the rows they apply to.
    virtual std::optional<std::int64_t> setting(const QString& name) = 0;
    virtual bool setSetting(const QString& name, std::int64_t value) = 0;

    // Why the last thing that failed did, in English.
    virtual QString problem() const = 0;
};

} // namespace zl::platform
