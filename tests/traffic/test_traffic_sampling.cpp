#include "platform/network/netlink_interface_table.h"
#include "platform/network/snmp_counters.h"
#include "support/interface_rows.h"
#include "support/manual_clock.h"
#include "support/scripted_traffic.h"
#include "support/shipped_language_texts.h"
#include "support/veth_namespaces.h"
#include "traffic/byte_format.h"
#include "traffic/connection_text_writer.h"
#include "traffic/traffic_monitor.h"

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

platform::InterfaceRow describedRow(const char* name, std::uint32_t index, std::uint32_t type, const char* description)
{
    platform::InterfaceRow row = test::interfaceRow(name, index);
    row.type = type;
    row.description = description;
    return row;
}

// What a shown window makes of a monitor's samples: the graph's columns and the connection text. The last
// sample is kept as told, its rows valid until the next tick.
struct Subscribers {
    explicit Subscribers(TrafficMonitor& monitor, LanguageTextFunction texts = keyText, const QLocale& locale = English)
        : text(std::move(texts), locale)
    {
        QObject::connect(&monitor, &TrafficMonitor::sampled, &context, [this](const TrafficSample& sample) {
            graph.take(sample);
            text.take(sample);
            last = sample;
            ++samples;
        });
    }

    QObject context;
    TrafficGraph graph{GraphSettings{}, QSize(297, 56), Qt::white};
    ConnectionTextWriter text;
    TrafficSample last;
    int samples = 0;
};

// The monitor as the program runs it, inside namespace "a" of a veth pair: its only interfaces are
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
        ipCounters = std::make_unique<platform::SnmpIpCounters>();
        monitor = std::make_unique<TrafficMonitor>(*table, *ipCounters, clock);
        shown = std::make_unique<Subscribers>(*monitor);
        waitForCarrier();
    }

    // One tick a second after the previous one.
    void tick()
    {
        clock.time += 1s;
        monitor->tick();
    }

    // The first lines of the text at the next tick: what it says the interface is.
    std::string caption()
    {
        tick();
        const QString text = shown->text.connectionText();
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
    test::ManualClock clock;
    std::unique_ptr<platform::NetlinkInterfaceTable> table;
    std::unique_ptr<platform::SnmpIpCounters> ipCounters;
    std::unique_ptr<TrafficMonitor> monitor;
    std::unique_ptr<Subscribers> shown;
};

} // namespace

TEST_F(TrafficSamplingTest, KnownBytesMoveCountersSumsRateAndGraph)
{
    constexpr int Datagrams = 10;
    constexpr std::size_t Payload = 1000;
    constexpr std::uint64_t Bytes = Datagrams * (Payload + test::VethNamespaces::UdpFrameOverhead);

    tick();
    const std::uint64_t sentBefore = shown->last.bytesSent;
    const std::uint64_t receivedBefore = shown->last.bytesReceived;
    const std::vector<platform::InterfaceRow> before(shown->last.interfaces.begin(), shown->last.interfaces.end());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].name, "lo");
    EXPECT_EQ(before[1].name, "v0");

    ASSERT_TRUE(namespaces.sendUdp('a', Datagrams, Payload));
    tick();
    const TrafficSample& after = shown->last;
    ASSERT_EQ(after.interfaces.size(), 2u);
    EXPECT_EQ(after.interfaces[1].outOctets - before[1].outOctets, Bytes);
    EXPECT_EQ(after.interfaces[1].inOctets, before[1].inOctets);
    const std::uint64_t sentWithV1 = after.bytesSent;
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    EXPECT_EQ(after.bytesReceived, receivedBefore);
    ASSERT_TRUE(after.moved);
    EXPECT_EQ(after.moved->bytes.sent, Bytes);
    EXPECT_EQ(after.moved->bytes.received, 0u);
    ASSERT_EQ(after.movedByInterface.size(), 2u);
    EXPECT_EQ(after.movedByInterface[1].sent, Bytes) << "all of it through v0";
    EXPECT_EQ(after.graphColumn->sent, static_cast<std::int64_t>(Bytes));
    EXPECT_DOUBLE_EQ(shown->graph.sentHistory(1), Bytes / 1024.0);

    // The rate of that second shows at the next tick, beside the totals.
    tick();
    const QString text = shown->text.connectionText();
    const QString sent = "<Out5>\r\n" + sizeText(static_cast<double>(shown->last.bytesSent), keyText, English) + " - " +
                         RateText(Bytes, 1s, English) + " kb/s.";
    EXPECT_EQ(RateText(Bytes, 1s, English), "83.40");
    EXPECT_TRUE(text.endsWith(sent)) << text.toStdString();
    // Without a default route the text names the first interface that is up and not loopback.
    EXPECT_TRUE(text.startsWith("<Out3>\r\nEthernet\r\nveth interface\r\n\r\n<Out4>\r\n")) << text.toStdString();
    EXPECT_EQ(shown->last.rate.bytes.sent, Bytes);
    EXPECT_EQ(shown->last.moved->bytes.sent, 0u);
}

