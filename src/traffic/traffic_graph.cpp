/*
 * Keeps two histories, received and sent, of kilobytes a second and draws them as overlapping
 * bars. The bars share a scale that follows the largest value in view. draw shifts in a new
 * column, paints into m_buffer and swaps it with m_visible, so picture() shows only finished
 * images, and m_frames counts the swaps.
 */
#include "traffic/traffic_graph.h"

#include "traffic/graph_scale.h"
#include "traffic/traffic_sample.h"

#include <algorithm>
#include <cmath>

namespace zl::traffic {

// Red sits in the low byte, so 0x0000FF becomes QColor(255, 0, 0).
QColor colorFromBgr(std::uint32_t bbggrr)
{
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

GraphDeltas filterGraphDeltas(GraphDeltas deltas, bool plausible)
{
    // Both counts are zeroed when either condition holds; a negative sent count on its own still
    // passes.
    if (!plausible || deltas.received < 0)
        return {};
    return deltas;
}

TrafficGraph::TrafficGraph(GraphSettings settings, QSize innerSize, QColor background)
    : m_settings(settings), m_size(innerSize), m_background(background)
{
}

void TrafficGraph::setDevicePixelRatio(qreal ratio)
{
    m_ratio = ratio > 0 ? ratio : 1;
}

double TrafficGraph::fullScale() const
{
    // With the default scale of 256000: 256000 * 1.3 / 10000 = 33.28, rounded to 33 KB.
    const auto settings = static_cast<double>(std::lround(m_settings.scale * 1.3 / 10000));
    // Index x shows in column W - x: indices 1 to W are in view.
    const int lastInView = std::min(m_size.width(), HistorySize - 2);
    double largest = 0;
    for (int x = 1; x <= lastInView; ++x)
        largest = std::max({largest, m_receivedHistory[x], m_sentHistory[x]});
    if (largest <= settings)
        return settings;
    // The peak times Headroom is rounded to a readable value in kilobits and turned back into
    // kilobytes; the setting stays the floor.
    return std::max(settings, readableScale(largest * Headroom * KilobitsPerKilobyte) / KilobitsPerKilobyte);
}

double TrafficGraph::fullScaleKilobits() const
{
    return fullScale() * KilobitsPerKilobyte;
}

void TrafficGraph::draw(bool refresh, GraphDeltas deltas)
{
    if (!refresh) {
        // Index 1 is the newest sample; 0 and the last index stay zero.
        for (int i = HistorySize - 3; i >= 1; --i) {
            m_receivedHistory[i + 1] = m_receivedHistory[i];
            m_sentHistory[i + 1] = m_sentHistory[i];
        }
        m_receivedHistory[1] = static_cast<double>(deltas.received) / 1024;
        m_sentHistory[1] = static_cast<double>(deltas.sent) / 1024;
    }
    if (!m_drawing)
        return;
    const QSize device(static_cast<int>(std::lround(m_size.width() * m_ratio)),
                       static_cast<int>(std::lround(m_size.height() * m_ratio)));
    // The buffer is reallocated only when the device size changes: 200x100 logical pixels at a
    // ratio of 1.5 need 300x150.
    if (m_buffer.size() != device)
        m_buffer = QImage(device, QImage::Format_RGB32);
    // At ratio 1, paint addresses device pixels directly; the real ratio is set back afterwards so
    // that the swapped-in image reports its logical size.
    m_buffer.setDevicePixelRatio(1);
    paint(m_buffer);
    m_buffer.setDevicePixelRatio(m_ratio);
    std::swap(m_buffer, m_visible);
    ++m_frames;
}

void TrafficGraph::take(const TrafficSample& sample)
{
    if (sample.graphColumn)
        draw(false, *sample.graphColumn);
}

void TrafficGraph::paint(QImage& image) const
{
    image.fill(m_background.rgb());
    const double scale = fullScale();
    // A setting of 3846 or less rounds to 0, so with nothing in view only the background is drawn,
    // and the division in bar never divides by zero.
    if (scale <= 0)
        return;
    const int width = m_size.width();
    const double height = m_size.height();
    const int bottom = image.height();
    const QRgb recvColor = colorFromBgr(m_settings.receivedColor).rgb();
    const QRgb sentColor = colorFromBgr(m_settings.sentColor).rgb();

    // A vertical bar from H - H * v / S down to the bottom edge, in whole device pixels so that it
    // stays crisp at any scale; what lies above the top or beyond the edges is clipped.
    auto bar = [&](int column, double value, QRgb color) {
        const double top = (height - height * value / scale) * m_ratio;
        if (!(top < bottom))
            return;
        const int first = top <= 0 ? 0 : static_cast<int>(std::lround(top));
        const int left = static_cast<int>(std::lround(column * m_ratio));
        const int right = static_cast<int>(std::lround((column + 1) * m_ratio));
        for (int y = first; y < bottom; ++y)
            std::fill(reinterpret_cast<QRgb*>(image.scanLine(y)) + left,
                      reinterpret_cast<QRgb*>(image.scanLine(y)) + right, color);
    };
    for (int x = 0; x < HistorySize; ++x) {
        const int column = width - x;
        // Index 0 lands on column W, just past the right edge, and indices beyond W fall off the
        // left.
        if (column < 0 || column >= width)
            continue;
        const double recv = m_receivedHistory[x];
        const double sent = m_sentHistory[x];
        if (recv <= 0 && sent <= 0)
            continue;
        // The taller bar first, so that the shorter one shows in front of it.
        if (recv > sent) {
            bar(column, recv, recvColor);
            bar(column, sent, sentColor);
        } else {
            bar(column, sent, sentColor);
            bar(column, recv, recvColor);
        }
    }
}

} // namespace zl::traffic
