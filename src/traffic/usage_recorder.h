#pragma once

#include "platform/history/usage_store.h"
#include "platform/network/interface_table.h"
#include "platform/system/boot_identity.h"
#include "traffic/counter_delta.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace zl::traffic {

constexpr std::int64_t HourSeconds = 3600;

// The start of the UTC hour that holds the time.
std::int64_t hourOf(std::int64_t utcSeconds);

// Shares bytes out over the UTC hours of [from, to) in proportion to the time in each, so that the parts add
// up to the byte. When to is not after from, everything goes to the hour of to.
void spreadOverHours(std::int64_t from, std::int64_t to, const ByteCounts& bytes,
                     const std::function<void(std::int64_t hour, std::uint64_t received, std::uint64_t sent)>& add);

// How the history knows an interface: by the address its device was made with where it has one, so that a
// renamed device keeps its history, else by its name.
QString interfaceIdentity(const platform::InterfaceRow& row);

// Whether the totals count the interface: a device of its own that carries traffic out of the machine, not
// loopback or a software link (bridge, veth, tunnel, a container's link), which carry the same bytes again.
bool countedByDefault(const platform::InterfaceRow& row);

// Turns reads of the interface counters into bytes by interface and UTC hour, without losing or inventing
// any, across restarts of the program and of the machine:
// - a counter that went down, or a device that came back under a new index, was reset: its value now is
//   all new traffic;
// - on a new boot, or for a device not seen on this boot, the whole value is traffic since the boot (or
//   since the device was last seen);
// - what moved while nothing read the counters (the program closed or killed, the machine asleep) is shared
//   out over the hours of that gap;
// - more than the device's link could carry in the time is refused, as the graph refuses it.
class UsageRecorder {
public:
    // marks: the interfaces as last written, by this run or an earlier one.
    explicit UsageRecorder(std::vector<platform::InterfaceMark> marks);

    void record(std::span<const platform::InterfaceRow> rows, std::int64_t now, const platform::BootFacts& boot);

    // The bytes not yet written, by interface and hour, and the marks to write with them.
    std::vector<platform::UsageRow> pending() const;
    const std::vector<platform::InterfaceMark>& marks() const { return m_marks; }
    // Forgets the pending bytes once they are written.
    void clearPending() { m_pending.clear(); }

private:
    platform::InterfaceMark* markOf(const QString& id);

    std::vector<platform::InterfaceMark> m_marks;
    std::map<std::pair<QString, std::int64_t>, ByteCounts> m_pending;
    std::int64_t m_lastRead = 0;
    bool m_readBefore = false;
};

} // namespace zl::traffic
