/*
 * Checks TrafficGraph, which keeps histories of received and sent kilobytes and draws them into a
 * 297 by 56 picture, newest at the right, as red received and green sent bars. Each draw(false,
 * sample) shifts the histories one place and adds the sample; draw(true) draws the kept histories
 * again without adding one. Bars are scaled to the settings' 33 KB full scale unless a sample in
 * view needs more, when a readable scale above it is used. The free functions filterGraphDeltas,
 * readableScale and ScaleText are tested on their own, and the helpers below read a picture column
 * as colour runs.
 */
#include "traffic/graph_scale.h"
#include "traffic/traffic_graph.h"

#include <gtest/gtest.h>

using namespace zl::traffic;

namespace {

// The inner size of the graph box: 301 x 60 pixels with its 2-pixel border.
constexpr int W = 297;
constexpr int H = 56;
// Red and Green are the default settings' received and sent colours, as the first test checks.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Background = qRgb(255, 255, 255);

// Default settings and the inner size at a pixel ratio of 1, on a white background.
TrafficGraph makeGraph()
{
    return TrafficGraph(GraphSettings{}, QSize(W, H), QColor(Background));
}

// The column's colours from top to bottom, as runs: {colour, first row} pairs.
std::vector<std::pair<QRgb, int>> runs(const QImage& image, int column)
{
    // One entry per change of colour down the column: a column of background alone gives
    // {{Background, 0}}, a half-filled red bar {{Background, 0}, {Red, 28}}.
    std::vector<std::pair<QRgb, int>> result;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(column, y);
        if (result.empty() || result.back().first != pixel)
            result.emplace_back(pixel, y);
    }
    return result;
}

// A column number outside the picture, such as -1, makes this check the whole picture.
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
    // 33 KB at 8.192 kilobits per kilobyte is 270 kb/s, the text the scale test expects for it.
    EXPECT_EQ(makeGraph().fullScale(), 33);
    EXPECT_EQ(colorFromBgr(GraphSettings{}.receivedColor), QColor(Qt::red));
    EXPECT_EQ(colorFromBgr(GraphSettings{}.sentColor), QColor(Qt::green));
}

TEST(TrafficGraph, FilterDropsOnlyImplausibleCounts)
{
    struct Case {
        GraphDeltas in;
        bool plausible;
        GraphDeltas out;
    };
    // In these cases an implausible count or a negative received count zeroes both values, while a
    // negative sent count passes unchanged and draws nothing later.
    const Case cases[] = {
        {{200001, 7}, true, {200001, 7}}, // real traffic passes at any rate
        {{1'250'000'000, 40'000'000}, true, {1'250'000'000, 40'000'000}},
        {{200000, 7}, true, {200000, 7}},
        {{100, 7}, false, {0, 0}}, // a reset, or more than the link carries
        {{-1, 7}, true, {0, 0}},
        {{100, -5}, true, {100, -5}},
        {{0, 900000}, true, {0, 900000}},
    };
    for (const Case& c : cases) {
        const GraphDeltas out = filterGraphDeltas(c.in, c.plausible);
        // The received input labels a failing case.
        EXPECT_EQ(out.received, c.out.received) << c.in.received;
        EXPECT_EQ(out.sent, c.out.sent) << c.in.received;
    }
}

