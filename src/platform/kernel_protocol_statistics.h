#pragma once

#include "platform/netlink_socket.h"
#include "platform/protocol_statistics.h"
#include "platform/socket_summary.h"

#include <QString>

namespace zl::platform {

// The running kernel's statistics: /proc/net/snmp for the counters, netlink dumps and the kernel's socket
// tally for the counts. The file and both sockets stay open for the object's life, so each reading costs
// the reads only.
class KernelProtocolStatistics final : public ProtocolStatistics {
public:
    explicit KernelProtocolStatistics(const QString& snmpPath = QStringLiteral("/proc/net/snmp"));

    const SnmpCounters* readCounters() override;
    std::optional<std::uint64_t> count(NetworkCount what) override;

private:
    std::optional<std::uint64_t> countSockets(std::uint8_t family, std::uint8_t protocol, std::uint32_t states);

    SnmpFile m_snmp;
    std::optional<SnmpCounters> m_counters;
    NetlinkSocket m_route;
    NetlinkSocket m_socketDiagnostics;
    SocketSummary m_socketSummary;
};

} // namespace zl::platform
