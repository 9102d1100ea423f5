#include "platform/netlink_interface_table.h"
#include "platform/snmp_counters.h"
#include "support/recording_message_boxes.h"
#include "support/scripted_interface_table.h"
#include "support/veth_namespaces.h"
#include "traffic/byte_format.h"
#include "traffic/traffic_sampling.h"

#include <gtest/gtest.h>
#include <thread>

using namespace zl;
using namespace zl::traffic;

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
        sampling = std::make_unique<TrafficSampling>(*table, *ipStatistics, messages, keyText, graph, English);
        waitForCarrier();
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

    sampling->Timer2_Timer();
    const std::uint64_t sentBefore = sampling->IpHelper().BytesSent();
    const std::uint64_t receivedBefore = sampling->IpHelper().BytesReceived();
    const std::shared_ptr<CInterfaces> before = sampling->IpHelper().Interfaces();
    ASSERT_EQ(before->Count(), 2);
    EXPECT_EQ(before->Item(1).InterfaceName, "lo");
    EXPECT_EQ(before->Item(2).InterfaceName, "v0");

    ASSERT_TRUE(namespaces.sendUdp('a', Datagrams, Payload));
    sampling->Timer2_Timer();
    const std::shared_ptr<CInterfaces> after = sampling->IpHelper().Interfaces();
    EXPECT_EQ(after->Item(2).OctetsSent - before->Item(2).OctetsSent, Bytes);
    EXPECT_EQ(after->Item(2).OctetsReceived, before->Item(2).OctetsReceived);
    const std::uint64_t sentWithV1 = sampling->IpHelper().BytesSent();
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    EXPECT_EQ(sampling->IpHelper().BytesReceived(), receivedBefore);
    EXPECT_EQ(sampling->RateSentDelta(), Bytes);
    EXPECT_EQ(sampling->RateRecvDelta(), 0u);
    EXPECT_EQ(sampling->graphDeltas().GraphSentDelta, static_cast<std::int64_t>(Bytes));
    EXPECT_DOUBLE_EQ(graph.SentHistory(1), Bytes / 1024.0);

    // The rate of that second shows at the next tick, beside the totals.
    sampling->Timer2_Timer();
    const QString sent = "<Out5>\r\n" + CalSize(static_cast<double>(sampling->IpHelper().BytesSent()), English) +
                         " - " + RateText(Bytes, English) + " kb/s.";
    EXPECT_EQ(RateText(Bytes, English), "20.40");
    EXPECT_TRUE(sampling->Label4().endsWith(sent)) << sampling->Label4().toStdString();
    EXPECT_TRUE(sampling->Label4().startsWith("<Out3>\r\nLoopback\r\nLoopback interface\r\n\r\n<Out4>\r\n"))
        << sampling->Label4().toStdString();
    EXPECT_EQ(sampling->RateSentDelta(), 0u);
}

TEST_F(TrafficSamplingTest, PictureTellsWhichWayPacketsWent)
{
    sampling->Timer2_Timer();
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->picture(), NoActivity);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->picture(), Sending);
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->picture(), Receiving);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->picture(), ReceivingAndSending);
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->picture(), NoActivity);
}

TEST_F(TrafficSamplingTest, InterfacesThatComeAndGoGiveNoSpikeAndNoNegativeRate)
{
    constexpr std::uint64_t Bytes = 20 * (1400 + test::VethNamespaces::UdpFrameOverhead);
    sampling->Timer2_Timer();
    ASSERT_TRUE(namespaces.sendUdp('b', 20, 1400));
    sampling->Timer2_Timer();
    EXPECT_EQ(sampling->RateRecvDelta(), Bytes);
    EXPECT_EQ(sampling->RateSentDelta(), 0u);

    const auto quiet = [&](const char* what) {
        sampling->Timer2_Timer();
        EXPECT_EQ(sampling->RateRecvDelta(), 0u) << what;
        EXPECT_EQ(sampling->RateSentDelta(), 0u) << what;
        EXPECT_EQ(sampling->graphDeltas().GraphRecvDelta, 0) << what;
        EXPECT_EQ(sampling->graphDeltas().GraphSentDelta, 0) << what;
    };
    // v1 moves in from the other namespace with the counters it gathered there: the sums jump, the rates do not.
    const std::uint64_t sentBefore = sampling->IpHelper().BytesSent();
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "netns", namespaces.name('a')}));
    quiet("v1 arrived");
    const std::uint64_t sentWithV1 = sampling->IpHelper().BytesSent();
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    // Both ends go away: the sums fall, the rates stay at zero and do not jump back afterwards.
    ASSERT_TRUE(namespaces.ip('a', {"link", "del", "v0"}));
    quiet("v0 and v1 went away");
    EXPECT_LT(sampling->IpHelper().BytesSent(), sentWithV1);
    quiet("the second after");
    sampling->Timer2_Timer();
    EXPECT_TRUE(sampling->Label4().endsWith("<Out5>\r\n0.000 bytes - 00.00 kb/s.")) << sampling->Label4().toStdString();
}

TEST(TrafficSamplingFailures, UnreadableTableAndCountersShowNothingAndAddNoColumn)
{
    test::ScriptedInterfaceTable table;
    table.rows = {interfaceRow("lo", 1, platform::if_type::Loopback, "Loopback interface")};
    table.rows[0].inOctets = 5000;
    platform::SnmpFile missing("/nonexistent/snmp");
    test::RecordingMessageBoxes messages;
    TrafficGraph graph(GraphSettings{}, QSize(297, 56), Qt::white);
    TrafficSampling sampling(table, missing, messages, keyText, graph, English);

    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.picture(), NoActivity);
    table.rows[0].inOctets += 2048;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.picture(), NoActivity);
    EXPECT_EQ(sampling.RateRecvDelta(), 2048u);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 2);

    table.result = platform::TableRead::Failed;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.Label4().toStdString(),
              "<Out3>\r\n<Out4>\r\n0.000 bytes - 04.00 kb/s.\r\n<Out5>\r\n0.000 bytes - 00.00 kb/s.");
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 2); // no column added
    EXPECT_EQ(graph.RecvHistory(2), 0);
    EXPECT_EQ(sampling.RateRecvDelta(), 0u);

    // Back again: the rates start from this read, with no spike; the graph goes on from its last good read.
    table.result = platform::TableRead::Ok;
    table.rows[0].inOctets += 1024;
    sampling.Timer2_Timer();
    EXPECT_EQ(sampling.RateRecvDelta(), 0u);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(1), 1);
    EXPECT_DOUBLE_EQ(graph.RecvHistory(2), 2);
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
    TrafficSampling shown(table, missing, messages, keyText, shownGraph, English);
    TrafficSampling hidden(table, missing, messages, keyText, hiddenGraph, English);

    QString previous;
    for (int tick = 1; tick <= 6; ++tick) {
        table.rows[0].inOctets += 1024u * tick;
        table.rows[0].outOctets += 512u * tick;
        shown.Timer2_Timer();
        hidden.Timer2_Timer();
        const QString text = shown.Label4();
        EXPECT_NE(text, previous) << "tick " << tick;
        previous = text;
        if (tick % 3 == 0)
            EXPECT_EQ(hidden.Label4().toStdString(), text.toStdString()) << "tick " << tick;
    }
    EXPECT_EQ(shown.Label4().toStdString(),
              "<Out3>\r\nEthernet\r\nWired\r\n\r\n<Out4>\r\n21.000 KB - 10.00 kb/s.\r\n<Out5>\r\n10.500 KB - 05.00 kb/s.");
}
