#pragma once

#include "platform/network/interface_table.h"

namespace zl::test {

// An interface table that answers as told: the system's own never refuses or fails on demand.
class ScriptedInterfaceTable final : public platform::InterfaceTable {
public:
    platform::TableRead GetIfTable(std::vector<platform::InterfaceRow>& out) override
    {
        ++reads;
        out = rows;
        return result;
    }
    std::uint32_t DefaultRouteInterface(platform::AddressFamily family) override
    {
        return family == platform::AddressFamily::IPv4 ? ipv4Route : ipv6Route;
    }

    platform::TableRead result = platform::TableRead::Ok;
    std::vector<platform::InterfaceRow> rows;
    int reads = 0;
    std::uint32_t ipv4Route = 0;
    std::uint32_t ipv6Route = 0;
};

} // namespace zl::test
