#pragma once

#include "platform/network/interface_table.h"
#include "platform/network/link_identities.h"

#include <memory>
#include <optional>
#include <vector>

namespace zl::platform {

class NetlinkSocket;

// The interface table from the kernel, rows in the kernel's order, with the 64-bit link statistics. The
// links are dumped again only after the kernel told of a change of links, addresses or routes; until then a
// read asks only for the statistics, a fraction of the kernel's work of a link dump. Hardware names are looked
// up once per interface, and the default routes read again only after such a change too.
class NetlinkInterfaceTable final : public InterfaceTable {
public:
    NetlinkInterfaceTable();
    ~NetlinkInterfaceTable() override;

    TableRead GetIfTable(std::vector<InterfaceRow>& rows) override;
    std::uint32_t DefaultRouteInterface(AddressFamily family) override;

private:
    // The whole table from a link dump.
    TableRead readLinks(std::vector<InterfaceRow>& rows);
    // The counters of the rows from a statistics dump; false when it failed or names another set of links.
    bool readCounters(std::vector<InterfaceRow>& rows);
    // Forgets what a change the kernel told of may have changed.
    void noteChanges();
    // The interface of the family's default route, 0 for none; nothing when the routes cannot be read.
    std::optional<std::uint32_t> readDefaultRoute(AddressFamily family);

    std::unique_ptr<NetlinkSocket> m_socket;
    std::unique_ptr<NetlinkSocket> m_changes;
    LinkIdentities m_identities;
    std::optional<std::uint32_t> m_defaultRoutes[2]; // by family, while no change was told
    int m_defaultRouteReadsDue[2] = {};                // by family: reads still owed to the last change told
    std::optional<std::vector<InterfaceRow>> m_links; // the last link dump, while no change was told
    bool m_countersApart = true;                      // whether the kernel gives the statistics on their own
};

} // namespace zl::platform
