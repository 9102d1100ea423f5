#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zl::optimizer {

// How a registry number becomes a kernel number. A registry number the conversion does not take (a flag
// that is neither 0 nor 1) gives nothing, and nothing is applied for it.
enum class Conversion {
    Same,                  // the number itself
    Flag,                  // 0 or 1, the same
    InvertedFlag,          // 0 or 1, turned over ("discover" against "do not discover")
    WindowScalingBit,      // Tcp1323Opts 0 to 3: its bit 0
    TimestampsBit,         // Tcp1323Opts 0 to 3: its bit 1
    WindowToBuffer,        // a TCP window in bytes: the kernel's socket buffer holds it twice over
    MillisecondsToSeconds, // rounded up
};

// One registry value under the TCP/IP parameters key and the kernel setting it becomes. A setting of
// several numbers (net.ipv4.tcp_rmem: minimum, default, maximum) takes the value into one of them and
// keeps the kernel's own numbers in the others.
struct KernelTuningRow {
    const char* registryValue; // "TcpWindowSize"
    Conversion conversion;
    const char* setting; // "net.ipv4.tcp_rmem"
    int field;           // which number of the setting, from 0
};

// The key whose values the kernel tuning reads.
inline constexpr const char* TcpipParametersKey =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters";

std::span<const KernelTuningRow> KernelTuningTable();

// The kernel number for a registry number, or nothing when the conversion does not take it.
std::optional<std::int64_t> convert(Conversion conversion, std::int64_t registryNumber);

} // namespace zl::optimizer
