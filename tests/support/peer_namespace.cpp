/*
 * Builds a second network namespace, kept alive by a sleeping unshare process, and links it to
 * this one through a veth pair with an address on each end. The constructor leaves ok() false at
 * the first step that fails. transfer() uses insideNamespace to open a packet socket and a
 * listener in the peer, connects from here, and receives the bytes the peer sends. It then
 * captures the connection's ss line and drains the packet socket, recording the TTL and
 * don't-fragment bit of each IPv4 TCP packet from here.
 */
#include "support/peer_namespace.h"

#include "support/private_kernel.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zl::test {

namespace {

constexpr const char* Here = "10.78.0.1";
constexpr const char* There = "10.78.0.2";
constexpr std::uint16_t Port = 5001;

// Success means the program ended normally within ten seconds with exit code 0; a failure to start
// or a timeout counts as failure.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Both ends use the same port, so two addresses differ only in their IP.
sockaddr_in socketAddress(const char* ip)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    ::inet_pton(AF_INET, ip, &address.sin_addr);
    return address;
}

// Runs the function with the calling thread in the namespace, and comes back.
template <typename Function> auto insideNamespace(int target, Function function)
{
    // The thread's own namespace is opened before switching so that the thread can return to it;
    // setns moves only the calling thread, which is why thread-self is read.
    const int home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    ::setns(target, CLONE_NEWNET);
    // Sockets created inside function stay in the peer's namespace after the thread switches back.
    auto result = function();
    ::setns(home, CLONE_NEWNET);
    ::close(home);
    return result;
}

void setTimeout(int fd)
{
    // Five-second limits on receiving and sending make a stalled recv or send fail instead of
    // blocking the test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

} // namespace

