#pragma once

#include <QFrame>

namespace zl::traffic {
class TrafficGraph;
struct TrafficSample;
} // namespace zl::traffic

namespace zl::shell {

// The visible traffic graph: shows the graph's last finished picture, at the screen's
// pixel density. The graph draws only while this box is seen.
class GraphDisplay final : public QFrame {
    Q_OBJECT
public:
    GraphDisplay(traffic::TrafficGraph& graph, QWidget* parent);

    // The graph's inner size in logical pixels for a box of the given outer size.
    static QSize innerSize(QSize outer);

    // Adds the sample's column to the graph; the box is painted again only when the graph drew a new picture.
    void addColumn(const traffic::TrafficSample& sample);

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    traffic::TrafficGraph& m_graph;
};

} // namespace zl::shell