TEST_F(TrafficSamplingTest, PictureTellsWhichWayPacketsWent)
{
    tick();
    tick();
    EXPECT_EQ(shown->last.picture, NoActivity);
    EXPECT_TRUE(shown->last.ipCountersRead);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    tick();
    EXPECT_EQ(shown->last.picture, Sending);
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    tick();
    EXPECT_EQ(shown->last.picture, Receiving);
    ASSERT_TRUE(namespaces.sendUdp('a', 3, 100));
    ASSERT_TRUE(namespaces.sendUdp('b', 3, 100));
    tick();
    EXPECT_EQ(shown->last.picture, ReceivingAndSending);
    tick();
    EXPECT_EQ(shown->last.picture, NoActivity);
}

TEST_F(TrafficSamplingTest, InterfacesThatComeAndGoGiveNoSpikeAndNoNegativeRate)
{
    constexpr std::uint64_t Bytes = 20 * (1400 + test::VethNamespaces::UdpFrameOverhead);
    tick();
    ASSERT_TRUE(namespaces.sendUdp('b', 20, 1400));
    tick();
    ASSERT_TRUE(shown->last.moved);
    EXPECT_EQ(shown->last.moved->bytes.received, Bytes);
    EXPECT_EQ(shown->last.moved->bytes.sent, 0u);

    const auto quiet = [&](const char* what) {
        tick();
        ASSERT_TRUE(shown->last.moved) << what;
        EXPECT_EQ(shown->last.moved->bytes.received, 0u) << what;
        EXPECT_EQ(shown->last.moved->bytes.sent, 0u) << what;
        EXPECT_EQ(shown->last.graphColumn->received, 0) << what;
        EXPECT_EQ(shown->last.graphColumn->sent, 0) << what;
    };
    // v1 moves in from the other namespace with the counters it gathered there: the sums jump, the rates do not.
    const std::uint64_t sentBefore = shown->last.bytesSent;
    ASSERT_TRUE(namespaces.ip('b', {"link", "set", "v1", "netns", namespaces.name('a')}));
    quiet("v1 arrived");
    const std::uint64_t sentWithV1 = shown->last.bytesSent;
    EXPECT_EQ(sentWithV1 - sentBefore, Bytes);
    // Both ends go away: the sums fall, the rates stay at zero and do not jump back afterwards.
    ASSERT_TRUE(namespaces.ip('a', {"link", "del", "v0"}));
    quiet("v0 and v1 went away");
    EXPECT_LT(shown->last.bytesSent, sentWithV1);
    quiet("the second after");
    tick();
    const QString text = shown->text.connectionText();
    EXPECT_TRUE(text.endsWith("<Out5>\r\n0.000 bytes - 00.00 kb/s.")) << text.toStdString();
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
    platform::InterfaceRow lo = test::interfaceRow("lo", 1);
    lo.type = platform::if_type::Loopback;
    platform::InterfaceRow eth = test::interfaceRow("eth0", 2, ethReceived, ethSent);
    eth.type = platform::if_type::Ethernet;
    eth.operStatus = platform::if_status::Operational;
    return {lo, eth};
}

