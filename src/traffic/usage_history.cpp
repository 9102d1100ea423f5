/*
 * Passes each successfully read traffic sample to the recorder, and writes the recorder's pending
 * hourly rows and interface marks to the store. A write happens when WritePeriod has passed on the
 * monotonic clock since the last attempt, or when write is called directly. A refused write leaves
 * the pending rows in place, so they go out with the next attempt.
 */
#include "traffic/usage_history.h"

#include "platform/history/usage_store.h"
#include "platform/system/monotonic_clock.h"
#include "platform/system/wall_clock.h"

namespace zl::traffic {

// m_lastWrite starts at construction, so the first periodic write comes one WritePeriod after this
// object is made rather than at the first sample.
UsageHistory::UsageHistory(platform::UsageStore& store, const platform::BootFacts& boot,
                           const platform::WallClock& wallClock, const platform::MonotonicClock& clock,
                           QObject* parent)
    : QObject(parent),
      m_store(store),
      m_boot(boot),
      m_wallClock(wallClock),
      m_clock(clock),
      m_recorder(store.marks()),
      m_lastWrite(clock.now())
{
}

void UsageHistory::take(const TrafficSample& sample)
{
    // Only a sample whose table was read Ok reaches the recorder.
    if (sample.tableRead != platform::TableRead::Ok)
        return;
    m_recorder.record(sample.interfaces, m_wallClock.utcSeconds(), m_boot);
    if (m_clock.now() - m_lastWrite >= WritePeriod)
        write();
}

bool UsageHistory::write()
{
    // The attempt time is stamped before writing, so after a failed write take waits a full
    // WritePeriod before trying again.
    m_lastWrite = m_clock.now();
    const std::vector<platform::UsageRow> rows = m_recorder.pending();
    // Hourly rows that start before this cutoff are dropped. For example, 70 days × 24 × 3600
    // gives a cutoff 6,048,000 seconds before now.
    const std::int64_t keepFrom = m_wallClock.utcSeconds() - HourlyDays * 24 * HourSeconds;
    platform::UsageWrite result = m_store.write(rows, m_recorder.marks(), keepFrom);
    // The new file takes what was gathered at once.
    if (result == platform::UsageWrite::Damaged)
        result = m_store.write(rows, m_recorder.marks(), keepFrom);
    // A file set aside when the store opened is told at the first write, once something listens.
    if (const QString aside = m_store.takeSetAside(); !aside.isEmpty())
        emit damagedFileReplaced(aside);
    if (result != platform::UsageWrite::Written)
        return false;
    // Pending rows are cleared only after Written, so refused rows stay and later samples add to
    // them.
    m_recorder.clearPending();
    emit written();
    return true;
}

} // namespace zl::traffic
