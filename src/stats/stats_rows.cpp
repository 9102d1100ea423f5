/*
 * Declares the rows of each statistics page as constant tables, and the five pages that use them.
 * Each row pairs its default label with a KernelField made by snmp, signedSnmp or count, which
 * StatsRefresh later reads according to its kind. statsPages hands out the page table in display
 * and load order. A row's position in its table is the row index the value cells use.
 */
#include "stats/stats_rows.h"

namespace zl::stats {

namespace {

using Kind = KernelField::Kind;
using platform::NetworkCount;

// Leaves count at its default, which read() ignores for Snmp rows.
constexpr KernelField snmp(const char* section, const char* name)
{
    return {Kind::Snmp, section, name};
}

// A field that is signed by definition.
constexpr KernelField signedSnmp(const char* section, const char* name)
{
    KernelField field = snmp(section, name);
    field.isSigned = true;
    return field;
}

// Section and name stay null: StatsRefresh gives Count rows an empty field name and reads their
// value by this NetworkCount.
constexpr KernelField count(NetworkCount what)
{
    return {Kind::Count, nullptr, nullptr, what};
}

// The order here is the display order and the row index, so adding or moving a row shifts the cell
// and the language key number of every later row.
constexpr StatsRow TcpRows[] = {
    {"Timeout algorithm", snmp("Tcp", "RtoAlgorithm")},
    {"Minimum timeout", snmp("Tcp", "RtoMin")},
    {"Maximum timeout", snmp("Tcp", "RtoMax")},
    {"Maximum connections", signedSnmp("Tcp", "MaxConn")},
    {"Active opens", snmp("Tcp", "ActiveOpens")},
    {"Passive opens", snmp("Tcp", "PassiveOpens")},
    {"Failed attempts", snmp("Tcp", "AttemptFails")},
    {"Established connections reset", snmp("Tcp", "EstabResets")},
    {"Established connections", snmp("Tcp", "CurrEstab")},
    {"Segments received", snmp("Tcp", "InSegs")},
    {"Segment sent", snmp("Tcp", "OutSegs")},
    {"Segments retransmitted", snmp("Tcp", "RetransSegs")},
    {"Incoming errors", snmp("Tcp", "InErrs")},
    {"Outgoing resets", snmp("Tcp", "OutRsts")},
    // The entries of the TCP connection table: every socket listening, connected or closing.
    {"Cumulative connections", count(NetworkCount::TcpConnections)},
};

// The None row keeps its place so that later rows keep their indices and label keys; it always
// shows 0.
constexpr StatsRow IpRows[] = {
    {"IP forwarding enabled or disabled", snmp("Ip", "Forwarding")},
    {"Default time-to-live", snmp("Ip", "DefaultTTL")},
    {"Datagrams received", snmp("Ip", "InReceives")},
    {"Received header errors", snmp("Ip", "InHdrErrors")},
    {"Received address errors", snmp("Ip", "InAddrErrors")},
    {"datagrams forwarded", snmp("Ip", "ForwDatagrams")},
    {"datagrams with unknown protocol", snmp("Ip", "InUnknownProtos")},
    {"received datagrams discarded", snmp("Ip", "InDiscards")},
    {"received datagrams delivered", snmp("Ip", "InDelivers")},
    {"outgoing datagrams requested", snmp("Ip", "OutRequests")},
    // Linux counts no outgoing datagrams discarded for routing reasons apart from the others.
    {"outgoing datagrams discarded", {Kind::None}},
    {"sent datagrams discarded", snmp("Ip", "OutDiscards")},
    {"datagrams for which no route", snmp("Ip", "OutNoRoutes")},
    {"datagrams for which all frags didn't arrive", snmp("Ip", "ReasmTimeout")},
    {"datagrams requiring reassembly", snmp("Ip", "ReasmReqds")},
    {"successful reassemblies", snmp("Ip", "ReasmOKs")},
    {"failed reassemblies", snmp("Ip", "ReasmFails")},
    {"successful fragmentations", snmp("Ip", "FragOKs")},
    {"failed fragmentations", snmp("Ip", "FragFails")},
    {"datagrams fragmented", snmp("Ip", "FragCreates")},
    {"number of interfaces on computer", count(NetworkCount::Interfaces)},
    {"number of IP address on computer", count(NetworkCount::Ipv4Addresses)},
    {"number of routes in routing table", count(NetworkCount::Ipv4Routes)},
};

// These names are looked up without a prefix, because the UDP page's fieldPrefix is empty.
constexpr StatsRow UdpRows[] = {
    {"received datagrams", snmp("Udp", "InDatagrams")},
    {"datagrams for which no port", snmp("Udp", "NoPorts")},
    {"errors on received datagrams", snmp("Udp", "InErrors")},
    {"sent datagrams", snmp("Udp", "OutDatagrams")},
    {"number of entries in UDP listener table", count(NetworkCount::UdpListeners)},
};

// Both ICMP pages show these rows; each page puts its own prefix ("In", "Out") before the field name.
constexpr StatsRow IcmpRows[] = {
    {"number of messages", snmp("Icmp", "Msgs")},
    {"number of errors", snmp("Icmp", "Errors")},
    {"destination unreachable messages", snmp("Icmp", "DestUnreachs")},
    {"time-to-live exceeded messages", snmp("Icmp", "TimeExcds")},
    {"parameter problem messages", snmp("Icmp", "ParmProbs")},
    {"source quench messages", snmp("Icmp", "SrcQuenchs")},
    {"redirection messages", snmp("Icmp", "Redirects")},
    {"echo requests", snmp("Icmp", "Echos")},
    {"echo replies", snmp("Icmp", "EchoReps")},
    {"timestamp requests", snmp("Icmp", "Timestamps")},
    {"timestamp replies", snmp("Icmp", "TimestampReps")},
    {"address mask requests", snmp("Icmp", "AddrMasks")},
    {"address mask replies", snmp("Icmp", "AddrMaskReps")},
};

// The fields in order are code, caption, captionKey, button, list, rows, rowKeyPrefix, fieldPrefix
// and failedReadShowsZero. The two ICMP pages share IcmpRows and the "Icmp" label keys and differ
// only in fieldPrefix, so "Echos" reads "InEchos" on one page and "OutEchos" on the other. Only
// the TCP page zeroes its rows when a read fails.
constexpr StatsPage Pages[] = {
    {"tcp", "TCP", nullptr, "tcpButton", "tcpList", TcpRows, "Tcp", "", true},
    {"ip", "IP", nullptr, "ipButton", "ipList", IpRows, "Ip", "", false},
    {"udp", "UDP", nullptr, "udpButton", "udpList", UdpRows, "Udp", "", false},
    {"in", "ICMP(in)", "Stat4", "icmpInButton", "icmpInList", IcmpRows, "Icmp", "In", false},
    {"out", "ICMP(out)", "Stat5", "icmpOutButton", "icmpOutList", IcmpRows, "Icmp", "Out", false},
};

} // namespace

// The span covers all five entries of Pages, a namespace-scope array that lasts for the whole
// program.
std::span<const StatsPage> statsPages()
{
    return Pages;
}

} // namespace zl::stats
