/*
 * Draws received and sent bytes as side-by-side bars, one pair per period. The setters store the
 * bars, colours and legend texts and ask for a repaint, and paintEvent reads them to draw.
 * paintEvent keeps a text line above the bars for the legend and one below for period labels. It
 * scales every bar against top() and gives each period an equal slot.
 */
#include "history/usage_chart.h"

#include <QPainter>
#include <algorithm>

namespace zl::history {

UsageChart::UsageChart(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(120);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void UsageChart::setBars(std::vector<ChartBar> bars)
{
    m_bars = std::move(bars);
    update();
}

void UsageChart::setColors(const QColor& received, const QColor& sent)
{
    m_received = received;
    m_sent = sent;
    update();
}

void UsageChart::setLegend(const QString& received, const QString& sent, const QString& top)
{
    m_receivedName = received;
    m_sentName = sent;
    m_topText = top;
    update();
}

std::uint64_t UsageChart::top() const
{
    // Starting at 1 keeps the divisor in paintEvent above zero, so a chart whose bars are all zero
    // draws them flat.
    std::uint64_t largest = 1;
    for (const ChartBar& bar : m_bars)
        largest = std::max({largest, bar.received, bar.sent});
    return largest;
}

QSize UsageChart::sizeHint() const
{
    return {560, 180};
}

void UsageChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // The top margin holds the legend line and the bottom margin the period labels under the
    // baseline.
    const QRectF area = QRectF(rect()).adjusted(4, 8 + metrics.height(), -4, -4 - metrics.height());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    drawLegend(painter, metrics);
    if (m_bars.empty())
        return;
    const std::uint64_t largest = top();
    // For example, a 552-pixel area and 24 bars give a slot of 23 and bars 9.2 wide. The pair
    // takes 0.8 of the slot after a 0.1 offset, leaving a gap before the next pair.
    const double slot = area.width() / static_cast<double>(m_bars.size());
    const double barWidth = std::max(1.0, slot * 0.4);
    // Labels where they fit: every n-th period.
    const int labelWidth = metrics.horizontalAdvance(m_bars.front().label) + 8;
    // For example, a label 60 wide in slots of 20 gives 60/20 + 1 = 4, so every fourth period is
    // labelled. The first label's width stands for all of them.
    const std::size_t labelEvery =
        std::max<std::size_t>(1, static_cast<std::size_t>(labelWidth / std::max(1.0, slot)) + 1);
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const double left = area.left() + slot * static_cast<double>(i) + slot * 0.1;
        const auto height = [&](std::uint64_t bytes) {
            return area.height() * static_cast<double>(bytes) / static_cast<double>(largest);
        };
        const double received = height(m_bars[i].received);
        const double sent = height(m_bars[i].sent);
        painter.fillRect(QRectF(left, area.bottom() - received, barWidth, received), m_received);
        painter.fillRect(QRectF(left + barWidth, area.bottom() - sent, barWidth, sent), m_sent);
        // The pen goes back to NoPen afterwards because fillRect on the next bars must not draw an
        // outline.
        if (i % labelEvery == 0 && left + labelWidth <= area.right()) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(QPointF(left, area.bottom() + metrics.ascent() + 2), m_bars[i].label);
            painter.setPen(Qt::NoPen);
        }
    }
}

void UsageChart::drawLegend(QPainter& painter, const QFontMetrics& metrics) const
{
    // The pen is set here and left on, so paintEvent draws the axis first and sets its own pen
    // again afterwards.
    const double baseline = 4 + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    if (!m_bars.empty())
        painter.drawText(QPointF(4, baseline), m_topText);
    // Right-aligned: a square of each colour before its name.
    const double square = metrics.ascent() * 0.8;
    double right = width() - 4;
    // Placed from the right edge leftwards, so sent ends at the far right and received stands to
    // its left. Each name is drawn first, then its square before it, then a 12-pixel gap.
    for (const auto& [name, color] : {std::pair{m_sentName, m_sent}, std::pair{m_receivedName, m_received}}) {
        right -= metrics.horizontalAdvance(name);
        painter.drawText(QPointF(right, baseline), name);
        right -= square + 4;
        painter.fillRect(QRectF(right, baseline - square, square, square), color);
        right -= 12;
    }
}

} // namespace zl::history
