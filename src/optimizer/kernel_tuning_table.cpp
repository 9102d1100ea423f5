/*
 * Maps TCP/IP registry values onto numbers of kernel settings. Each row names a registry value, a
 * conversion, the setting and the number within it. convert does the arithmetic and gives nothing
 * for an input the conversion does not take.
 */
#include "optimizer/kernel_tuning_table.h"

#include <array>

namespace zl::optimizer {

namespace {

// Values the connection profiles and the extra network settings write; a value with no Linux setting of
// the same meaning (TcpTimedWaitDelay, MaxUserPort, TcpMaxDataRetransmissions) has no row.
constexpr std::array<KernelTuningRow, 13> Rows{{
    {"TcpWindowSize", Conversion::WindowToBuffer, "net.ipv4.tcp_rmem", 1},
    {"GlobalMaxTcpWindowSize", Conversion::WindowToBuffer, "net.ipv4.tcp_rmem", 2},
    {"GlobalMaxTcpWindowSize", Conversion::WindowToBuffer, "net.core.rmem_max", 0},
    {"Tcp1323Opts", Conversion::WindowScalingBit, "net.ipv4.tcp_window_scaling", 0},
    {"Tcp1323Opts", Conversion::TimestampsBit, "net.ipv4.tcp_timestamps", 0},
    {"SackOpts", Conversion::Flag, "net.ipv4.tcp_sack", 0},
    {"DefaultTTL", Conversion::Same, "net.ipv4.ip_default_ttl", 0},
    {"EnablePMTUDiscovery", Conversion::InvertedFlag, "net.ipv4.ip_no_pmtu_disc", 0},
    {"EnablePMTUBHDetect", Conversion::Flag, "net.ipv4.tcp_mtu_probing", 0},
    {"TcpMaxDupAcks", Conversion::Same, "net.ipv4.tcp_reordering", 0},
    {"TcpMaxConnectRetransmissions", Conversion::Same, "net.ipv4.tcp_syn_retries", 0},
    {"KeepAliveTime", Conversion::MillisecondsToSeconds, "net.ipv4.tcp_keepalive_time", 0},
    {"KeepAliveInterval", Conversion::MillisecondsToSeconds, "net.ipv4.tcp_keepalive_intvl", 0},
}};

} // namespace

std::span<const KernelTuningRow> KernelTuningTable()
{
    return Rows;
}

std::optional<std::int64_t> convert(Conversion conversion, std::int64_t number)
{
    switch (conversion) {
    case Conversion::Same:
        return number;
    case Conversion::Flag:
    case Conversion::InvertedFlag:
        // Only 0 and 1 are flags; 2 gives nothing.
        if (number != 0 && number != 1)
            return std::nullopt;
        // InvertedFlag turns 1 into 0 and 0 into 1.
        return conversion == Conversion::Flag ? number : 1 - number;
    case Conversion::WindowScalingBit:
    case Conversion::TimestampsBit:
        if (number < 0 || number > 3)
            return std::nullopt;
        // Bit 0 carries window scaling and bit 1 timestamps: 2 gives 0 and 1.
        return conversion == Conversion::WindowScalingBit ? number & 1 : number >> 1;
    case Conversion::WindowToBuffer:
        // The window doubles: 65535 becomes 131070.
        return number * 2;
    case Conversion::MillisecondsToSeconds:
        // Rounds up: 1500 ms gives 2 s, 1 gives 1, and 0 stays 0.
        return (number + 999) / 1000;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

} // namespace zl::optimizer
