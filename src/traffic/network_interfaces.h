// NetworkInterfaces: the rows of one read of the interface table.

#pragma once

#include "traffic/network_interface.h"

#include <vector>

namespace zl::traffic {

// The rows of one read of the interface table, in the table's order. Items are reached by their
// position from 1 or by iteration.
class NetworkInterfaces {
public:
    using const_iterator = std::vector<NetworkInterface>::const_iterator;

    // Appends the row at the end and gives the stored one.
    NetworkInterface& Add(NetworkInterface objInterface);
    // The item at the position from 1; throws std::out_of_range for a position the list lacks.
    const NetworkInterface& Item(int vntIndexKey) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    // Removes the item at the position from 1; throws std::out_of_range for a position the list lacks.
    void Remove(int vntIndexKey);

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    std::size_t position(int vntIndexKey) const;

    std::vector<NetworkInterface> m_items;
};

} // namespace zl::traffic
