/*
 * Shows the traffic graph's picture inside a sunken frame and lets the graph draw only while the
 * frame is on screen. Showing the frame, or moving it to a screen of another density, sets the
 * graph's pixel ratio and forces a full redraw. A new sample repaints the frame only when the
 * graph's frame count changed. Double clicks are passed on as the doubleClicked signal.
 */
#include "shell/graph_display.h"

#include "traffic/traffic_graph.h"
#include "traffic/traffic_sample.h"
#include "widgets/controls.h"

#include <QPainter>

namespace zl::shell {

namespace {
constexpr int BorderWidth = 2; // a sunken picture-box border
} // namespace

GraphDisplay::GraphDisplay(traffic::TrafficGraph& graph, QWidget* parent) : QFrame(parent), m_graph(graph)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);
    widgets::keepEdgesVisible(this);
    m_graph.setDrawing(false); // until the box is first shown
}

QSize GraphDisplay::innerSize(QSize outer)
{
    // The border is taken off each side. For example, a 300×60 box leaves 296×56 for the graph.
    return outer - QSize(2 * BorderWidth, 2 * BorderWidth);
}

void GraphDisplay::addColumn(const traffic::TrafficSample& sample)
{
    // The frame count is compared before and after take(), so a sample that finishes no new
    // picture costs no repaint.
    const std::uint64_t frames = m_graph.frames();
    m_graph.take(sample);
    if (m_graph.frames() != frames)
        update();
}

void GraphDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void GraphDisplay::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_graph.picture().devicePixelRatio() != devicePixelRatioF()) {
        // Moved to a screen of another density: draw the same histories again, sharp at the new one.
        m_graph.setDevicePixelRatio(devicePixelRatioF());
        m_graph.draw(true);
    }
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_graph.picture());
}

void GraphDisplay::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    m_graph.setDevicePixelRatio(devicePixelRatioF());
    m_graph.setDrawing(true);
    m_graph.draw(true);
}

void GraphDisplay::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_graph.setDrawing(false);
}

} // namespace zl::shell
