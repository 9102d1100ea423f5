#include "platform/network/netlink_interface_table.h"
#include "platform/network/snmp_counters.h"
#include "support/manual_clock.h"
#include "support/recording_message_boxes.h"
#include "support/scripted_interface_table.h"
#include "support/veth_namespaces.h"
#include "traffic/byte_format.h"
#include "traffic/traffic_sampling.h"

#include <gtest/gtest.h>
#include <thread>

using namespace zl;
using namespace zl::traffic;
using namespace std::chrono_literals;

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);

QString keyText(const QString& key)
{
    return "<" + key + ">";
}

platform::InterfaceRow interfaceRow(const char* name, std::uint32_t index, std::uint32_t type, const char* description)
{
    platform::InterfaceRow row;
    row.name = name;
    row.index = index;
    row.type = type;
    row.description = description;
    return row;
}

// The sample as the program runs it, inside namespace "a" of a veth pair: its only interfaces are
// lo and v0, and nothing but the test moves their counters.
class TrafficSamplingTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!test::VethNamespaces::isRoot())
            GTEST_SKIP() << "needs root for network namespaces";
        ASSERT_TRUE(namespaces.ok());
        const test::VethNamespaces::Inside inside(namespaces, 'a');
        table = std::make_unique<platform::NetlinkInterfaceTable>();
        ipStatistics = std::make_unique<platform::SnmpFile>();
        sampling = std::make_unique<TrafficSampling>(*table, *ipStatistics, messages, keyText, graph, clock, English);
        waitForCarrier();
    }

    // One tick a second after the previous one.
    void tick()
    {
        clock.time += 1s;
        sampling->Timer2_Timer();
    }

    // The first lines of the text at the next tick: what it says the interface is.
    std::string caption()
    {
        tick();
        const QString text = sampling->Label4();
        return text.left(text.indexOf("<Out4>")).toStdString();
    }

    void waitForCarrier()
    {
        std::vector<platform::InterfaceRow> rows;
        // Up to half a minute: the kernel reports carrier changes late on a busy machine.
        for (int i = 0; i < 3000; ++i) {
            table->GetIfTable(rows);
            if (std::all_of(rows.begin(), rows.end(),
                            [](const auto& row) { return row.operStatus == platform::if_status::Operational; }))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the veth pair did not come up";
    }

    test::VethNamespaces namespaces;
    test::RecordingMessageBoxes messages;
    test::ManualClock clock;
    TrafficGraph graph{GraphSettings{}, QSize(297, 56), Qt::white};
    std::unique_ptr<platform::NetlinkInterfaceTable> table;
    std::unique_ptr<platform::SnmpFile> ipStatistics;
    std::unique_ptr<TrafficSampling> sampling;
};

} // namespace

TEST_F(TrafficSamplingTest, KnownBytesMoveCountersSumsRateAndGraph)
{
    constexpr int Datagrams = 10;
    constexpr std::size_t Payload = 1000;
    constexpr std::uint64_t Bytes = Datagrams * (Payload + test::VethNamespaces::UdpFrameOverhead);

    tick();
    const std::uint64_t sentBefore = sampling->interfaces().bytesSent();
    const std::uint64_t receivedBefore = sampling->interfaces().bytesReceived();
    const std::vector<platform::InterfaceRow> before(sampling->interfaces().rows().begin(),
                                                     sampling->interfaces().rows().end());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].name, "lo");
    EXPECT_EQ(before[1].name, "v0");

    ASSERT_TRUE(namespaces.sendUdp('a', Datagrams, Payload));
    tick();
    const std::span<const platform::InterfaceRow> after = sampling->interfaces().rows();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].outOctets - before[1].outOctets, Bytes);
    EXPECT_EQ(after[1].inOctets, before[1].inOctets);
    const std::uint64_t sentWithV1 = sampling->interfaces().bytesSent();
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    EXPECT_EQ(sampling->interfaces().bytesReceived(), receivedBefore);
    EXPECT_EQ(sampling->RateSentDelta(), Bytes);
    EXPECT_EQ(sampling->RateRecvDelta(), 0u);
    EXPECT_EQ(sampling->graphDeltas().GraphSentDelta, static_cast<std::int64_t>(Bytes));
    EXPECT_DOUBLE_EQ(graph.SentHistory(1), Bytes / 1024.0);

    // The rate of that second shows at the next tick, beside the totals.
    tick();
    const QString sent = "<Out5>\r\n" + CalSize(static_cast<double>(sampling->interfaces().bytesSent()), English) +
                         " - " + RateText(Bytes, 1s, English) + " kb/s.";
    EXPECT_EQ(RateText(Bytes, 1s, English), "83.40");
    EXPECT_TRUE(sampling->Label4().endsWith(sent)) << sampling->Label4().toStdString();
    // Without a default route the text names the first interface that is up and not loopback.
    EXPECT_TRUE(sampling->Label4().startsWith("<Out3>\r\nEthernet\r\nveth interface\r\n\r\n<Out4>\r\n"))
        << sampling->Label4().toStdString();
    EXPECT_EQ(sampling->RateSentDelta(), 0u);
}

