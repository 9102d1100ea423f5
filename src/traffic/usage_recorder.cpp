/*
 * Turns successive reads of interface octet counters into byte counts per interface identity and
 * UTC hour. record compares each row with that interface's mark from the previous read. From that
 * it works out the bytes moved and the span they cover, spreads them over the span's hours into
 * the pending map, and replaces the mark. The caller writes pending rows together with the marks,
 * then calls clearPending.
 */
#include "traffic/usage_recorder.h"

#include <QSet>
#include <algorithm>
#include <chrono>

namespace zl::traffic {

namespace {
// Bytes times seconds can pass 64 bits.
__extension__ using Wide = unsigned __int128;
} // namespace

std::int64_t hourOf(std::int64_t utcSeconds)
{
    // This is a floor to the hour that also works for negative times: 7325 gives 7200, and −1
    // gives −3600.
    return utcSeconds - ((utcSeconds % HourSeconds) + HourSeconds) % HourSeconds;
}

void spreadOverHours(std::int64_t from, std::int64_t to, const ByteCounts& bytes,
                     const std::function<void(std::int64_t, std::uint64_t, std::uint64_t)>& add)
{
    if (bytes.received == 0 && bytes.sent == 0)
        return;
    if (to <= from) {
        // With no span, every byte goes to the single hour that holds to.
        add(hourOf(to), bytes.received, bytes.sent);
        return;
    }
    // Whole shares up to the end of each hour, so that rounding never loses or adds a byte.
    const auto share = [&](std::uint64_t total, std::int64_t upTo) {
        return static_cast<std::uint64_t>(static_cast<Wide>(total) *
                                          static_cast<std::uint64_t>(upTo - from) /
                                          static_cast<std::uint64_t>(to - from));
    };
    std::uint64_t receivedSoFar = 0;
    std::uint64_t sentSoFar = 0;
    for (std::int64_t hour = hourOf(from); hour < to; hour += HourSeconds) {
        const std::int64_t end = std::min(hour + HourSeconds, to);
        const std::uint64_t received = share(bytes.received, end);
        const std::uint64_t sent = share(bytes.sent, end);
        // Hours in which neither direction gained a whole byte add no bucket.
        if (received != receivedSoFar || sent != sentSoFar)
            add(hour, received - receivedSoFar, sent - sentSoFar);
        receivedSoFar = received;
        sentSoFar = sent;
    }
}

QString interfaceIdentity(const platform::InterfaceRow& row)
{
    // The "name:" and "address:" prefixes keep the two kinds of identity from matching each other.
    if (row.permanentAddress.empty())
        return "name:" + row.name;
    QStringList bytes;
    for (const std::uint8_t byte : row.permanentAddress)
        bytes.append(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')));
    return "address:" + bytes.join(u':');
}

bool countedByDefault(const platform::InterfaceRow& row)
{
    return row.hardware && row.type != platform::if_type::Loopback;
}

UsageRecorder::UsageRecorder(std::vector<platform::InterfaceMark> marks) : m_marks(std::move(marks)) {}

platform::InterfaceMark* UsageRecorder::markOf(const QString& id)
{
    const auto found =
        std::find_if(m_marks.begin(), m_marks.end(), [&](const platform::InterfaceMark& mark) { return mark.id == id; });
    // The returned pointer points into m_marks, so it is valid only until m_marks grows.
    return found != m_marks.end() ? &*found : nullptr;
}

void UsageRecorder::record(std::span<const platform::InterfaceRow> rows, std::int64_t now,
                           const platform::BootFacts& boot)
{
    // Before any read of this run, a device never seen is taken to have counted since the boot.
    const std::int64_t unseenSince = m_readBefore ? m_lastRead : boot.bootedAt;
    QSet<QString> seen;
    for (const platform::InterfaceRow& row : rows) {
        QString id = interfaceIdentity(row);
        // Two devices claiming one address (a card and its VLAN, say) keep apart by name.
        if (seen.contains(id))
            id = "name:" + row.name;
        seen.insert(id);
        platform::InterfaceMark* known = markOf(id);
        // Only a mark from the same boot has counters that continue from this read, so only then
        // is a difference taken.
        const bool sameBoot = known && known->bootId == boot.id;
        const bool reset =
            sameBoot && (known->index != row.index || row.inOctets < known->received || row.outOctets < known->sent);
        std::int64_t since = unseenSince;
        ByteCounts moved{row.inOctets, row.outOctets};
        if (sameBoot) {
            since = known->seenAt;
            if (!reset)
                moved = {row.inOctets - known->received, row.outOctets - known->sent};
        } else if (known) {
            // For a mark from an earlier boot, the counters started at zero at boot, so the span
            // starts at the later of the boot time and the last time the device was seen.
            since = std::max(boot.bootedAt, known->seenAt);
        }
        // A boot time or mark that cannot be right (unreadable, or a clock set far back) puts it all now.
        if (since <= 0 || since > now)
            since = now;
        const std::chrono::seconds elapsed(now - since);
        // Bytes are added only if carriable accepts both directions for the elapsed time.
        // Otherwise this read adds nothing, but the mark below is still updated, so those bytes
        // are not offered again.
        if (carriable(row, moved.received, elapsed) && carriable(row, moved.sent, elapsed)) {
            spreadOverHours(since, now, moved, [&](std::int64_t hour, std::uint64_t received, std::uint64_t sent) {
                ByteCounts& bucket = m_pending[{id, hour}];
                bucket.received += received;
                bucket.sent += sent;
            });
        }
        // The mark keeps the raw counters and now as seenAt, the base for the next difference.
        // counted is recomputed from the row on every read.
        const platform::InterfaceMark mark{id, row.name, countedByDefault(row), row.index, row.inOctets, row.outOctets,
                                           boot.id, now};
        if (known)
            *known = mark;
        else
            m_marks.push_back(mark);
    }
    // This is set after all rows, so a device first seen on a later read is given the span since
    // this read.
    m_lastRead = now;
    m_readBefore = true;
}

std::vector<platform::UsageRow> UsageRecorder::pending() const
{
    std::vector<platform::UsageRow> rows;
    rows.reserve(m_pending.size());
    // The map is ordered by identity, then hour, and the rows come out in that order.
    for (const auto& [key, bytes] : m_pending)
        rows.push_back({key.first, key.second, bytes.received, bytes.sent});
    return rows;
}

} // namespace zl::traffic
