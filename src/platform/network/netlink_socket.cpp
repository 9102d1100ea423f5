/*
 * Wraps a raw netlink socket: the constructor opens it and binds it to the given notification
 * groups, dump sends one NLM_F_DUMP request tagged with a fresh sequence number and reads
 * datagrams until NLMSG_DONE or an error, and takeNotifications drains queued notices without
 * blocking. Every receive uses one buffer per thread, so a payload handed to a visitor is valid
 * only until the next receive on that thread. lastError keeps the errno of the last failure.
 */
#include "platform/network/netlink_socket.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zl::platform {

namespace {

// Large enough for one answer datagram of a full dump batch (the kernel sizes them by page).
constexpr std::size_t ReceiveBufferSize = 32 * 1024;

std::byte* receiveBuffer()
{
    // Static and per thread, shared by every socket on the thread, and aligned so message headers
    // are read in place.
    alignas(nlmsghdr) static thread_local std::byte buffer[ReceiveBufferSize];
    return buffer;
}

} // namespace

NetlinkSocket::NetlinkSocket(int protocol, std::uint32_t groups)
{
    // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
    m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, protocol);
    if (m_fd < 0) {
        m_lastError = errno;
        return;
    }
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
        // A failed bind closes the socket, so isOpen is false and dump reports this errno.
        m_lastError = errno;
        ::close(m_fd);
        m_fd = -1;
    }
}

NetlinkSocket::~NetlinkSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool NetlinkSocket::fail(int error)
{
    m_lastError = error;
    return false;
}

bool NetlinkSocket::dump(std::uint16_t type, std::span<const std::byte> requestBody, const MessageVisitor& visit)
{
    // A socket that never opened reports its construction errno, or EBADF when none was kept.
    if (m_fd < 0)
        return fail(m_lastError ? m_lastError : EBADF);

    std::vector<std::byte> request(NLMSG_LENGTH(requestBody.size()));
    auto* header = reinterpret_cast<nlmsghdr*>(request.data());
    header->nlmsg_len = static_cast<std::uint32_t>(request.size());
    header->nlmsg_type = type;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // Each request gets the next sequence number; answers carrying another one are skipped below.
    header->nlmsg_seq = ++m_sequence;
    if (!requestBody.empty())
        std::memcpy(NLMSG_DATA(header), requestBody.data(), requestBody.size());

    // A zeroed address with nl_pid 0 sends the request to the kernel.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
        return fail(errno);

    std::byte* const buffer = receiveBuffer();
    for (;;) {
        const ssize_t received = ::recv(m_fd, buffer, ReceiveBufferSize, 0);
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        // Zero bytes means nothing more can come; reported as EPIPE.
        if (received == 0)
            return fail(EPIPE);
        auto length = static_cast<unsigned int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_seq != m_sequence)
                continue; // an answer to an earlier, abandoned request
            if (message->nlmsg_type == NLMSG_DONE) {
                m_lastError = 0;
                return true;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(message));
                // The length is checked before the error code is read, so a truncated error
                // message gives EPROTO.
                if (message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                    return fail(EPROTO);
                // The kernel sends a negative errno, so -EINVAL becomes EINVAL; a zero code, which
                // is no error, is still a failure here and reported as EPROTO.
                return fail(error->error ? -error->error : EPROTO);
            }
            visit(message->nlmsg_type, {static_cast<const std::byte*>(NLMSG_DATA(message)),
                                        static_cast<std::size_t>(NLMSG_PAYLOAD(message, 0))});
        }
    }
}

bool NetlinkSocket::takeNotifications()
{
    // A closed socket answers true, so the caller drops its caches at every call.
    if (m_fd < 0)
        return true;
    bool any = false;
    for (;;) {
        // The contents are thrown away; only whether something arrived matters.
        const ssize_t received = ::recv(m_fd, receiveBuffer(), ReceiveBufferSize, MSG_DONTWAIT);
        if (received > 0) {
            any = true;
            continue;
        }
        if (received < 0 && errno == EINTR)
            continue;
        // Nothing more waiting; any other failure (ENOBUFS: the kernel dropped some) may hide a change.
        return any || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || received == 0;
    }
}

} // namespace zl::platform