TEST_F(TrafficSamplingTest, PictureTellsWhichWayPacketsWent)
{
    tick();
    tick();
    EXPECT_EQ(sampling->picture(), NoActivity);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    tick();
    EXPECT_EQ(sampling->picture(), Sending);
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    tick();
    EXPECT_EQ(sampling->picture(), Receiving);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    tick();
    EXPECT_EQ(sampling->picture(), ReceivingAndSending);
    tick();
    EXPECT_EQ(sampling->picture(), NoActivity);
}

TEST_F(TrafficSamplingTest, InterfacesThatComeAndGoGiveNoSpikeAndNoNegativeRate)
{
    constexpr std::uint64_t Bytes = 20 * (1400 + test::VethNamespaces::UdpFrameOverhead);
    tick();
    ASSERT_TRUE(namespaces.sendUdp('b', 20, 1400));
    tick();
    EXPECT_EQ(sampling->RateRecvDelta(), Bytes);
    EXPECT_EQ(sampling->RateSentDelta(), 0u);

    const auto quiet = [&](const char* what) {
        tick();
        EXPECT_EQ(sampling->RateRecvDelta(), 0u) << what;
        EXPECT_EQ(sampling->RateSentDelta(), 0u) << what;
        EXPECT_EQ(sampling->graphDeltas().GraphRecvDelta, 0) << what;
        EXPECT_EQ(sampling->graphDeltas().GraphSentDelta, 0) << what;
    };
    // v1 moves in from the other namespace with the counters it gathered there: the sums jump, the rates do not.
    const std::uint64_t sentBefore = sampling->interfaces().bytesSent();
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "netns", namespaces.name('a')}));
    quiet("v1 arrived");
    const std::uint64_t sentWithV1 = sampling->interfaces().bytesSent();
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    // Both ends go away: the sums fall, the rates stay at zero and do not jump back afterwards.
    ASSERT_TRUE(namespaces.ip('a', {"link", "del", "v0"}));
    quiet("v0 and v1 went away");
    EXPECT_LT(sampling->interfaces().bytesSent(), sentWithV1);
    quiet("the second after");
    tick();
    EXPECT_TRUE(sampling->Label4().endsWith("<Out5>\r\n0.000 bytes - 00.00 kb/s.")) << sampling->Label4().toStdString();
}

