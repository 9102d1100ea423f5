#pragma once

#include "platform/network/netlink_socket.h"
#include "platform/network/protocol_statistics.h"
#include "platform/network/socket_summary.h"

#include <QString>

namespace zl::platform {

// The running kernel's statistics: /proc/net/snmp for the counters, the kernel's socket tally for the
// socket counts, and netlink dumps for the interfaces, addresses and routes. Those three change only when
// the kernel tells of a change, so they are dumped at the first reading and again only after such news.
// The files and sockets stay open for the object's life, so each reading costs the reads only.
class KernelProtocolStatistics final : public ProtocolStatistics {
public:
    explicit KernelProtocolStatistics(const QString& snmpPath = QStringLiteral("/proc/net/snmp"));

    const SnmpCounters* readCounters() override;
    NetworkCounts readCounts() override;

private:
    void countRoutingTables();

    SnmpFile m_snmp;
    std::optional<SnmpCounters> m_counters;
    NetlinkSocket m_route;
    NetlinkSocket m_routingChanges;
    int m_routingDumpsDue = 1;
    NetworkCounts m_routingCounts;
    SocketSummary m_socketSummary;
};

} // namespace zl::platform
