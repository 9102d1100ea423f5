#pragma once

#include "platform/network/protocol_statistics.h"
#include "stats/stats_rows.h"
#include "stats/value_cells.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zl::stats {

// The values behind the five statistics pages. Each round reads the kernel once for all pages and
// writes the value cells: every cell at load, afterwards only the cells whose counter changed since
// the previous round, shown page or hidden alike.
class StatsRefresh {
public:
    StatsRefresh();

    // First reading: writes all the values of every page.
    void load(platform::ProtocolStatistics& source, ValueCells& cells);
    // Later readings: writes only the values that differ from the previous round's.
    void refresh(platform::ProtocolStatistics& source, ValueCells& cells);

private:
    struct PageState {
        const StatsPage* page;
        std::vector<QByteArray> fieldNames;  // full /proc/net/snmp names, empty where a row has none
        std::vector<std::uint64_t> record;   // values as last read (kept over failed reads on most pages)
        std::vector<std::uint64_t> snapshot; // values as last written to the cells
    };
    // The counts of one round, read when the round first needs one.
    using RoundCounts = std::optional<platform::NetworkCounts>;

    void round(platform::ProtocolStatistics& source, ValueCells& cells, bool writeAll);
    std::optional<std::uint64_t> read(const PageState& state, std::size_t row, const platform::SnmpCounters* counters,
                                      platform::ProtocolStatistics& source, RoundCounts& counts) const;

    std::vector<PageState> m_pages;
};

} // namespace zl::stats