TEST(TrafficGraph, ColumnsOfTheSamplesCases)
{
    struct Case {
        const char* what;
        GraphDeltas sample;
        Runs column;
    };
    // 33,792 bytes is 33 × 1024, a full column; 16,896 is half of it and fills rows 28 to 55.
    const Case cases[] = {
        {"nothing", {0, 0}, {{Background, 0}}},
        {"33 KB received fills the column", {33792, 0}, {{Red, 0}}},
        // 58.6 KB with its headroom is 528 kb/s, so the scale is 600 kb/s (73.2 KB): 44.8 of 56 rows.
        {"more is drawn to scale", {60000, 0}, {{Background, 0}, {Red, 11}}},
        // 1 Gbit/s received, 20 Mbit/s sent: the scale is 1.5 Gbit/s, red up to 37.3 rows, green 0.7 rows.
        {"a gigabit second in both colours", {125'000'000, 2'500'000}, {{Background, 0}, {Red, 19}, {Green, 55}}},
        {"half the scale fills the lower half", {16896, 0}, {{Background, 0}, {Red, H / 2}}},
        // 20/33 of 56 rows is 33.9 rows, 10/33 is 17.0 rows: green above, red in front at the bottom.
        {"the taller bar first", {10240, 20480}, {{Background, 0}, {Green, 22}, {Red, 39}}},
        {"received taller", {20480, 10240}, {{Background, 0}, {Red, 22}, {Green, 39}}},
        {"equal bars show the received colour", {16896, 16896}, {{Background, 0}, {Red, H / 2}}},
        {"a negative sent value shows nothing", {0, -5}, {{Background, 0}}},
    };
    // A new graph for each case, so its one sample lands in the rightmost column, W - 1.
    for (const Case& c : cases) {
        TrafficGraph graph = makeGraph();
        graph.draw(false, c.sample);
        const QImage& picture = graph.picture();
        // At a pixel ratio of 1 the picture is exactly the inner size.
        ASSERT_EQ(picture.size(), QSize(W, H));
        EXPECT_EQ(runs(picture, W - 1), c.column) << c.what;
        EXPECT_TRUE(onlyBackgroundOutside(picture, W - 1)) << c.what;
    }
}

TEST(TrafficGraph, ScaleFollowsTheLargestSampleInViewAndComesBackDown)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {16896, 0});
    EXPECT_EQ(graph.fullScale(), 33);
    // 33 KB is exactly full scale, so the scale does not rise.
    graph.draw(false, {33792, 0});
    EXPECT_EQ(graph.fullScale(), 33) << "33 KB still draws on the settings' scale";
    EXPECT_EQ(runs(graph.picture(), W - 2), (Runs{{Background, 0}, {Red, H / 2}})) << "as the settings draw it";

    // A gigabit burst of one second: everything in view is drawn against 1.5 Gbit/s.
    graph.draw(false, {125'000'000, 2'500'000});
    // 125,000,000 bytes is 1,000,000 kb/s; with the same headroom as the 60,000-byte case that is
    // 1,100,000, which readableScale rounds up to 1,500,000.
    EXPECT_DOUBLE_EQ(graph.fullScaleKilobits(), 1'500'000);
    EXPECT_EQ(runs(graph.picture(), W - 1), (Runs{{Background, 0}, {Red, 19}, {Green, 55}}));
    // 16.5 KB is 135 kb/s, about 0.005 of a row at 56 rows against 1,500,000 kb/s.
    EXPECT_EQ(runs(graph.picture(), W - 3), (Runs{{Background, 0}})) << "16.5 KB is far below one row";

    // The burst reaches the left edge, then leaves the view: the settings' scale is back.
    for (int i = 0; i < 296; ++i)
        graph.draw(false, {16896, 0});
    // Index 1 is the newest sample; after 296 more draws the burst sits at index 297, drawn in
    // column 0.
    EXPECT_DOUBLE_EQ(graph.receivedHistory(297), 125'000'000 / 1024.0);
    EXPECT_DOUBLE_EQ(graph.fullScaleKilobits(), 1'500'000);
    EXPECT_EQ(runs(graph.picture(), 0), (Runs{{Background, 0}, {Red, 19}, {Green, 55}}));
    // One more draw moves the burst to index 298, out of view, and the scale drops back to 33 KB.
    graph.draw(false, {16896, 0});
    EXPECT_EQ(graph.fullScale(), 33);
    EXPECT_EQ(runs(graph.picture(), W - 1), (Runs{{Background, 0}, {Red, H / 2}}));
}

TEST(TrafficGraph, ReadableScalesAboveTheLargestSample)
{
    // Each case pairs kilobits with the scale expected: readable values stay (300, 1000), others
    // round up to the next one, 0 gives 1 and 0.5 stays 0.5.
    const std::pair<double, double> cases[] = {
        {297.4, 300},           {300, 300},   {301, 400},   {1000, 1000}, {1001, 1500}, {1100, 1500},
        {1600, 2000},           {2500, 3000}, {4500, 5000}, {5500, 6000}, {7000, 8000}, {8100, 10000},
        {1'100'000, 1'500'000}, {0.5, 0.5},   {0, 1},
    };
    for (const auto& [kilobits, scale] : cases)
        EXPECT_DOUBLE_EQ(readableScale(kilobits), scale) << kilobits;
}

