#pragma once

#include "support/process_group.h"

#include <QList>
#include <QString>
#include <cstddef>

namespace zl::test {

// A second network namespace, joined to the one this process runs in by a veth pair: here v0 with 10.78.0.1,
// there v1 with 10.78.0.2. Needs root; the namespace and the pair go away with the object.
class PeerNamespace {
public:
    PeerNamespace();
    ~PeerNamespace();
    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;

    bool ok() const { return m_ok; }

    // An IPv4 packet from here as the peer received it.
    struct Packet {
        int ttl = 0;
        bool dontFragment = false;
    };
    // One TCP connection from here to a listener there, which sends this side the given bytes.
    struct Transfer {
        bool done = false;
        QString problem;        // why not
        QString socket;         // the connection as `ss -tinmo` shows it here, while it is open
        QList<Packet> received; // the TCP packets from here that the peer saw
    };
    Transfer transfer(std::size_t bytes) const;

private:
    bool inPeer(const QStringList& command) const;

    GroupProcess m_holder; // keeps the namespace
    int m_namespace = -1;
    bool m_ok = false;
};

} // namespace zl::test
