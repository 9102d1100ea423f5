#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <linux/netlink.h>
#include <span>

namespace zl::platform {

// The bit of one notification group (RTNLGRP_*) in the groups a socket joins at its bind.
constexpr std::uint32_t netlinkGroupBit(unsigned group)
{
    return 1u << (group - 1);
}

// One kernel netlink socket kept open for repeated dumps, so a reader that polls every second
// pays for the request and the answer only.
class NetlinkSocket {
public:
    using MessageVisitor = std::function<void(std::uint16_t type, std::span<const std::byte> payload)>;

    // protocol: NETLINK_ROUTE, NETLINK_SOCK_DIAG, ...; groups: the notification groups to join (RTMGRP_*).
    explicit NetlinkSocket(int protocol, std::uint32_t groups = 0);
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    bool isOpen() const { return m_fd >= 0; }

    // Sends one dump request of the given message type with requestBody after the netlink header,
    // and hands every answer message's payload to visit, in the kernel's order. False when the
    // socket, the request or the answer failed, or the kernel answered with an error; the messages
    // visited before a failure stay visited. A payload is valid only during its visit.
    bool dump(std::uint16_t type, std::span<const std::byte> requestBody, const MessageVisitor& visit);

    // Reads every notification waiting, without blocking: true when any came or some were lost, or the
    // socket cannot tell.
    bool takeNotifications();

    // The errno of the last failure, 0 after a success.
    int lastError() const { return m_lastError; }

private:
    bool fail(int error);

    int m_fd = -1;
    std::uint32_t m_sequence = 0;
    int m_lastError = 0;
};

// Walks the netlink attributes (struct rtattr / struct nlattr, which share one layout) in data, handing
// visit(std::uint16_t type, std::span<const std::byte> value) each. A truncated attribute ends the walk.
// Inline: a link dump carries some thirty attributes a link, read every second.
template <typename Visit> void forEachAttribute(std::span<const std::byte> data, Visit&& visit)
{
    // rtattr and nlattr: a 16-bit length (header included), a 16-bit type, the value, padded to 4.
    constexpr std::size_t headerSize = 4;
    while (data.size() >= headerSize) {
        std::uint16_t length = 0;
        std::uint16_t type = 0;
        std::memcpy(&length, data.data(), 2);
        std::memcpy(&type, data.data() + 2, 2);
        if (length < headerSize || length > data.size())
            return;
        visit(static_cast<std::uint16_t>(type & NLA_TYPE_MASK), data.subspan(headerSize, length - headerSize));
        const std::size_t padded = NLA_ALIGN(length);
        if (padded >= data.size())
            return;
        data = data.subspan(padded);
    }
}

// The bytes of a plain struct, for use as a request body.
template <typename T> std::span<const std::byte> bytesOf(const T& value)
{
    return std::as_bytes(std::span<const T, 1>(&value, 1));
}

} // namespace zl::platform
