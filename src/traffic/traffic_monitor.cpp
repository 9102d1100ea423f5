#include "traffic/traffic_monitor.h"

#include "platform/network/ip_counters.h"
#include "platform/system/monotonic_clock.h"

#include <QSet>
#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace zl::traffic {

namespace {

// A failing step is skipped for this tick and the next step runs; why it failed goes on the log, once for each
// reason, since the same failure would come back every second.
template <typename Step> void guarded(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        static QSet<QString> logged;
        if (const QString reason = QString::fromLocal8Bit(error.what()); !logged.contains(reason)) {
            logged.insert(reason);
            qWarning("A step of the traffic sampling failed: %s", qUtf8Printable(reason));
        }
    }
}

std::int64_t signedDelta(std::uint64_t bytes)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

} // namespace

ActivityPicture activityPicture(const platform::IpPacketCounts& last, const platform::IpPacketCounts& now)
{
    const bool receiving = now.inReceives > last.inReceives;
    const bool sending = now.outRequests > last.outRequests;
    if (receiving && sending)
        return ReceivingAndSending;
    if (sending)
        return Sending;
    if (receiving)
        return Receiving;
    return NoActivity;
}

TrafficMonitor::TrafficMonitor(platform::InterfaceTable& table, platform::IpCounters& ipCounters,
                               const platform::MonotonicClock& clock, QObject* parent)
    : QObject(parent), m_interfaces(table), m_ipCounters(ipCounters), m_clock(clock)
{
    m_timer.setInterval(Period);
    connect(&m_timer, &QTimer::timeout, this, &TrafficMonitor::tick);
}

void TrafficMonitor::start()
{
    m_timer.start();
}

void TrafficMonitor::tick()
{
    TrafficSample sample;
    guarded([&] { readActivity(sample); });
    guarded([&] { readInterfaces(sample); });
    guarded([&] { sample.routeInterface = m_interfaces.defaultRouteInterface(); });
    // The rate shown at a tick is the traffic between the two previous reads.
    sample.rate = std::exchange(m_previouslyMoved, sample.moved.value_or(Interval{}));
    guarded([&] { emit sampled(sample); });
}

void TrafficMonitor::readActivity(TrafficSample& sample)
{
    const std::optional<platform::IpPacketCounts> now = m_ipCounters.read();
    sample.ipCountersRead = now.has_value();
    sample.picture = activityPicture(m_lastIpCounts, now.value_or(platform::IpPacketCounts{}));
    m_lastIpCounts = now.value_or(platform::IpPacketCounts{});
}

void TrafficMonitor::readInterfaces(TrafficSample& sample)
{
    sample.tableRead = m_interfaces.read();
    const std::chrono::nanoseconds now = m_clock.now();
    sample.interfaces = m_interfaces.rows();
    sample.bytesReceived = m_interfaces.bytesReceived();
    sample.bytesSent = m_interfaces.bytesSent();
    // A read without interfaces measures nothing: the counts and the time of the last good read stay.
    if (sample.interfaces.empty())
        return;
    const std::chrono::nanoseconds elapsed = m_lastRead ? now - *m_lastRead : std::chrono::nanoseconds(0);
    m_lastRead = now;
    sample.moved = Interval{m_counter.next(sample.interfaces, elapsed), elapsed};
    sample.movedByInterface = m_counter.byInterface();
    const ByteCounts& moved = sample.moved->bytes;
    sample.graphColumn = filterGraphDeltas({signedDelta(moved.received), signedDelta(moved.sent)}, moved.plausible);
}

} // namespace zl::traffic
