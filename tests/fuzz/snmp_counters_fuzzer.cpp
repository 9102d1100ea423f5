// The kernel's protocol counters as /proc/net/snmp prints them.

#include "platform/network/snmp_counters.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace zl::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto counters = SnmpCounters::parse(text);
    if (!counters)
        return 0;
    // The narrow read of a section gives what the whole parse gives.
    for (const SnmpRecord& record : counters->records()) {
        std::vector<std::optional<std::uint64_t>> values(record.names.size());
        if (!SnmpCounters::sectionCounters(text, record.section, record.names, values))
            std::abort();
        for (std::size_t i = 0; i < record.names.size(); ++i) {
            if (values[i] != counters->counter(record.section, record.names[i]))
                std::abort();
        }
    }
    for (const SnmpRecord& record : counters->records()) {
        if (record.names.size() != record.values.size())
            std::abort();
        for (std::size_t i = 0; i < record.names.size(); ++i) {
            // A section may come twice; the lookup by section finds its first record.
            if (!record.counter(record.names[i]) || !counters->record(record.section))
                std::abort();
            (void)counters->signedCounter(record.section, record.names[i]);
        }
    }
    return 0;
}
