#include "platform/kernel_protocol_statistics.h"
#include "platform/socket_summary.h"
#include "support/quiet_network.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

    // Each count equals the size of the table that iproute2 lists in the same namespace.
    void expectCountsMatchIproute()
    {
        for (const auto& [what, size] : test::iprouteCounts())
            EXPECT_EQ(statistics().count(what), size) << static_cast<int>(what);
    }

    std::unique_ptr<platform::KernelProtocolStatistics> m_statistics;
    platform::KernelProtocolStatistics& statistics() { return *m_statistics; }
};

} // namespace

TEST_F(KernelProtocolStatisticsTest, TableCountsFollowLinksAddressesAndRoutes)
{
    // A new namespace: a loopback interface that is down, without addresses or routes.
    EXPECT_EQ(statistics().count(NetworkCount::Interfaces), 1u);
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Addresses), 0u);
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Routes), 0u);
    expectCountsMatchIproute();

    ip("link set lo up");
    // 127.0.0.1, and the local table's 127.0.0.0/8, 127.0.0.1 and broadcast routes.
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Addresses), 1u);
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Routes), 3u);
    expectCountsMatchIproute();

    ip("link add zlstat0 type veth peer name zlstat1");
    ip("addr add 10.77.0.1/24 dev zlstat0");
    ip("link set zlstat0 up");
    EXPECT_EQ(statistics().count(NetworkCount::Interfaces), 3u);
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Addresses), 2u);
    // Plus its local and broadcast routes and the subnet's route in the main table.
    EXPECT_EQ(statistics().count(NetworkCount::Ipv4Routes), 6u);
    expectCountsMatchIproute();
}

TEST_F(KernelProtocolStatisticsTest, SocketCountsFollowOpenSockets)
{
    ip("link set lo up");
    EXPECT_EQ(statistics().count(NetworkCount::TcpConnections), 0u);
    EXPECT_EQ(statistics().count(NetworkCount::UdpListeners), 0u);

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
    EXPECT_EQ(statistics().count(NetworkCount::TcpConnections), 4u);

    // Bound UDP sockets of IPv4, connected or not; an unbound one and an IPv6 one are not counted.
    Socket udp(AF_INET, SOCK_DGRAM);
    bindLoopback(udp);
    Socket connectedUdp(AF_INET, SOCK_DGRAM);
    connectLoopback(connectedUdp, boundPort(udp));
    Socket unbound(AF_INET, SOCK_DGRAM);
    Socket udp6(AF_INET6, SOCK_DGRAM);
    ASSERT_EQ(::bind(udp6.fd(), reinterpret_cast<const sockaddr*>(&any6), sizeof any6), 0);
    EXPECT_EQ(statistics().count(NetworkCount::UdpListeners), 2u);
    expectCountsMatchIproute();
}

TEST_F(KernelProtocolStatisticsTest, ClosedConnectionsCountUntilTheirTimeWaitEnds)
{
    ip("link set lo up");
    {
        const LoopbackConnection connection;
        EXPECT_EQ(statistics().count(NetworkCount::TcpConnections), 3u);
    } // the accepted end closes first, then the client, then the listener
    // The end that closed first waits in TIME_WAIT; the kernel and ss still list it.
    EXPECT_EQ(statistics().count(NetworkCount::TcpConnections), 1u);
    expectCountsMatchIproute();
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
    EXPECT_EQ(platform::SocketSummary("/nonexistent").tcpSockets(), std::nullopt);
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
