// The kernel's protocol counters as /proc/net/snmp prints them.

#include "platform/snmp_counters.h"

#include <cstdint>
#include <cstdlib>

using namespace zl::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto counters =
        SnmpCounters::parse(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!counters)
        return 0;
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