TEST(TrafficGraph, ScaleTextIsInTheLanguagesUnits)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    const auto units = [](const QString& key) {
        // Unit1 is kilobits, Unit2 megabits, any other key gigabits.
        return key == "Unit1" ? QString("%1 kb/s") : key == "Unit2" ? QString("%1 Mb/s") : QString("%1 Gb/s");
    };
    // 270.336 shows without decimals, 1500 switches to megabits as 1.5, and since gigabits is the
    // largest unit 4,000,000,000 shows as 4,000 with the locale's group separator.
    const std::pair<double, const char*> cases[] = {
        {33 * 8.192, "270 kb/s"},
        {500, "500 kb/s"},
        {1500, "1.5 Mb/s"},
        {8000, "8 Mb/s"},
        {150'000, "150 Mb/s"},
        {1'500'000, "1.5 Gb/s"},
        {4'000'000'000, "4,000 Gb/s"},
    };
    for (const auto& [kilobits, text] : cases)
        EXPECT_EQ(ScaleText(kilobits, units, english).toStdString(), text) << kilobits;
    // The French locale gives a decimal comma, 1,5, for the same 1500 kilobits.
    EXPECT_EQ(ScaleText(
                  1500, [](const QString&) { return QString("%1\u00a0Mo/s"); }, french),
              "1,5\u00a0Mo/s");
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
    EXPECT_DOUBLE_EQ(graph.receivedHistory(297), 16.5);
    // Column 0 shows index 297, the first sample.
    EXPECT_EQ(runs(graph.picture(), 0), (Runs{{Background, 0}, {Red, H / 2}}));
    graph.draw(false, {});
    EXPECT_DOUBLE_EQ(graph.receivedHistory(298), 16.5);
    // Index 298 is still kept but not drawn, so the whole picture is background.
    EXPECT_TRUE(onlyBackgroundOutside(graph.picture(), -1));
    graph.draw(false, {});
    EXPECT_DOUBLE_EQ(graph.receivedHistory(299), 16.5);
    graph.draw(false, {});
    // After the 299th draw since the sample, it has left every history index.
    for (int i = 0; i < TrafficGraph::HistorySize; ++i)
        EXPECT_EQ(graph.receivedHistory(i), 0) << i;
}

TEST(TrafficGraph, RefreshDrawsTheSameHistoriesAgain)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {10240, 20480});
    const QImage first = graph.picture().copy();
    // With true the sample is ignored: the histories and picture stay as after the first draw.
    graph.draw(true, {99999, 99999});
    graph.draw(true);
    EXPECT_EQ(graph.picture(), first);
    // 10,240 and 20,480 bytes are kept as 10 and 20 kilobytes.
    EXPECT_DOUBLE_EQ(graph.receivedHistory(1), 10);
    EXPECT_DOUBLE_EQ(graph.sentHistory(1), 20);
    EXPECT_EQ(graph.receivedHistory(2), 0);
    // Refreshes count as frames: one draw and two refreshes give 3.
    EXPECT_EQ(graph.frames(), 3u);
}

TEST(TrafficGraph, VisiblePictureChangesOnlyByWholeFrames)
{
    TrafficGraph graph = makeGraph();
    graph.draw(false, {16896, 0});
    // QImage copies share their data, so shown would see any write into this frame's buffer; the
    // check below shows the later draws never make one.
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
    // While not drawing, a sample still enters the history but no frame is made.
    graph.draw(false, {16896, 0});
    EXPECT_EQ(graph.frames(), 0u);
    EXPECT_DOUBLE_EQ(graph.receivedHistory(1), 16.5);
    graph.setDrawing(true);
    // A refresh after drawing is turned back on draws the kept history.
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
    // The third device column from the right belongs to the previous, empty sample.
    EXPECT_EQ(runs(picture, 2 * W - 3), (Runs{{Background, 0}}));
}