TEST(TrafficSamplingGraph, CounterResetBlanksItsColumnOnlyAndTextAndGraphShareOneRead)
{
    test::ScriptedTraffic traffic;
    Subscribers shown(traffic.monitor);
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
        traffic.table.rows = scriptedRows(step.received, step.sent);
        traffic.tick();
        EXPECT_DOUBLE_EQ(shown.graph.receivedHistory(1), step.graphed) << step.received;
        EXPECT_EQ(shown.last.moved->bytes.received, step.rate) << step.received;
    }
    EXPECT_EQ(shown.graph.sentHistory(2), 0) << "the reset blanked both bars";
    EXPECT_EQ(traffic.table.reads, 4) << "one read of the table a tick";
    const QImage& picture = shown.graph.picture();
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
    test::ScriptedTraffic traffic;
    traffic.table.rows = {describedRow("lo", 1, platform::if_type::Loopback, "Loopback interface")};
    traffic.table.rows[0].inOctets = 5000;
    traffic.ipCounters.counts.reset();
    Subscribers shown(traffic.monitor);

    traffic.tick(0s);
    EXPECT_EQ(shown.last.picture, NoActivity);
    EXPECT_FALSE(shown.last.ipCountersRead);
    traffic.table.rows[0].inOctets += 2048;
    traffic.tick();
    EXPECT_EQ(shown.last.picture, NoActivity);
    EXPECT_EQ(shown.last.moved->bytes.received, 2048u);
    EXPECT_DOUBLE_EQ(shown.graph.receivedHistory(1), 2);

    traffic.table.result = platform::TableRead::Failed;
    traffic.tick();
    EXPECT_EQ(shown.last.tableRead, platform::TableRead::Failed);
    EXPECT_TRUE(shown.last.interfaces.empty());
    EXPECT_FALSE(shown.last.moved);
    EXPECT_FALSE(shown.last.graphColumn);
    EXPECT_EQ(shown.text.connectionText().toStdString(),
              "<Out3>\r\n<Out4>\r\n0.000 bytes - 16.40 kb/s.\r\n<Out5>\r\n0.000 bytes - 00.00 kb/s.");
    EXPECT_DOUBLE_EQ(shown.graph.receivedHistory(1), 2); // no column added
    EXPECT_EQ(shown.graph.receivedHistory(2), 0);

    // Back again: the rate and the graph both go on from the last good read, over the two seconds since.
    traffic.table.result = platform::TableRead::Ok;
    traffic.table.rows[0].inOctets += 1024;
    traffic.tick();
    EXPECT_EQ(shown.last.moved->bytes.received, 1024u);
    EXPECT_EQ(shown.last.moved->elapsed, 2s);
    EXPECT_EQ(shown.last.rate.bytes.received, 0u) << "nothing moved by the failed tick";
    EXPECT_DOUBLE_EQ(shown.graph.receivedHistory(1), 1);
    EXPECT_DOUBLE_EQ(shown.graph.receivedHistory(2), 2);
    traffic.tick();
    EXPECT_TRUE(shown.text.connectionText().startsWith(
        "<Out3>\r\nLoopback\r\nLoopback interface\r\n\r\n<Out4>\r\n7.883 KB - 04.10 kb/s."))
        << shown.text.connectionText().toStdString();
}

TEST(TrafficSamplingText, TextAskedForOnlyNowAndThenIsTheLastTicks)
{
    // Two subscribers of one monitor: the text of one is asked for after every tick, as in a shown window; the
    // other's only now and then, as in a window hidden in the tray and shown again.
    test::ScriptedTraffic traffic;
    traffic.table.rows = {describedRow("eth0", 2, platform::if_type::Ethernet, "Wired")};
    Subscribers shown(traffic.monitor);
    Subscribers hidden(traffic.monitor);

    QString previous;
    for (int tick = 1; tick <= 6; ++tick) {
        traffic.table.rows[0].inOctets += 1024u * tick;
        traffic.table.rows[0].outOctets += 512u * tick;
        traffic.tick();
        const QString text = shown.text.connectionText();
        EXPECT_NE(text, previous) << "tick " << tick;
        previous = text;
        if (tick % 3 == 0) {
            EXPECT_EQ(hidden.text.connectionText().toStdString(), text.toStdString()) << "tick " << tick;
        }
    }
    EXPECT_EQ(
        shown.text.connectionText().toStdString(),
        "<Out3>\r\nEthernet\r\nWired\r\n\r\n<Out4>\r\n21.000 KB - 41.00 kb/s.\r\n<Out5>\r\n10.500 KB - 20.50 kb/s.");
}

// The sizes and rates carry the units of the text's language, the rate the unit of the graph's description.
TEST(TrafficSamplingText, UnitsAreTheLanguagesOwn)
{
    test::ScriptedTraffic traffic;
    traffic.table.rows = {describedRow("eth0", 2, platform::if_type::Ethernet, "Wired")};
    Subscribers french(traffic.monitor, test::shippedLanguageTexts("\\French.lng"),
                       QLocale(QLocale::French, QLocale::France));
    for (int tick = 1; tick <= 3; ++tick) {
        traffic.table.rows[0].inOctets += 1024;
        traffic.table.rows[0].outOctets += 512;
        traffic.tick();
    }
    const QString text = french.text.connectionText();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("Reçu\u00a0:\r\n3,000\u00a0Ko - 08,20\u00a0kb/s.\r\n"
                                                "Envoyé\u00a0:\r\n1,500\u00a0Ko - 04,10\u00a0kb/s.")))
        << text.toStdString();
}
