#include "platform/network/kernel_protocol_statistics.h"
#include "platform/network/socket_summary.h"
#include "support/quiet_network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using namespace zl;
using platform::NetworkCount;

namespace {

void ip(const QString& command)
{
    ASSERT_TRUE(test::runProgram("ip", command.split(' '))) << "ip " << command.toStdString();
}

class Socket {
public:
    Socket(int family, int type) : m_fd(::socket(family, type | SOCK_CLOEXEC, 0)) { EXPECT_GE(m_fd, 0); }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Socket& operator=(Socket&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    explicit Socket(int fd) : m_fd(fd) {}
    int fd() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::uint16_t boundPort(const Socket& socket)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    EXPECT_EQ(::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    return ntohs(address.sin_port);
}

void bindLoopback(const Socket& socket, std::uint16_t port = 0)
{
    const sockaddr_in address = loopback(port);
    ASSERT_EQ(::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

void connectLoopback(const Socket& socket, std::uint16_t port)
{
    const sockaddr_in address = loopback(port);
    ASSERT_EQ(::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
}

// A listener on the loopback interface with one connection to it, both ends open.
struct LoopbackConnection {
    LoopbackConnection()
    {
        bindLoopback(listener);
        EXPECT_EQ(::listen(listener.fd(), 4), 0);
        connectLoopback(client, boundPort(listener));
        server = Socket(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    }

    Socket listener{AF_INET, SOCK_STREAM};
    Socket client{AF_INET, SOCK_STREAM};
    Socket server{-1};
};

class KernelProtocolStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(test::enterQuietNetwork(why)) << why.toStdString();
        // Opened in the new namespace: the file and the sockets stay with the namespace they were opened in.
        m_statistics = std::make_unique<platform::KernelProtocolStatistics>();
    }

    // One reading of the counts, each of which equals the size of the table that iproute2 lists in the same
    // namespace: a count follows any change made before the reading.
    platform::NetworkCounts readCountsMatchingIproute()
    {
        const platform::NetworkCounts counts = statistics().readCounts();
        for (const auto& [what, size] : test::iprouteCounts())
            EXPECT_EQ(counts[what], size) << static_cast<int>(what);
        return counts;
    }

    std::unique_ptr<platform::KernelProtocolStatistics> m_statistics;
    platform::KernelProtocolStatistics& statistics() { return *m_statistics; }
};

// The IPv4 UDP sockets as a socket dump lists them, asking for bound sockets, connected or not, with no
// extensions: how the UDP count was once taken, and what `ss -u -a -4` shows.
std::optional<std::uint64_t> dumpedUdpSockets()
{
    platform::NetlinkSocket diagnostics(NETLINK_SOCK_DIAG);
    inet_diag_req_v2 request{};
    request.sdiag_family = AF_INET;
    request.sdiag_protocol = IPPROTO_UDP;
    request.idiag_states = (1u << TCP_CLOSE) | (1u << TCP_ESTABLISHED);
    std::uint64_t found = 0;
    const bool done = diagnostics.dump(SOCK_DIAG_BY_FAMILY, platform::bytesOf(request),
                                       [&](std::uint16_t type, std::span<const std::byte>) {
                                           if (type == SOCK_DIAG_BY_FAMILY)
                                               ++found;
                                       });
    return done ? std::optional(found) : std::nullopt;
}

} // namespace

TEST_F(KernelProtocolStatisticsTest, TableCountsFollowLinksAddressesAndRoutes)
{
    // A new namespace: a loopback interface that is down, without addresses or routes.
    platform::NetworkCounts counts = readCountsMatchingIproute();
    EXPECT_EQ(counts[NetworkCount::Interfaces], 1u);
    EXPECT_EQ(counts[NetworkCount::Ipv4Addresses], 0u);
    EXPECT_EQ(counts[NetworkCount::Ipv4Routes], 0u);

    // Each change shows at the next reading, whether the kernel told of every entry that came or went or,
    // as with a link going down or a next hop removed, only of the link or the next hop.
    struct Step {
        const char* commands;
        std::uint64_t interfaces, addresses, routes;
    };
    const std::vector<Step> steps = {
        // 127.0.0.1, and the local table's 127.0.0.0/8, 127.0.0.1 and broadcast routes.
        {"link set lo up", 1, 1, 3},
        {"link add zlstat0 type veth peer name zlstat1", 3, 1, 3},
        // Its local route comes at once, even with the link down.
        {"addr add 10.77.0.1/24 dev zlstat0", 3, 2, 4},
        // Plus the subnet's route in the main table and its broadcast route.
        {"link set zlstat0 up;link set zlstat1 up", 3, 2, 6},
        {"route add 10.78.0.0/16 via 10.77.0.2;route add 10.79.0.0/16 via 10.77.0.2 table 100", 3, 2, 8},
        {"route del 10.78.0.0/16", 3, 2, 7},
        // Every route through the link goes with it but the address's local route.
        {"link set zlstat0 down", 3, 2, 4},
        {"link set zlstat0 up;nexthop add id 7 via 10.77.0.2 dev zlstat0;route add 10.80.0.0/16 nhid 7", 3, 2, 7},
        {"nexthop del id 7", 3, 2, 6},
        {"addr del 10.77.0.1/24 dev zlstat0", 3, 1, 3},
        {"link del zlstat0", 1, 1, 3},
    };
    for (const Step& step : steps) {
        for (const QString& command : QString(step.commands).split(';'))
            ip(command);
        SCOPED_TRACE(step.commands);
        // The same at the first reading after the change and at the ones after it.
        for (int reading = 0; reading < 3; ++reading) {
            counts = readCountsMatchingIproute();
            EXPECT_EQ(counts[NetworkCount::Interfaces], step.interfaces) << reading;
            EXPECT_EQ(counts[NetworkCount::Ipv4Addresses], step.addresses) << reading;
            EXPECT_EQ(counts[NetworkCount::Ipv4Routes], step.routes) << reading;
        }
    }
}

TEST_F(KernelProtocolStatisticsTest, SocketCountsFollowOpenSockets)
{
    ip("link set lo up");
    platform::NetworkCounts counts = readCountsMatchingIproute();
    EXPECT_EQ(counts[NetworkCount::TcpConnections], 0u);
    EXPECT_EQ(counts[NetworkCount::UdpListeners], 0u);

    // A listener and one connection: three entries, the listener and both ends.
    const LoopbackConnection connection;
    // An IPv6 listener counts too: the kernel's TCP counters cover both.
    Socket listener6(AF_INET6, SOCK_STREAM);
    sockaddr_in6 any6{};
    any6.sin6_family = AF_INET6;
    ASSERT_EQ(::bind(listener6.fd(), reinterpret_cast<const sockaddr*>(&any6), sizeof any6), 0);
    ASSERT_EQ(::listen(listener6.fd(), 4), 0);
    // A TCP socket that is only bound is no entry.
    Socket boundOnly(AF_INET, SOCK_STREAM);
    bindLoopback(boundOnly);
    counts = readCountsMatchingIproute();
    EXPECT_EQ(counts[NetworkCount::TcpConnections], 4u);
}

TEST_F(KernelProtocolStatisticsTest, UdpCountIsTheSocketDumpsCount)
{
    ip("link set lo up");
    std::deque<Socket> sockets; // keeps its elements in place as it grows
    const auto open = [&](int family) -> const Socket& { return sockets.emplace_back(family, SOCK_DGRAM); };
    // A port of its own choosing, free in a namespace of its own: the kernel takes back a port it chose
    // itself when the socket disconnects.
    const std::uint16_t port = 5000;
    const Socket& bound = open(AF_INET);
    bindLoopback(bound, port);
    sockaddr_in6 any6{};
    any6.sin6_family = AF_INET6;
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_port = htons(port);
    ASSERT_EQ(::inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr), 1);
    const sockaddr unspecified{AF_UNSPEC, {}};
    const int on = 1;

    // Each step's sockets stay open for the steps after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::uint64_t sockets;
    };
    const std::vector<Step> steps = {
        {"bound", [] {}, 1},
        {"unbound", [&] { open(AF_INET); }, 1},
        {"given a port by connecting", [&] { connectLoopback(open(AF_INET), port); }, 2},
        {"given a port by sending",
         [&] {
             const sockaddr_in to = loopback(port);
             ASSERT_EQ(::sendto(open(AF_INET).fd(), "x", 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 1);
         },
         3},
        {"two sharing one port",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 const Socket& shared = open(AF_INET);
                 ASSERT_EQ(::setsockopt(shared.fd(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on), 0);
                 bindLoopback(shared, static_cast<std::uint16_t>(port + 1));
             }
         },
         5},
        {"IPv6, bound and connected to a mapped IPv4 address",
         [&] {
             ASSERT_EQ(::bind(open(AF_INET6).fd(), reinterpret_cast<const sockaddr*>(&any6), sizeof any6), 0);
             ASSERT_EQ(::connect(open(AF_INET6).fd(), reinterpret_cast<const sockaddr*>(&mapped), sizeof mapped), 0);
         },
         5},
        {"one bound to its port, connected and disconnected keeps it",
         [&] {
             connectLoopback(bound, port);
             ASSERT_EQ(::connect(bound.fd(), &unspecified, sizeof unspecified), 0);
         },
         5},
        {"one given its port by connecting gives it up when disconnected",
         [&] { ASSERT_EQ(::connect(sockets[2].fd(), &unspecified, sizeof unspecified), 0); }, 4},
        {"all closed", [&] { sockets.clear(); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const platform::NetworkCounts counts = readCountsMatchingIproute();
        EXPECT_EQ(counts[NetworkCount::UdpListeners], dumpedUdpSockets());
        EXPECT_EQ(counts[NetworkCount::UdpListeners], step.sockets);
    }
}

TEST_F(KernelProtocolStatisticsTest, ClosedConnectionsCountUntilTheirTimeWaitEnds)
{
    ip("link set lo up");
    {
        const LoopbackConnection connection;
        EXPECT_EQ(statistics().readCounts()[NetworkCount::TcpConnections], 3u);
    } // the accepted end closes first, then the client, then the listener
    // The end that closed first waits in TIME_WAIT; the kernel and ss still list it.
    EXPECT_EQ(readCountsMatchingIproute()[NetworkCount::TcpConnections], 1u);
}

TEST(SocketSummary, TallyValuesAreReadByProtocolAndName)
{
    const QByteArray tally = "sockets: used 121\nTCP: inuse 3 orphan 0 tw 10004 alloc 3 mem 56\nUDP: inuse 2 mem 0\n"
                             "TCP6: inuse 7\nBAD: inuse x\n";
    const std::vector<std::tuple<const char*, const char*, std::optional<std::uint64_t>>> cases = {
        {"TCP", "inuse", 3},
        {"TCP", "tw", 10004},
        {"UDP", "inuse", 2},
        {"TCP6", "inuse", 7},
        {"TCP", "used", std::nullopt},
        {"RAW", "inuse", std::nullopt},
        {"BAD", "inuse", std::nullopt},
    };
    for (const auto& [protocol, name, value] : cases)
        EXPECT_EQ(platform::SocketSummary::tallyValue(tally, protocol, name), value) << protocol << ' ' << name;
    const platform::SocketSummary::Counts missing = platform::SocketSummary("/nonexistent").read();
    EXPECT_EQ(missing.tcpSockets, std::nullopt);
    EXPECT_EQ(missing.udpSockets, std::nullopt);
}

TEST_F(KernelProtocolStatisticsTest, CountersAreReadAfreshOrNotAtAll)
{
    const platform::SnmpCounters* counters = statistics().readCounters();
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->signedCounter("Tcp", "MaxConn"), -1);
    EXPECT_EQ(counters->counter("Udp", "NoPorts"), 0u);

    // A datagram to a closed port is counted at once.
    ip("link set lo up");
    Socket sender(AF_INET, SOCK_DGRAM);
    const sockaddr_in closedPort = loopback(9);
    ASSERT_EQ(::sendto(sender.fd(), "x", 1, 0, reinterpret_cast<const sockaddr*>(&closedPort), sizeof closedPort), 1);
    counters = statistics().readCounters();
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->counter("Udp", "NoPorts"), 1u);

    platform::KernelProtocolStatistics missing("/nonexistent/snmp");
    EXPECT_EQ(missing.readCounters(), nullptr);
}
