/*
 * Builds and removes the two namespaces and their veth pair by running the "ip" tool as child
 * processes, and talks across the pair with real UDP and TCP sockets. The constructor adds the
 * namespaces, turns off IPv6 and brings up loopback in each, then adds the pair. The first failing
 * step leaves m_ok false and skips every step after it. Sockets are made inside a namespace
 * through Inside, which moves the calling thread there and back. Each socket keeps the namespace
 * it was made in, so sendUdp and Stream use them afterwards from the thread's own namespace.
 */
#include "support/veth_namespaces.h"

#include <QProcess>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zl::test {

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // True only when the program started, finished within 10 s, exited normally and returned 0; a
    // hang or a failed start counts as failure.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The kernel tells a link's carrier change up to a second after the link was set up: a pair is ready, and
// quiet, once both ends say so.
bool operationallyUp(const QString& space, const QString& link)
{
    QProcess process;
    process.start("ip", {"-n", space, "-o", "link", "show", link});
    // "-o" prints the link on one line, so " state UP " is searched for in that single line of
    // output.
    return process.waitForFinished(10000) && process.readAllStandardOutput().contains(" state UP ");
}

QString address(char side)
{
    // Any side other than 'a' gets b's address.
    return side == 'a' ? QStringLiteral("10.77.0.1") : QStringLiteral("10.77.0.2");
}

QString mac(char side)
{
    // Fixed MACs let addPair create both veth ends and the permanent neighbour entries with
    // addresses known in advance.
    return side == 'a' ? QStringLiteral("02:00:00:00:00:0a") : QStringLiteral("02:00:00:00:00:0b");
}

int openNamespace(const QString& path)
{
    // O_CLOEXEC keeps the descriptor out of the child processes that run() starts.
    return ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
}

// A UDP socket created inside a namespace; -1 on failure.
int socketIn(const VethNamespaces& namespaces, char side)
{
    const VethNamespaces::Inside inside(namespaces, side);
    // The socket is created while the thread is inside the namespace and stays bound to it after
    // Inside returns the thread home.
    return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

sockaddr_in socketAddress(const QString& ip, std::uint16_t port)
{
    // Value-initialised, so the unused padding of the address is zero.
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    ::inet_pton(AF_INET, ip.toLatin1().constData(), &result.sin_addr);
    return result;
}

// Counts objects made in this process, so that two objects in one process still get different
// namespace names.
std::atomic<int> created{0};

} // namespace

bool VethNamespaces::isRoot()
{
    return ::geteuid() == 0;
}

VethNamespaces::VethNamespaces()
    : m_prefix(QStringLiteral("zltraffic-%1-%2-").arg(::getpid()).arg(created.fetch_add(1)))
{
    // Without root nothing is created and m_ok stays false; the destructor still runs its
    // deletions, and their results are ignored.
    if (!isRoot())
        return;
    m_ok = run("ip", {"netns", "add", name('a')}) && run("ip", {"netns", "add", name('b')});
    for (char side : {'a', 'b'}) {
        // The sysctl is run through "netns exec" because these settings belong to each namespace
        // separately.
        m_ok = m_ok && run("ip", {"netns", "exec", name(side), "sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1",
                                  "net.ipv6.conf.default.disable_ipv6=1"});
        m_ok = m_ok && ip(side, {"link", "set", "lo", "up"});
    }
    m_ok = m_ok && addPair();
}

bool VethNamespaces::addPair() const
{
    // The veth is made in a, and its peer goes straight into b with its own MAC. Addresses and
    // neighbour entries are set while both ends are still down, and only then are the links raised
    // and awaited.
    return ip('a', {"link", "add", "v0", "address", mac('a'), "type", "veth", "peer", "name", "v1", "address",
                    mac('b'), "netns", name('b')}) &&
           ip('a', {"addr", "add", address('a') + "/24", "dev", "v0"}) &&
           ip('b', {"addr", "add", address('b') + "/24", "dev", "v1"}) &&
           ip('a', {"neigh", "add", address('b'), "lladdr", mac('b'), "dev", "v0", "nud", "permanent"}) &&
           ip('b', {"neigh", "add", address('a'), "lladdr", mac('a'), "dev", "v1", "nud", "permanent"}) &&
           ip('a', {"link", "set", "v0", "up"}) && ip('b', {"link", "set", "v1", "up"}) && bothEndsUp();
}