TEST_F(TrafficSamplingTest, TextNamesTheInterfaceThatCarriesTheDefaultRoute)
{
    const std::string veth = "<Out3>\r\nEthernet\r\nveth interface\r\n\r\n";
    const std::string macvlan = "<Out3>\r\nEthernet\r\nmacvlan interface\r\n\r\n";
    // A second interface after v0 (a macvlan on it), with IPv6 on, for a default route of each family.
    ASSERT_TRUE(namespaces.ip('a', {"link", "add", "m0", "link", "v0", "type", "macvlan"}));
    ASSERT_TRUE(namespaces.exec('a', {"sysctl", "-qw", "net.ipv6.conf.m0.disable_ipv6=0"}));
    ASSERT_TRUE(namespaces.ip('a', {"addr", "add", "10.88.0.1/24", "dev", "m0"}));
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "m0", "up"}));
    waitForCarrier();

    ASSERT_TRUE(namespaces.ip('a', {"route", "add", "default", "via", "10.77.0.2"}));
    EXPECT_EQ(caption(), veth) << "IPv4 default route through the veth pair";
    ASSERT_TRUE(namespaces.ip('a', {"route", "replace", "default", "dev", "m0"}));
    EXPECT_EQ(caption(), macvlan) << "through the later interface";
    ASSERT_TRUE(namespaces.ip('a', {"-6", "route", "add", "default", "dev", "m0"}));
    ASSERT_TRUE(namespaces.ip('a', {"route", "replace", "default", "via", "10.77.0.2"}));
    EXPECT_EQ(caption(), veth) << "IPv4 before IPv6";
    ASSERT_TRUE(namespaces.ip('a', {"route", "del", "default"}));
    EXPECT_EQ(caption(), macvlan) << "IPv6 alone";
    ASSERT_TRUE(namespaces.ip('a', {"-6", "route", "del", "default"}));
    EXPECT_EQ(caption(), veth) << "no route: the first up and not loopback";
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "v0", "down"}));
    ASSERT_TRUE(namespaces.ip('a', {"link", "set", "m0", "down"}));
    EXPECT_EQ(caption(), "<Out3>\r\nLoopback\r\nLoopback interface\r\n\r\n") << "nothing else up";
}

// One sample's counters as a scripted table gives them: loopback and one Ethernet interface.
std::vector<platform::InterfaceRow> scriptedRows(std::uint64_t ethReceived, std::uint64_t ethSent)
{
    platform::InterfaceRow lo;
    lo.name = "lo";
    lo.index = 1;
    lo.type = platform::if_type::Loopback;
    platform::InterfaceRow eth;
    eth.name = "eth0";
    eth.index = 2;
    eth.type = platform::if_type::Ethernet;
    eth.operStatus = platform::if_status::Operational;
    eth.inOctets = ethReceived;
    eth.outOctets = ethSent;
    return {lo, eth};
}

