// NetworkInterfaces: the rows of one read of the interface table.

#include "traffic/network_interfaces.h"

#include <stdexcept>
#include <string>

namespace zl::traffic {

// The returned reference holds only until the next Add or Remove, since either can move the stored
// items.
NetworkInterface& NetworkInterfaces::Add(NetworkInterface objInterface)
{
    return m_items.emplace_back(std::move(objInterface));
}

// Maps a position from 1 to a vector index: with three items, 3 gives index 2, while 0, 4 or a
// negative key throws before the vector is touched.
std::size_t NetworkInterfaces::position(int vntIndexKey) const
{
    if (vntIndexKey < 1 || vntIndexKey > Count())
        throw std::out_of_range("no interface at position " + std::to_string(vntIndexKey));
    return static_cast<std::size_t>(vntIndexKey - 1);
}

const NetworkInterface& NetworkInterfaces::Item(int vntIndexKey) const
{
    return m_items[position(vntIndexKey)];
}

void NetworkInterfaces::Remove(int vntIndexKey)
{
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position(vntIndexKey)));
}

} // namespace zl::traffic
