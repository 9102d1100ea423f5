#pragma once

#include "platform/network/protocol_statistics.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zl::test {

// What a statistics row must show: a /proc/net/snmp field by its nstat name ("TcpInSegs"), the size of a
// kernel table, or 0 where the kernel keeps no such counter.
using ExpectedField = std::variant<const char*, platform::NetworkCount, std::monostate>;

// Page by page (TCP, IP, UDP, ICMP(in), ICMP(out)), row by row.
const std::vector<std::vector<ExpectedField>>& expectedFields();

// A field of the counters by its nstat name: the section followed by the field's name.
std::optional<std::uint64_t> snmpValue(const platform::SnmpCounters& counters, const std::string& nstatName);

} // namespace zl::test
