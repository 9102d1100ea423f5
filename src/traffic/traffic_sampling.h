#pragma once

#include "traffic/byte_format.h"
#include "traffic/connection_text.h"
#include "traffic/counter_delta.h"
#include "traffic/interface_reader.h"
#include "traffic/traffic_graph.h"

#include <QLocale>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zl::platform {
class MonotonicClock;
class SnmpFile;
} // namespace zl::platform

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

// The bytes moved between two reads of the interface table, and how long really passed between them.
struct Interval {
    ByteCounts bytes;
    std::chrono::nanoseconds elapsed{0};
};

// The once-a-second traffic sample: the activity picture from the IP counters, and from one read of the
// interface table both the connection text (the interface of the default route, totals and rates) and one
// graph column. Driven by Timer2_Timer, so it runs the same with or without a screen.
class TrafficSampling {
public:
    TrafficSampling(platform::InterfaceTable& table, platform::SnmpFile& ipStatistics, platform::MessageBoxes& messages,
                    LanguageTextFunction languageText, TrafficGraph& graph, const platform::MonotonicClock& clock,
                    const QLocale& locale = QLocale());

    // One tick; every step is guarded on its own, so a failing step leaves the others running.
    void Timer2_Timer();

    ActivityPicture picture() const { return m_picture; }
    // The connection text of the last tick. It is written when first asked for after the tick: a window
    // hidden in the tray asks for none and so writes none.
    const QString& Label4() const;

    InterfaceReader& interfaces() { return m_interfaces; }
    // Bytes between the two latest good reads of the table, shown as rates at the next tick; zero after a
    // read that failed.
    std::uint64_t RateRecvDelta() const { return m_rate.bytes.received; }
    std::uint64_t RateSentDelta() const { return m_rate.bytes.sent; }
    // The last deltas the graph took in, after the filter.
    const GraphDeltas& graphDeltas() const { return m_graphDeltas; }

private:
    void showActivity();
    void readInterfaces();
    void readConnectionText();
    void UpdateGraph();

    // What the last tick's connection text is written from.
    struct TextReading {
        // The interface the text names, null for none; one of the rows of this tick's read.
        const platform::InterfaceRow* shown = nullptr;
        std::uint64_t received = 0;
        std::uint64_t sent = 0;
        Interval rate;
    };

    InterfaceReader m_interfaces;
    platform::SnmpFile& m_ipStatistics;
    LanguageTextFunction m_languageText;
    TrafficGraph& m_graph;
    const platform::MonotonicClock& m_clock;
    NumberTexts m_numbers;

    IpActivity m_lastIpStats;
    ActivityPicture m_picture = NoActivity;
    mutable std::optional<TextReading> m_textReading;
    mutable QString m_label4;
    // This tick's read of the table, for the text and the graph alike, and what moved since the last good one.
    std::optional<Interval> m_moved;
    CounterDelta m_counter;
    std::optional<std::chrono::nanoseconds> m_lastRead;
    Interval m_rate;
    GraphDeltas m_graphDeltas;
};

} // namespace zl::traffic
