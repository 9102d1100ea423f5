#pragma once

#include "platform/interface_table.h"
#include "platform/link_identities.h"

#include <memory>
#include <optional>

namespace zl::platform {

class NetlinkSocket;

// The interface table from the kernel: one rtnetlink link dump per read, rows in the kernel's order,
// with the 64-bit link statistics. Hardware names are looked up once per interface. The default routes
// are read again only after the kernel told of a change of links, addresses or routes.
class NetlinkInterfaceTable final : public InterfaceTable {
public:
    NetlinkInterfaceTable();
    ~NetlinkInterfaceTable() override;

    TableRead GetIfTable(std::vector<InterfaceRow>& rows) override;
    std::uint32_t DefaultRouteInterface(AddressFamily family) override;

private:
    // The interface of the family's default route, 0 for none; nothing when the routes cannot be read.
    std::optional<std::uint32_t> readDefaultRoute(AddressFamily family);

    std::unique_ptr<NetlinkSocket> m_socket;
    std::unique_ptr<NetlinkSocket> m_changes;
    LinkIdentities m_identities;
    std::optional<std::uint32_t> m_defaultRoutes[2]; // by family, while no change was told
};

} // namespace zl::platform
