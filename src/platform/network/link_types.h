#pragma once

#include <cstdint>
#include <string_view>

namespace zl::platform {

// The interface-type number for a kernel link: by its hardware type (ARPHRD_*), refined by the link
// kind ("veth", "wireguard", ...) and by whether the device is a wireless one.
std::uint32_t interfaceTypeOf(std::uint16_t hardwareType, std::string_view kind, bool wireless);

// The table's operational status for a kernel operational state (IF_OPER_*) and the link's flags.
std::uint32_t operationalStatusOf(std::uint8_t operState, std::uint32_t linkFlags);

// The table's administrative status for the link's flags.
std::uint32_t adminStatusOf(std::uint32_t linkFlags);

} // namespace zl::platform