TEST(TrafficSamplingGraph, CounterResetBlanksItsColumnOnlyAndTextAndGraphShareOneRead)
{
    test::ScriptedInterfaceTable table;
    platform::SnmpFile missing("/nonexistent/snmp");
    test::RecordingMessageBoxes messages;
    test::ManualClock clock;
    TrafficGraph graph(GraphSettings{}, QSize(297, 56), Qt::white);
    TrafficSampling sampling(table, missing, messages, keyText, graph, clock, English);
    struct Step {
        std::uint64_t received;
        std::uint64_t sent;
        double graphed;     // kilobytes received in the newest column
        std::uint64_t rate; // bytes received that the next text shows
    };
    const Step steps[] = {
        {100'000, 50'000, 0, 0}, // the first read measures nothing
        {116'896, 50'000, 16.5, 16'896},
        {500, 60'000, 0, 0}, // the received counter was reset: the column is blank, sent 10,000 bytes still counted
        {17'396, 60'000, 16.5, 16'896},
    };
    for (const Step& step : steps) {
        table.rows = scriptedRows(step.received, step.sent);
        clock.time += 1s;
        sampling.Timer2_Timer();
        EXPECT_DOUBLE_EQ(graph.RecvHistory(1), step.graphed) << step.received;
        EXPECT_EQ(sampling.RateRecvDelta(), step.rate) << step.received;
    }
    EXPECT_EQ(graph.SentHistory(2), 0) << "the reset blanked both bars";
    EXPECT_EQ(table.reads, 4) << "one read of the table a tick";
    const QImage& picture = graph.picture();
    const auto columnEmpty = [&](int column) {
        for (int y = 0; y < picture.height(); ++y)
            if (picture.pixel(column, y) != qRgb(255, 255, 255))
                return false;
        return true;
    };
    EXPECT_FALSE(columnEmpty(296));
    EXPECT_TRUE(columnEmpty(295));
    EXPECT_FALSE(columnEmpty(294));
}

TEST(TrafficSamplingFailures, UnreadableTableAndCountersShowNothingAndAddNoColumn)
{
    test::ScriptedInterfaceTable table;
    table.rows = {interfaceRow("lo", 1, platform::if_type::Loopback, "Loopback interface")};
    table.rows[0].inOctets = 5000;
    platform::SnmpFile missing("/nonexistent/snmp");
    test::RecordingMessageBoxes messages;
    test::ManualClock clock;
    TrafficGraph graph(GraphSettings{}, QSize(297, 56), Qt::white);
    TrafficSampling sampling(table, missing, messages, keyText, graph, clock, English);

    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.picture(), NoActivity);
    table.rows[0].inOctets += 2048;
    clock.time += 1s;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.picture(), NoActivity);
    EXPECT_EQ(sampling.RateRecvDelta(), 2048u);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 2);

    table.result = platform::TableRead::Failed;
    clock.time += 1s;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.Label4().toStdString(),
              "<Out3>\r\n<Out4>\r\n0.000 bytes - 16.40 kb/s.\r\n<Out5>\r\n0.000 bytes - 00.00 kb/s.");
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 2); // no column added
    EXPECT_EQ(graph.RecvHistory(2), 0);
    EXPECT_EQ(sampling.RateRecvDelta(), 0u);

    // Back again: the rate and the graph both go on from the last good read, over the two seconds since.
    table.result = platform::TableRead::Ok;
    table.rows[0].inOctets += 1024;
    clock.time += 1s;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.RateRecvDelta(), 1024u);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 1);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(2), 2);
    clock.time += 1s;
    sampling.Timer2_Timer();
    EXPECT_TRUE(sampling.Label4().startsWith(
        "<Out3>\r\nLoopback\r\nLoopback interface\r\n\r\n<Out4>\r\n7.883 KB - 04.10 kb/s."))
        << sampling.Label4().toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(TrafficSamplingText, TextAskedForOnlyNowAndThenIsTheLastTicks)
{
    // Two samples of one table: the text of one is asked for after every tick, as in a shown window; the
    // other's only now and then, as in a window hidden in the tray and shown again.
    test::ScriptedInterfaceTable table;
    table.rows = {interfaceRow("eth0", 2, platform::if_type::Ethernet, "Wired")};
    platform::SnmpFile missing("/nonexistent/snmp");
    test::RecordingMessageBoxes messages;
    TrafficGraph shownGraph(GraphSettings{}, QSize(297, 56), Qt::white);
    TrafficGraph hiddenGraph(GraphSettings{}, QSize(297, 56), Qt::white);
    test::ManualClock clock;
    TrafficSampling shown(table, missing, messages, keyText, shownGraph, clock, English);
    TrafficSampling hidden(table, missing, messages, keyText, hiddenGraph, clock, English);

    QString previous;
    for (int tick = 1; tick <= 6; ++tick) {
        table.rows[0].inOctets += 1024u * tick;
        table.rows[0].outOctets += 512u * tick;
        clock.time += 1s;
        shown.Timer2_Timer();
        hidden.Timer2_Timer();
        const QString text = shown.Label4();
        EXPECT_NE(text, previous) << "tick " << tick;
        previous = text;
        if (tick % 3 == 0)
            EXPECT_EQ(hidden.Label4().toStdString(), text.toStdString()) << "tick " << tick;
    }
    EXPECT_EQ(
        shown.Label4().toStdString(),
        "<Out3>\r\nEthernet\r\nWired\r\n\r\n<Out4>\r\n21.000 KB - 41.00 kb/s.\r\n<Out5>\r\n10.500 KB - 20.50 kb/s.");
}
