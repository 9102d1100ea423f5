#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace zl::history {

// One bar pair of the chart: what came in and went out in one period.
struct ChartBar {
    QString label;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
};

// Bars of received and sent bytes side by side, one pair per period, scaled to the largest, drawn with Qt's
// own painter.
class UsageChart final : public QWidget {
    Q_OBJECT
public:
    explicit UsageChart(QWidget* parent = nullptr);

    void setBars(std::vector<ChartBar> bars);
    void setColors(const QColor& received, const QColor& sent);
    // The names of the two colours and what the chart's top stands for, drawn on a line above the bars.
    void setLegend(const QString& received, const QString& sent, const QString& top);
    const std::vector<ChartBar>& bars() const { return m_bars; }
    // The bytes the chart's top stands for: the largest bar.
    std::uint64_t top() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawLegend(QPainter& painter, const QFontMetrics& metrics) const;

private:
    std::vector<ChartBar> m_bars;
    QColor m_received{Qt::red};
    QColor m_sent{Qt::darkGreen};
    QString m_receivedName;
    QString m_sentName;
    QString m_topText;
};

} // namespace zl::history
