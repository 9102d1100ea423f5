#include "platform/network/link_types.h"

#include "platform/network/interface_table.h"

#include <linux/if.h>
#include <linux/if_arp.h>

namespace zl::platform {

std::uint32_t interfaceTypeOf(std::uint16_t hardwareType, std::string_view kind, bool wireless)
{
    switch (hardwareType) {
    case ARPHRD_ETHER:
    case ARPHRD_EETHER:
        if (wireless)
            return if_type::Wireless;
        // Layer-2 tunnels look like Ethernet to the kernel but carry no wire of their own.
        if (kind == "vxlan" || kind == "geneve" || kind == "gretap" || kind == "ip6gretap")
            return if_type::Tunnel;
        return if_type::Ethernet;
    case ARPHRD_IEEE802_TR:
    case ARPHRD_IEEE802:
        return if_type::TokenRing;
    case ARPHRD_FDDI:
        return if_type::Fddi;
    case ARPHRD_PPP:
        return if_type::Ppp;
    case ARPHRD_LOOPBACK:
        return if_type::Loopback;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return if_type::Slip;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
        return if_type::Wireless;
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case ARPHRD_IP6GRE:
    case ARPHRD_IPDDP:
        return if_type::Tunnel;
    case ARPHRD_NONE:
        // Point-to-point devices without a link layer: tun, wireguard and the like.
        return if_type::Tunnel;
    default:
        return if_type::Other;
    }
}

std::uint32_t operationalStatusOf(std::uint8_t operState, std::uint32_t linkFlags)
{
    switch (operState) {
    case IF_OPER_UP:
        return if_status::Operational;
    case IF_OPER_DORMANT:
        return if_status::Connecting;
    case IF_OPER_DOWN:
    case IF_OPER_LOWERLAYERDOWN:
        return if_status::Disconnected;
    case IF_OPER_UNKNOWN:
        // Drivers that track no carrier (loopback, tun) say "unknown"; running means it carries traffic.
        return (linkFlags & IFF_RUNNING) ? if_status::Operational : if_status::NonOperational;
    default:
        return if_status::NonOperational;
    }
}

std::uint32_t adminStatusOf(std::uint32_t linkFlags)
{
    return (linkFlags & IFF_UP) ? if_status::AdminUp : if_status::AdminDown;
}

} // namespace zl::platform
