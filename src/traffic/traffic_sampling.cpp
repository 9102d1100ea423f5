#include "traffic/traffic_sampling.h"

#include "platform/snmp_counters.h"

#include <exception>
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
                                 TrafficGraph& graph, QLocale locale)
    : m_ipHelper(table, messages), m_ipStatistics(ipStatistics), m_languageText(std::move(languageText)),
      m_graph(graph), m_locale(std::move(locale))
{
}

void TrafficSampling::Timer2_Timer()
{
    guarded([this] { showActivity(); });
    guarded([this] { readConnectionText(); });
    guarded([this] { UpdateGraph(); });
}

void TrafficSampling::showActivity()
{
    // Counters that cannot be read count as zero, so the next good read shows activity.
    IpActivity now;
    if (const std::optional<platform::SnmpCounters> counters = m_ipStatistics.read()) {
        now.InReceives = counters->counter("Ip", "InReceives").value_or(0);
        now.OutRequests = counters->counter("Ip", "OutRequests").value_or(0);
    }
    m_picture = activityPicture(m_lastIpStats, now);
    m_lastIpStats = now;
}

void TrafficSampling::readConnectionText()
{
    const std::shared_ptr<CInterfaces> interfaces = m_ipHelper.Interfaces();
    m_textReading = TextReading{interfaces, m_ipHelper.BytesReceived(), m_ipHelper.BytesSent(), m_rateDelta};
    // The rate shown at a tick is the traffic between the two previous reads.
    m_rateDelta = m_rateCounter.next(*interfaces);
}

const QString& TrafficSampling::Label4() const
{
    if (!m_textReading)
        return m_label4;
    const TextReading reading = *std::exchange(m_textReading, std::nullopt);
    // A text that cannot be written leaves the previous one, as a failing step of the tick does.
    guarded([&] {
        const CInterface* first = reading.interfaces->Count() > 0 ? &reading.interfaces->Item(1) : nullptr;
        m_label4 =
            InterfaceCaption(first, m_languageText) + "\r\n" +
            DirectionLines(m_languageText(QStringLiteral("Out4")), reading.received, reading.rates.received, m_locale) +
            "\r\n" + DirectionLines(m_languageText(QStringLiteral("Out5")), reading.sent, reading.rates.sent, m_locale);
    });
    return m_label4;
}

void TrafficSampling::UpdateGraph()
{
    const std::shared_ptr<CInterfaces> interfaces = m_ipHelper.Interfaces();
    interfaces->Item(1); // without a first interface no column is added and the previous counts stay
    const ByteCounts moved = m_graphCounter.next(*interfaces);
    m_graphDeltas = filterGraphDeltas({signedDelta(moved.received), signedDelta(moved.sent)});
    m_graph.draw(false, m_graphDeltas);
}

} // namespace zl::traffic
