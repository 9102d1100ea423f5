#pragma once

#include "traffic/connection_text.h"
#include "traffic/counter_delta.h"
#include "traffic/ip_helper.h"
#include "traffic/traffic_graph.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace zl::platform {
class SnmpFile;
}

namespace zl::traffic {

// Tray pictures by activity since the previous tick.
enum ActivityPicture : int {
    NoActivity = 1,
    Receiving = 2,
    Sending = 3,
    ReceivingAndSending = 4,
};

// The two IP counters the activity picture compares.
struct IpActivity {
    std::uint64_t InReceives = 0;
    std::uint64_t OutRequests = 0;
};

ActivityPicture activityPicture(const IpActivity& last, const IpActivity& now);

// The once-a-second traffic sample: the activity picture from the IP counters, the connection text
// with totals and rates from the interface table, and one graph column from a second read of the table.
// Driven by Timer2_Timer, so it runs the same with or without a screen.
class TrafficSampling {
public:
    TrafficSampling(platform::InterfaceTable& table, platform::SnmpFile& ipStatistics, platform::MessageBoxes& messages,
                    LanguageTextFunction languageText, TrafficGraph& graph, QLocale locale = QLocale());

    // One tick; every step is guarded on its own, so a failing step leaves the others running.
    void Timer2_Timer();

    ActivityPicture picture() const { return m_picture; }
    // The connection text of the last tick. It is written when first asked for after the tick: a window
    // hidden in the tray asks for none and so writes none.
    const QString& Label4() const;

    CIpHelper& IpHelper() { return m_ipHelper; }
    // Bytes between the two previous status-text reads, shown as rates at the next tick.
    std::uint64_t RateRecvDelta() const { return m_rateDelta.received; }
    std::uint64_t RateSentDelta() const { return m_rateDelta.sent; }
    // The last deltas the graph took in, after the filter.
    const GraphDeltas& graphDeltas() const { return m_graphDeltas; }

private:
    void showActivity();
    void readConnectionText();
    void UpdateGraph();

    // What the last tick's connection text is written from.
    struct TextReading {
        std::shared_ptr<CInterfaces> interfaces;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        ByteCounts rates;
    };

    CIpHelper m_ipHelper;
    platform::SnmpFile& m_ipStatistics;
    LanguageTextFunction m_languageText;
    TrafficGraph& m_graph;
    QLocale m_locale;

    IpActivity m_lastIpStats;
    ActivityPicture m_picture = NoActivity;
    mutable std::optional<TextReading> m_textReading;
    mutable QString m_label4;
    CounterDelta m_rateCounter;
    ByteCounts m_rateDelta;
    CounterDelta m_graphCounter;
    GraphDeltas m_graphDeltas;
};

} // namespace zl::traffic
