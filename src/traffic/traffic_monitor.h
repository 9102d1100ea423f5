#pragma once

#include "traffic/counter_delta.h"
#include "traffic/interface_reader.h"
#include "traffic/traffic_sample.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

namespace zl::platform {
class IpCounters;
class MonotonicClock;
} // namespace zl::platform

namespace zl::traffic {

// The machine's traffic sampled once a second: the IP counters and one read of the interface table a tick,
// told to whoever shows or keeps it (the window's texts, the graph, the tray picture). It runs the same with or
// without a screen, and shows nothing itself: a sample says how its reads went.
class TrafficMonitor final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Period{1000};

    TrafficMonitor(platform::InterfaceTable& table, platform::IpCounters& ipCounters,
                   const platform::MonotonicClock& clock, QObject* parent = nullptr);

    // Ticks once a Period from now on.
    void start();
    const QTimer& timer() const { return m_timer; }

    // One sample now, told to the subscribers. Every step is guarded on its own, so a failing step leaves the
    // others running.
    void tick();

signals:
    // Each tick's sample; its spans last until the next tick.
    void sampled(const zl::traffic::TrafficSample& sample);

private:
    void readActivity(TrafficSample& sample);
    void readInterfaces(TrafficSample& sample);

    InterfaceReader m_interfaces;
    platform::IpCounters& m_ipCounters;
    const platform::MonotonicClock& m_clock;
    QTimer m_timer;

    platform::IpPacketCounts m_lastIpCounts;
    CounterDelta m_counter;
    std::optional<std::chrono::nanoseconds> m_lastRead; // the time of the last read with rows
    Interval m_previouslyMoved;                         // shown as the rates of the next tick
};

} // namespace zl::traffic
