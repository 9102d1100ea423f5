/*
 * Keeps, for each statistics page, the values last read and the values last written, and turns
 * each reading into cell writes. The constructor works out each page's full field names once. load
 * and refresh both run round, which reads the SNMP counters once, reads the table counts at most
 * once, and writes a cell only when writeAll is set or its value changed since the last round.
 */
#include "stats/stats_refresh.h"

#include "stats/value_text.h"

#include <algorithm>

namespace zl::stats {

StatsRefresh::StatsRefresh()
{
    for (const StatsPage& page : statsPages()) {
        // record and snapshot start as one zero per row, the same length as page.rows.
        PageState state{
            &page, {}, std::vector<std::uint64_t>(page.rows.size()), std::vector<std::uint64_t>(page.rows.size())};
        for (const StatsRow& row : page.rows)
            state.fieldNames.push_back(row.field.kind == KernelField::Kind::Snmp
                                           ? QByteArray(page.fieldPrefix) + row.field.name
                                           : QByteArray());
        m_pages.push_back(std::move(state));
    }
}

void StatsRefresh::load(platform::ProtocolStatistics& source, ValueCells& cells)
{
    round(source, cells, true);
}

void StatsRefresh::refresh(platform::ProtocolStatistics& source, ValueCells& cells)
{
    round(source, cells, false);
}

void StatsRefresh::round(platform::ProtocolStatistics& source, ValueCells& cells, bool writeAll)
{
    const platform::SnmpCounters* counters = source.readCounters();
    RoundCounts counts;
    for (std::size_t pageIndex = 0; pageIndex < m_pages.size(); ++pageIndex) {
        PageState& state = m_pages[pageIndex];
        // Because the row is zeroed first, a row whose read gives no value shows 0 on this page;
        // other pages keep the value they read before.
        if (state.page->failedReadShowsZero)
            std::fill(state.record.begin(), state.record.end(), 0);
        for (std::size_t row = 0; row < state.record.size(); ++row) {
            if (const std::optional<std::uint64_t> value = read(state, row, counters, source, counts))
                state.record[row] = *value;
        }
        for (std::size_t row = 0; row < state.record.size(); ++row) {
            if (writeAll || state.record[row] != state.snapshot[row])
                cells.setValueText(pageIndex, row, valueText(state.record[row], state.page->rows[row].field.isSigned));
        }
        // The next round compares against exactly what was written now.
        state.snapshot = state.record;
    }
}

std::optional<std::uint64_t> StatsRefresh::read(const PageState& state, std::size_t row,
                                                const platform::SnmpCounters* counters,
                                                platform::ProtocolStatistics& source, RoundCounts& counts) const
{
    const KernelField& field = state.page->rows[row].field;
    switch (field.kind) {
    case KernelField::Kind::Snmp:
        if (!counters)
            return std::nullopt;
        return counters->counter(field.section, state.fieldNames[row]);
    case KernelField::Kind::Count:
        // The first Count row of the round fills this, and every later Count row on any page
        // reuses it.
        if (!counts)
            counts = source.readCounts();
        return (*counts)[field.count];
    case KernelField::Kind::None:
        break;
    }
    return 0;
}

} // namespace zl::stats
