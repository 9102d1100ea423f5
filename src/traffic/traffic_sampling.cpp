#include "traffic/traffic_sampling.h"

#include "platform/network/snmp_counters.h"
#include "platform/system/monotonic_clock.h"

#include <QByteArrayView>
#include <exception>
#include <iterator>
#include <limits>
#include <utility>

namespace zl::traffic {

namespace {

template <typename Step> void guarded(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
        // A failing step is skipped for this tick; the next step runs.
    }
}

std::int64_t signedDelta(std::uint64_t bytes)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

} // namespace

ActivityPicture activityPicture(const IpActivity& last, const IpActivity& now)
{
    const bool receiving = now.InReceives > last.InReceives;
    const bool sending = now.OutRequests > last.OutRequests;
    if (receiving && sending)
        return ReceivingAndSending;
    if (sending)
        return Sending;
    if (receiving)
        return Receiving;
    return NoActivity;
}

TrafficSampling::TrafficSampling(platform::InterfaceTable& table, platform::SnmpFile& ipStatistics,
                                 platform::MessageBoxes& messages, LanguageTextFunction languageText,
                                 TrafficGraph& graph, const platform::MonotonicClock& clock, const QLocale& locale)
    : m_interfaces(table, messages), m_ipStatistics(ipStatistics), m_languageText(std::move(languageText)),
      m_graph(graph), m_clock(clock), m_numbers(locale)
{
}

void TrafficSampling::Timer2_Timer()
{
    guarded([this] { showActivity(); });
    guarded([this] { readInterfaces(); });
    guarded([this] { readConnectionText(); });
    guarded([this] { UpdateGraph(); });
}

void TrafficSampling::showActivity()
{
    // Counters that cannot be read count as zero, so the next good read shows activity.
    static constexpr QByteArrayView Names[] = {"InReceives", "OutRequests"};
    std::optional<std::uint64_t> values[std::size(Names)];
    m_ipStatistics.readSection("Ip", Names, values);
    const IpActivity now{values[0].value_or(0), values[1].value_or(0)};
    m_picture = activityPicture(m_lastIpStats, now);
    m_lastIpStats = now;
}

void TrafficSampling::readInterfaces()
{
    m_moved.reset();
    m_interfaces.read();
    const std::chrono::nanoseconds now = m_clock.now();
    // A read without interfaces measures nothing: the counts and the time of the last good read stay.
    if (m_interfaces.rows().empty())
        return;
    const std::chrono::nanoseconds elapsed = m_lastRead ? now - *m_lastRead : std::chrono::nanoseconds(0);
    m_moved = Interval{m_counter.next(m_interfaces.rows(), elapsed), elapsed};
    m_lastRead = now;
}

void TrafficSampling::readConnectionText()
{
    m_textReading = TextReading{carryingInterface(m_interfaces.rows(), m_interfaces.defaultRouteInterface()),
                                m_interfaces.bytesReceived(), m_interfaces.bytesSent(), m_rate};
    // The rate shown at a tick is the traffic between the two previous reads.
    m_rate = m_moved.value_or(Interval{});
}

const QString& TrafficSampling::Label4() const
{
    if (!m_textReading)
        return m_label4;
    const TextReading reading = *std::exchange(m_textReading, std::nullopt);
    // A text that cannot be written leaves the previous one, as a failing step of the tick does.
    guarded([&] {
        const QString caption = InterfaceCaption(reading.shown, m_languageText);
        const QString received = DirectionLines(m_languageText(QStringLiteral("Out4")), reading.received,
                                                reading.rate.bytes.received, reading.rate.elapsed, m_numbers);
        const QString sent = DirectionLines(m_languageText(QStringLiteral("Out5")), reading.sent,
                                            reading.rate.bytes.sent, reading.rate.elapsed, m_numbers);
        QString text;
        text.reserve(caption.size() + received.size() + sent.size() + 4);
        text += caption;
        text += QLatin1StringView("\r\n");
        text += received;
        text += QLatin1StringView("\r\n");
        text += sent;
        m_label4 = text;
    });
    return m_label4;
}

void TrafficSampling::UpdateGraph()
{
    // Without a good read no column is added.
    if (!m_moved)
        return;
    const ByteCounts& moved = m_moved->bytes;
    m_graphDeltas = filterGraphDeltas({signedDelta(moved.received), signedDelta(moved.sent)}, moved.plausible);
    m_graph.draw(false, m_graphDeltas);
}

} // namespace zl::traffic
