#pragma once

#include "platform/interface_table.h"
#include "platform/link_identities.h"

#include <memory>

namespace zl::platform {

class NetlinkSocket;

// The interface table from the kernel: one rtnetlink link dump per read, rows in the kernel's order,
// with the 64-bit link statistics. Hardware names are looked up once per interface.
class NetlinkInterfaceTable final : public InterfaceTable {
public:
    NetlinkInterfaceTable();
    ~NetlinkInterfaceTable() override;

    TableRead GetIfTable(std::vector<InterfaceRow>& rows) override;
    std::uint32_t DefaultRouteInterface(AddressFamily family) override;

private:
    std::unique_ptr<NetlinkSocket> m_socket;
    LinkIdentities m_identities;
};

} // namespace zl::platform
