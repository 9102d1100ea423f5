#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace zl::platform {

// The kernel's own tally of this network namespace's sockets (/proc/net/sockstat and sockstat6). Reading
// it costs the same however many sockets there are, unlike a socket dump, which walks the kernel's whole
// connection hash table even when few sockets match. Both files stay open and are read again each time.
class SocketSummary {
public:
    explicit SocketSummary(const QString& folder = QStringLiteral("/proc/net"));
    ~SocketSummary();
    SocketSummary(const SocketSummary&) = delete;
    SocketSummary& operator=(const SocketSummary&) = delete;

    // The socket counts of one reading of the tally; nothing for a count it does not give.
    struct Counts {
        // Every TCP socket that listens, is connected or is closing (TIME_WAIT included), IPv4 and IPv6:
        // the entries `ss -t -a` lists.
        std::optional<std::uint64_t> tcpSockets;
        // Every IPv4 UDP socket bound to a port, connected or not: the entries `ss -u -a -4` lists.
        std::optional<std::uint64_t> udpSockets;
    };
    Counts read();

    // A number in the tally's text: the value after name on the line of the given protocol ("TCP", "inuse").
    static std::optional<std::uint64_t> tallyValue(QByteArrayView text, QByteArrayView protocol, QByteArrayView name);

private:
    int m_ipv4 = -1;
    int m_ipv6 = -1;
};

} // namespace zl::platform
