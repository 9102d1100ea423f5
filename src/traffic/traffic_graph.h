#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>

namespace zl::traffic {

struct TrafficSample;

// The graph settings of the main window; colours in the 0x00BBGGRR form.
struct GraphSettings {
    std::uint32_t receivedColor = 0x0000FF;
    std::uint32_t sentColor = 0x00FF00;
    std::int32_t scale = 256000; // the top row is 1.3 / 10,000 of it, in kilobytes
};

QColor colorFromBgr(std::uint32_t bbggrr);

// Bytes of one second that the graph takes in: counts that something other than traffic moved (implausible),
// or a received count below zero, zero both. Any amount of real traffic passes.
struct GraphDeltas {
    std::int64_t received = 0;
    std::int64_t sent = 0;
};
GraphDeltas filterGraphDeltas(GraphDeltas deltas, bool plausible);

// A bar graph of the last five minutes, one column per second, the newest at the right edge. Bars are
// drawn into a hidden buffer, which then becomes the visible picture as a whole.
class TrafficGraph {
public:
    static constexpr int HistorySize = 301;
    // Room above the largest sample in view when it sets the scale.
    static constexpr double Headroom = 1.1;

    // innerSize: the picture's width and height in logical pixels.
    TrafficGraph(GraphSettings settings, QSize innerSize, QColor background);

    // Pictures are drawn at this many device pixels per logical pixel.
    void setDevicePixelRatio(qreal ratio);
    // While nobody sees the graph it only keeps its histories; drawing resumes with draw(true).
    void setDrawing(bool on) { m_drawing = on; }

    // With refresh false the histories first take in deltas (in bytes); then the picture is drawn.
    void draw(bool refresh, GraphDeltas deltas = {});
    // Takes in the sample's column, if it has one, and draws.
    void take(const TrafficSample& sample);

    // The visible picture, at the device pixel ratio.
    const QImage& picture() const { return m_visible; }
    // How many pictures have been drawn: the visible one changes only when this grows.
    std::uint64_t frames() const { return m_frames; }

    double receivedHistory(int index) const { return m_receivedHistory.at(static_cast<std::size_t>(index)); }
    double sentHistory(int index) const { return m_sentHistory.at(static_cast<std::size_t>(index)); }
    // The value in kilobytes that reaches the top row: the settings' scale (33 KB), or, when a sample in view
    // is larger, a readable scale a little above the largest one.
    double fullScale() const;
    // The same in kilobits a second.
    double fullScaleKilobits() const;

private:
    void paint(QImage& image) const;

    GraphSettings m_settings;
    QSize m_size;
    QColor m_background;
    qreal m_ratio = 1;
    bool m_drawing = true;
    std::array<double, HistorySize> m_receivedHistory{};
    std::array<double, HistorySize> m_sentHistory{};
    QImage m_buffer;
    QImage m_visible;
    std::uint64_t m_frames = 0;
};

} // namespace zl::traffic