PeerNamespace::PeerNamespace()
{
    // The current namespace is read first, so the loop below can tell when the child has left it.
    const QString ours = namespaceOf("self", "net");
    m_holder.start("unshare", {"--net", "sleep", "600"});
    if (!m_holder.waitForStarted(5000))
        return;
    const QString pid = QString::number(m_holder.processId());
    // unshare leaves this namespace a moment after it started.
    for (const QDeadlineTimer deadline(30000); namespaceOf(pid, "net") == ours && !deadline.hasExpired();)
        QThread::msleep(10);
    // A name that is still empty or unchanged after the 30-second wait leaves m_ok false.
    const QString peer = namespaceOf(pid, "net");
    if (peer.isEmpty() || peer == ours)
        return;
    // This descriptor is what insideNamespace switches into during transfer().
    m_namespace = ::open(QStringLiteral("/proc/%1/ns/net").arg(pid).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    // The chain stops at the first failing step: create the pair with v1 moved into the peer, then
    // address and raise v0 here, then do the same for v1 inside the peer through nsenter.
    m_ok = m_namespace >= 0 && run("ip", {"link", "add", "v0", "type", "veth", "peer", "name", "v1", "netns", pid}) &&
           run("ip", {"addr", "add", QString(Here) + "/24", "dev", "v0"}) && run("ip", {"link", "set", "v0", "up"}) &&
           inPeer({"ip", "addr", "add", QString(There) + "/24", "dev", "v1"}) &&
           inPeer({"ip", "link", "set", "v1", "up"});
}

PeerNamespace::~PeerNamespace()
{
    // Deleting v0 removes its veth peer v1 as well.
    run("ip", {"link", "del", "v0"});
    if (m_namespace >= 0)
        ::close(m_namespace);
    m_holder.endGroup(SIGKILL);
}

bool PeerNamespace::inPeer(const QStringList& command) const
{
    // nsenter joins only the holder's network namespace, so the command sees v1 while keeping this
    // process's mounts.
    return run("nsenter",
               QStringList{QStringLiteral("--net=/proc/%1/ns/net").arg(m_holder.processId()), "--"} + command);
}

PeerNamespace::Transfer PeerNamespace::transfer(std::size_t bytes) const
{
    // Without a working pair, the result stays not done and has no problem set.
    Transfer result;
    if (!m_ok)
        return result;
    // The peer's end: a packet socket that sees what arrives on v1, and the listener.
    struct PeerEnd {
        int packets;
        int listener;
    };
    const PeerEnd peer = insideNamespace(m_namespace, [] {
        // A SOCK_DGRAM packet socket delivers the IP packet without its link header, so the IPv4
        // header starts at byte 0; being nonblocking lets the final drain stop once the queue is
        // empty.
        const int packets = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, htons(ETH_P_IP));
        // Only what arrives: the peer's own data would crowd it out.
        const int on = 1;
        ::setsockopt(packets, SOL_PACKET, PACKET_IGNORE_OUTGOING, &on, sizeof on);
        sockaddr_ll link{};
        link.sll_family = AF_PACKET;
        link.sll_protocol = htons(ETH_P_IP);
        // Binding to v1's index limits the capture to that link.
        link.sll_ifindex = static_cast<int>(::if_nametoindex("v1"));
        ::bind(packets, reinterpret_cast<const sockaddr*>(&link), sizeof link);
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = socketAddress(There);
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0) {
            ::close(listener);
            // The packet socket is still returned, so that it can be closed at the end.
            return PeerEnd{packets, -1};
        }
        return PeerEnd{packets, listener};
    });

    // The client is made in this namespace, so its packets leave through v0 and reach the peer's
    // capture.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    setTimeout(client);
    const sockaddr_in address = socketAddress(There);
    int server = -1;
    if (peer.listener < 0)
        result.problem = QStringLiteral("no listener: %1").arg(std::strerror(errno));
    else if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        result.problem = QStringLiteral("no connection: %1").arg(std::strerror(errno));
    else
        server = ::accept(peer.listener, nullptr, nullptr);
    // Data flows from the peer to here; the client sends no data, so the packets recorded from
    // here are its handshake and acknowledgements.
    if (server >= 0) {
        setTimeout(server);
        // Sending runs on its own thread while this one receives; in a single thread, send would
        // stall once the socket buffers filled.
        std::thread sender([server, bytes] {
            const std::vector<char> block(64 * 1024, 'z');
            for (std::size_t sent = 0; sent < bytes;) {
                // Each send is at most 64 KiB and no more than what is left; MSG_NOSIGNAL turns a
                // closed peer into an error instead of SIGPIPE.
                const ssize_t n = ::send(server, block.data(), std::min(block.size(), bytes - sent), MSG_NOSIGNAL);
                // An error or timeout ends the sender early, which leaves received short of bytes.
                if (n <= 0)
                    return;
                sent += static_cast<std::size_t>(n);
            }
        });
        std::vector<char> buffer(64 * 1024);
        std::size_t received = 0;
        // The loop ends when all bytes are in, or when recv returns 0 (connection closed) or -1
        // (timeout or error); only positive counts are added.
        for (ssize_t n = 1; received < bytes && n > 0; received += n > 0 ? static_cast<std::size_t>(n) : 0)
            n = ::recv(client, buffer.data(), buffer.size(), 0);
        sender.join();
        result.done = received == bytes;
        if (!result.done)
            result.problem = QStringLiteral("%1 of %2 bytes arrived").arg(received).arg(bytes);
        QProcess ss;
        // iproute2 6.1 names the options (ts, sack) only along with the timers (-o).
        ss.start("ss", {"-H", "-tinmo", "state", "established", "dst", There});
        ss.waitForFinished(10000);
        result.socket = QString::fromLocal8Bit(ss.readAllStandardOutput()).simplified();
        ::close(server);
    }
    ::close(client);
    if (peer.listener >= 0)
        ::close(peer.listener);

    // The source address is compared in network byte order, as it sits at bytes 12 to 15 of the
    // IPv4 header.
    in_addr here{};
    ::inet_pton(AF_INET, Here, &here);
    std::vector<unsigned char> packet(65536);
    // Fewer than 20 bytes cannot hold an IPv4 header; recv returns -1 once the nonblocking queue
    // is empty, which ends the loop.
    for (ssize_t n; (n = ::recv(peer.packets, packet.data(), packet.size(), 0)) >= 20;) {
        const bool fromHere =
            std::equal(packet.begin() + 12, packet.begin() + 16, reinterpret_cast<const unsigned char*>(&here.s_addr));
        // The high nibble of byte 0 is the IP version, byte 9 the protocol, byte 8 the TTL, and
        // bit 0x40 of byte 6 the don't-fragment flag.
        if ((packet[0] >> 4) == 4 && packet[9] == IPPROTO_TCP && fromHere)
            result.received.append({packet[8], (packet[6] & 0x40) != 0});
    }
    if (peer.packets >= 0)
        ::close(peer.packets);
    return result;
}

} // namespace zl::test
