#include "traffic/traffic_graph.h"

#include <gtest/gtest.h>

using namespace zl::traffic;

namespace {

// The inner size of the graph box: 301 x 60 pixels with its 2-pixel border.
constexpr int W = 297;
constexpr int H = 56;
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Background = qRgb(255, 255, 255);

TrafficGraph makeGraph()
{
    return TrafficGraph(GraphSettings{}, QSize(W, H), QColor(Background));
}

// The column's colours from top to bottom, as runs: {colour, first row} pairs.
std::vector<std::pair<QRgb, int>> runs(const QImage& image, int column)
{
    std::vector<std::pair<QRgb, int>> result;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(column, y);
        if (result.empty() || result.back().first != pixel)
            result.emplace_back(pixel, y);
    }
    return result;
}

bool onlyBackgroundOutside(const QImage& image, int column)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x != column && image.pixel(x, y) != Background)
                return false;
    return true;
}

using Runs = std::vector<std::pair<QRgb, int>>;

} // namespace

TEST(TrafficGraph, SettingsGiveAFullScaleOf33Kilobytes)
{
    EXPECT_EQ(makeGraph().fullScale(), 33);
    EXPECT_EQ(colorFromBgr(GraphSettings{}.GraphRecvColor), QColor(Qt::red));
    EXPECT_EQ(colorFromBgr(GraphSettings{}.GraphSentColor), QColor(Qt::green));
}

TEST(TrafficGraph, FilterDropsImplausibleReceivedCounts)
{
    struct Case {
        GraphDeltas in;
        GraphDeltas out;
    };
    const Case cases[] = {
        {{200001, 7}, {0, 0}},  {{200000, 7}, {200000, 7}}, {{-1, 7}, {0, 0}},
        {{100, -5}, {100, -5}}, {{0, 900000}, {0, 900000}}, // the sent count is not tested on its own
    };
    for (const Case& c : cases) {
        const GraphDeltas out = filterGraphDeltas(c.in);
        EXPECT_EQ(out.GraphRecvDelta, c.out.GraphRecvDelta) << c.in.GraphRecvDelta;
        EXPECT_EQ(out.GraphSentDelta, c.out.GraphSentDelta) << c.in.GraphRecvDelta;
    }
}

TEST(TrafficGraph, ColumnsOfTheSamplesCases)
{
    struct Case {
        const char* what;
        GraphDeltas sample;
        Runs column;
    };
    const Case cases[] = {
        {"nothing", {0, 0}, {{Background, 0}}},
        {"33 KB received fills the column", {33792, 0}, {{Red, 0}}},
        {"more is clipped at the top", {60000, 0}, {{Red, 0}}},
        {"half the scale fills the lower half", {16896, 0}, {{Background, 0}, {Red, H / 2}}},
        // 20/33 of 56 rows is 33.9 rows, 10/33 is 17.0 rows: green above, red in front at the bottom.
        {"the taller bar first", {10240, 20480}, {{Background, 0}, {Green, 22}, {Red, 39}}},
        {"received taller", {20480, 10240}, {{Background, 0}, {Red, 22}, {Green, 39}}},
        {"equal bars show the received colour", {16896, 16896}, {{Background, 0}, {Red, H / 2}}},
        {"a negative sent value shows nothing", {0, -5}, {{Background, 0}}},
    };
    for (const Case& c : cases) {
        TrafficGraph graph = makeGraph();
        graph.draw(false, c.sample);
        const QImage& picture = graph.picture();
        ASSERT_EQ(picture.size(), QSize(W, H));
        EXPECT_EQ(runs(picture, W - 1), c.column) << c.what;
        EXPECT_TRUE(onlyBackgroundOutside(picture, W - 1)) << c.what;
    }
}

TEST(TrafficGraph, SamplesMoveLeftAndLeaveAfter299More)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {16896, 0});
    graph.draw(false, {});
    EXPECT_EQ(runs(graph.picture(), W - 2), (Runs{{Background, 0}, {Red, H / 2}}));
    EXPECT_EQ(runs(graph.picture(), W - 1), (Runs{{Background, 0}}));

    for (int i = 0; i < 295; ++i)
        graph.draw(false, {});
    // Index 297 is the leftmost column that the box shows.
    EXPECT_DOUBLE_EQ(graph.RecvHistory(297), 16.5);
    EXPECT_EQ(runs(graph.picture(), 0), (Runs{{Background, 0}, {Red, H / 2}}));
    graph.draw(false, {});
    EXPECT_DOUBLE_EQ(graph.RecvHistory(298), 16.5);
    EXPECT_TRUE(onlyBackgroundOutside(graph.picture(), -1));
    graph.draw(false, {});
    EXPECT_DOUBLE_EQ(graph.RecvHistory(299), 16.5);
    graph.draw(false, {});
    for (int i = 0; i < TrafficGraph::HistorySize; ++i)
        EXPECT_EQ(graph.RecvHistory(i), 0) << i;
}

TEST(TrafficGraph, RefreshDrawsTheSameHistoriesAgain)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {10240, 20480});
    const QImage first = graph.picture().copy();
    graph.draw(true, {99999, 99999});
    graph.draw(true);
    EXPECT_EQ(graph.picture(), first);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 10);
    EXPECT_DOUBLE_EQ(graph.SentHistory(1), 20);
    EXPECT_EQ(graph.RecvHistory(2), 0);
    EXPECT_EQ(graph.frames(), 3u);
}

TEST(TrafficGraph, VisiblePictureChangesOnlyByWholeFrames)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {16896, 0});
    const QImage shown = graph.picture(); // what the screen holds
    const QImage kept = shown.copy();
    graph.draw(false, {33792, 33792});
    graph.draw(false, {});
    EXPECT_EQ(shown, kept); // drawing the next frames never touched the one on screen
    EXPECT_NE(graph.picture(), kept);
}

TEST(TrafficGraph, HiddenGraphKeepsItsHistoriesWithoutDrawing)
{
    TrafficGraph graph = makeGraph();
    graph.setDrawing(false);
    graph.draw(false, {16896, 0});
    EXPECT_EQ(graph.frames(), 0u);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 16.5);
    graph.setDrawing(true);
    graph.draw(true);
    EXPECT_EQ(runs(graph.picture(), W - 1), (Runs{{Background, 0}, {Red, H / 2}}));
}

TEST(TrafficGraph, AtTwiceThePixelDensityBarsStayCrisp)
{
    TrafficGraph graph = makeGraph();
    graph.setDevicePixelRatio(2);
    graph.draw(false, {10240, 20480});
    const QImage& picture = graph.picture();
    EXPECT_EQ(picture.size(), QSize(2 * W, 2 * H));
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    // One logical column is two whole device columns, in pure colours; the bars' tops use the finer rows.
    const Runs column{{Background, 0}, {Green, 44}, {Red, 78}};
    EXPECT_EQ(runs(picture, 2 * W - 1), column);
    EXPECT_EQ(runs(picture, 2 * W - 2), column);
    EXPECT_EQ(runs(picture, 2 * W - 3), (Runs{{Background, 0}}));
}
