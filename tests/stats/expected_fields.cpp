/*
 * Holds the field each statistics row should show, and a lookup that finds a /proc/net/snmp field
 * by its nstat name. Each inner list is one page in the window's page order, and each entry is one
 * row, so an entry's place in the table is its (page, row) in the window. The tests walk this
 * table alongside the window's lists or the value cells. snmpValue splits a name such as
 * "TcpInSegs" by trying each record's section as a prefix.
 */
#include "stats/expected_fields.h"

namespace zl::test {

using platform::NetworkCount;

const std::vector<std::vector<ExpectedField>>& expectedFields()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. Page sizes are 15, 23, 5, 13 and 13, which is 69 rows in all. The
    // monostate on the IP page is row 10, between IpOutRequests and IpOutDiscards, and marks a row
    // that must read 0.
    static const std::vector<std::vector<ExpectedField>> fields = {
        {"TcpRtoAlgorithm", "TcpRtoMin", "TcpRtoMax", "TcpMaxConn", "TcpActiveOpens", "TcpPassiveOpens",
         "TcpAttemptFails", "TcpEstabResets", "TcpCurrEstab", "TcpInSegs", "TcpOutSegs", "TcpRetransSegs", "TcpInErrs",
         "TcpOutRsts", NetworkCount::TcpConnections},
        {"IpForwarding",
         "IpDefaultTTL",
         "IpInReceives",
         "IpInHdrErrors",
         "IpInAddrErrors",
         "IpForwDatagrams",
         "IpInUnknownProtos",
         "IpInDiscards",
         "IpInDelivers",
         "IpOutRequests",
         std::monostate{},
         "IpOutDiscards",
         "IpOutNoRoutes",
         "IpReasmTimeout",
         "IpReasmReqds",
         "IpReasmOKs",
         "IpReasmFails",
         "IpFragOKs",
         "IpFragFails",
         "IpFragCreates",
         NetworkCount::Interfaces,
         NetworkCount::Ipv4Addresses,
         NetworkCount::Ipv4Routes},
        {"UdpInDatagrams", "UdpNoPorts", "UdpInErrors", "UdpOutDatagrams", NetworkCount::UdpListeners},
        {"IcmpInMsgs", "IcmpInErrors", "IcmpInDestUnreachs", "IcmpInTimeExcds", "IcmpInParmProbs", "IcmpInSrcQuenchs",
         "IcmpInRedirects", "IcmpInEchos", "IcmpInEchoReps", "IcmpInTimestamps", "IcmpInTimestampReps",
         "IcmpInAddrMasks", "IcmpInAddrMaskReps"},
        {"IcmpOutMsgs", "IcmpOutErrors", "IcmpOutDestUnreachs", "IcmpOutTimeExcds", "IcmpOutParmProbs",
         "IcmpOutSrcQuenchs", "IcmpOutRedirects", "IcmpOutEchos", "IcmpOutEchoReps", "IcmpOutTimestamps",
         "IcmpOutTimestampReps", "IcmpOutAddrMasks", "IcmpOutAddrMaskReps"},
    };
    return fields;
}

std::optional<std::uint64_t> snmpValue(const platform::SnmpCounters& counters, const std::string& nstatName)
{
    for (const platform::SnmpRecord& record : counters.records()) {
        const std::string section = record.section.toByteArray().toStdString();
        // The name must be longer than the section, so the bare section name never matches. With
        // "TcpInSegs" and section "Tcp", the field looked up is "InSegs". A section that matches
        // but lacks the field lets the loop try later records.
        if (nstatName.size() > section.size() && nstatName.starts_with(section)) {
            if (const auto value = record.counter(QByteArray::fromStdString(nstatName.substr(section.size()))))
                return value;
        }
    }
    // Reached when no record had both the section prefix and the field.
    return std::nullopt;
}

} // namespace zl::test
