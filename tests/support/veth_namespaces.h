#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <thread>

namespace zl::test {

// Two network namespaces of their own, "a" and "b", joined by a veth pair (a: 10.77.0.1 on v0,
// b: 10.77.0.2 on v1). IPv6 is off and the neighbours are fixed, so that nothing but the test's own
// packets moves the counters. Needs root; both namespaces go away with the object.
class VethNamespaces {
public:
    static constexpr std::size_t UdpFrameOverhead = 14 + 20 + 8; // Ethernet, IPv4 and UDP headers

    VethNamespaces();
    ~VethNamespaces();
    VethNamespaces(const VethNamespaces&) = delete;
    VethNamespaces& operator=(const VethNamespaces&) = delete;

    static bool isRoot();
    bool ok() const { return m_ok; }
    QString name(char side) const;

    // Deletes the pair and makes it again as it was first made: same names and addresses, new indexes, counters
    // from zero.
    bool recreatePair() const;

    // Runs an ip command inside a namespace ("link", "set", "v0", "down"); false when it failed.
    bool ip(char side, const QStringList& arguments) const;
    // Runs any command inside a namespace; false when it failed.
    bool exec(char side, const QStringList& command) const;

    // Sends count UDP datagrams of payload bytes from one side to a listener on the other, through
    // the first pair, and waits until the listener has them all.
    bool sendUdp(char from, int count, std::size_t payload) const;

    // One TCP connection through the pair, from one side to a listener on the other, sending as fast as it
    // can for as long as the object lives.
    class Stream {
    public:
        Stream(const VethNamespaces& namespaces, char from);
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        bool ok() const { return m_ok; }

    private:
        int m_listener = -1;
        int m_sender = -1;
        int m_receiver = -1;
        bool m_ok = false;
        std::atomic<bool> m_stop{false};
        std::thread m_sending;
        std::thread m_receiving;
    };

    // Puts the calling thread into a namespace for its lifetime.
    class Inside {
    public:
        Inside(const VethNamespaces& namespaces, char side);
        ~Inside();
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;

    private:
        int m_home = -1;
    };

private:
    bool addPair() const;
    bool bothEndsUp() const;

    QString m_prefix;
    bool m_ok = false;
};

} // namespace zl::test
