#pragma once

#include "platform/interface_table.h"

namespace zl::test {

// An interface table that answers as told: the system's own never refuses or fails on demand.
class ScriptedInterfaceTable final : public platform::InterfaceTable {
public:
    platform::TableRead GetIfTable(std::vector<platform::InterfaceRow>& out) override
    {
        out = rows;
        return result;
    }

    platform::TableRead result = platform::TableRead::Ok;
    std::vector<platform::InterfaceRow> rows;
};

} // namespace zl::test
