#pragma once

#include "traffic/traffic_sample.h"
#include "traffic/usage_recorder.h"

#include <QObject>
#include <chrono>

namespace zl::platform {
class MonotonicClock;
class UsageStore;
class WallClock;
} // namespace zl::platform

namespace zl::traffic {

// Keeps the traffic the monitor samples: each sample's counters go to the recorder, and what it gathered
// is written at most once a minute, in one transaction, and whenever the program asks (at exit, before the
// machine sleeps, at the end of the session). A write that cannot be done keeps everything for the next one.
class UsageHistory final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds WritePeriod{60};
    // Hourly rows older than this go; the daily rows stay.
    static constexpr std::int64_t HourlyDays = 70;

    UsageHistory(platform::UsageStore& store, const platform::BootFacts& boot, const platform::WallClock& wallClock,
                 const platform::MonotonicClock& clock, QObject* parent = nullptr);

    void take(const TrafficSample& sample);
    // Writes what was gathered now; false when it stays for a later write.
    bool write();

    // What has been gathered and not yet written.
    std::vector<platform::UsageRow> unwritten() const { return m_recorder.pending(); }

signals:
    // What was gathered is in the store.
    void written();
    // The history file was found damaged, set aside under the name given and replaced by a new one.
    void damagedFileReplaced(const QString& setAsideAs);

private:
    platform::UsageStore& m_store;
    platform::BootFacts m_boot;
    const platform::WallClock& m_wallClock;
    const platform::MonotonicClock& m_clock;
    UsageRecorder m_recorder;
    std::chrono::nanoseconds m_lastWrite;
};

} // namespace zl::traffic
