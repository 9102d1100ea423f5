#include "shell/graph_display.h"
#include "traffic/traffic_graph.h"

#include <QApplication>
#include <QSet>
#include <QTest>

using namespace zl;

// The graph box on a screen at 200 %: the picture is drawn at the screen's density and copied 1:1, so
// bars keep hard edges and the box shows no colour but the background, red and green.
class TestGraphDisplay : public QObject {
    Q_OBJECT

private slots:
    void barsStayCrispAtTwiceTheDensity();
};

void TestGraphDisplay::barsStayCrispAtTwiceTheDensity()
{
    // The graph outlives the window, whose display reads it to the end.
    traffic::TrafficGraph graph(traffic::GraphSettings{}, shell::GraphDisplay::innerSize(QSize(301, 60)), Qt::white);
    QWidget window;
    auto* display = new shell::GraphDisplay(graph, &window);
    display->setGeometry(0, 0, 301, 60);
    graph.draw(false, {5120, 20480});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(display->devicePixelRatioF(), 2.0);

    const QImage shot = display->grab().toImage();
    QCOMPARE(shot.size(), QSize(602, 120));
    const QRect inner(4, 4, 594, 112); // inside the 2-pixel border
    QSet<QRgb> colours;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            colours.insert(shot.pixel(x, y) | 0xFF000000);
    QCOMPARE(colours, (QSet<QRgb>{qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0)}));
    // The newest column is two device pixels wide, its neighbour untouched.
    QCOMPARE(shot.pixel(inner.right(), inner.bottom()), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(inner.right() - 1, inner.bottom()), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(inner.right() - 2, inner.bottom()), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(inner.right(), inner.top() + 44), qRgb(0, 255, 0));
    QCOMPARE(shot.pixel(inner.right(), inner.top() + 43), qRgb(255, 255, 255));
    // 5 of 33 KB reaches 8.48 rows: 17 device rows, finer than a doubled 8-row bar would give.
    QCOMPARE(shot.pixel(inner.right(), inner.top() + 95), qRgb(255, 0, 0));
    QCOMPARE(shot.pixel(inner.right(), inner.top() + 94), qRgb(0, 255, 0));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestGraphDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_graph_display.moc"