bool VethNamespaces::bothEndsUp() const
{
    using namespace std::chrono;
    // Polls both ends every 20 ms and gives up after 10 s.
    const auto deadline = steady_clock::now() + seconds(10);
    while (!(operationallyUp(name('a'), "v0") && operationallyUp(name('b'), "v1"))) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

bool VethNamespaces::recreatePair() const
{
    // Deleting one end of a veth pair removes its peer as well, so only v0 is deleted before the
    // pair is rebuilt.
    return ip('a', {"link", "del", "v0"}) && addPair();
}

VethNamespaces::~VethNamespaces()
{
    // Removing a namespace also removes the veth end inside it.
    run("ip", {"netns", "del", name('a')});
    run("ip", {"netns", "del", name('b')});
}

QString VethNamespaces::name(char side) const
{
    return m_prefix + side;
}

bool VethNamespaces::ip(char side, const QStringList& arguments) const
{
    return run("ip", QStringList{"-n", name(side)} + arguments);
}

bool VethNamespaces::exec(char side, const QStringList& command) const
{
    return run("ip", QStringList{"netns", "exec", name(side)} + command);
}

bool VethNamespaces::sendUdp(char from, int count, std::size_t payload) const
{
    // Any side other than 'a' sends to 'a'.
    const char to = from == 'a' ? 'b' : 'a';
    const int listener = socketIn(*this, to);
    const int sender = socketIn(*this, from);
    const sockaddr_in target = socketAddress(address(to), 9999);
    // The listener binds to its own side's address, port 9999, which is also the target the sender
    // uses.
    bool sent = listener >= 0 && sender >= 0 &&
                ::bind(listener, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    const std::vector<char> datagram(payload, 'z');
    for (int i = 0; sent && i < count; ++i)
        sent = ::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                        sizeof target) == static_cast<ssize_t>(payload);
    // Waiting for every datagram at the listener means the counters on both ends have moved.
    timeval timeout{2, 0};
    ::setsockopt(listener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // One byte larger than the payload, so that a longer datagram returns a different length and
    // fails the comparison instead of being cut down to match.
    std::vector<char> buffer(payload + 1);
    // With the 2 s receive timeout, a datagram that never arrives makes recv fail and ends the
    // loop instead of blocking forever.
    for (int i = 0; sent && i < count; ++i)
        sent = ::recv(listener, buffer.data(), buffer.size(), 0) == static_cast<ssize_t>(payload);
    if (listener >= 0)
        ::close(listener);
    if (sender >= 0)
        ::close(sender);
    return sent;
}

VethNamespaces::Stream::Stream(const VethNamespaces& namespaces, char from)
{
    const char to = from == 'a' ? 'b' : 'a';
    const sockaddr_in target = socketAddress(address(to), 9998);
    {
        // Each block ends its Inside, so the thread is home again before it enters the other
        // namespace.
        const Inside inside(namespaces, to);
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    {
        const Inside inside(namespaces, from);
        m_sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // connect completes on the listen backlog of 1, so the single thread can then pick the
    // connection up with accept4.
    m_ok = m_listener >= 0 && m_sender >= 0 &&
           ::bind(m_listener, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
           ::listen(m_listener, 1) == 0 &&
           ::connect(m_sender, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    if (m_ok)
        m_receiver = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    m_ok = m_ok && m_receiver >= 0;
    // On failure no thread is started; the destructor still closes whichever sockets were opened.
    if (!m_ok)
        return;
    m_sending = std::thread([this] {
        // Chunks of 1 << 18 bytes, that is 262,144.
        const std::vector<char> chunk(1 << 18, 'z');
        // MSG_NOSIGNAL makes a send on a shut-down socket return an error instead of raising
        // SIGPIPE, which ends the loop.
        while (!m_stop && ::send(m_sender, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        }
    });
    m_receiving = std::thread([this] {
        std::vector<char> buffer(1 << 18);
        // Ends when recv returns 0 or an error, which the shutdown in the destructor brings about.
        while (::recv(m_receiver, buffer.data(), buffer.size(), 0) > 0) {
        }
    });
}

VethNamespaces::Stream::~Stream()
{
    // The order matters: set the flag, shut down both connected sockets so any blocked send or
    // recv returns, then join the threads, and only then close the descriptors.
    m_stop = true;
    if (m_sender >= 0)
        ::shutdown(m_sender, SHUT_RDWR);
    if (m_receiver >= 0)
        ::shutdown(m_receiver, SHUT_RDWR);
    if (m_sending.joinable())
        m_sending.join();
    if (m_receiving.joinable())
        m_receiving.join();
    // Sockets still at -1 were never opened and are skipped.
    for (int socket : {m_sender, m_receiver, m_listener}) {
        if (socket >= 0)
            ::close(socket);
    }
}

VethNamespaces::Inside::Inside(const VethNamespaces& namespaces, char side)
    : m_home(openNamespace("/proc/thread-self/ns/net"))
{
    const int target = openNamespace("/run/netns/" + namespaces.name(side));
    // When the namespace file cannot be opened, the thread stays where it was.
    if (target >= 0) {
        ::setns(target, CLONE_NEWNET);
        ::close(target);
    }
}

VethNamespaces::Inside::~Inside()
{
    if (m_home >= 0) {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
    }
}

} // namespace zl::test
