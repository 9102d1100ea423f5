// The walk over netlink attributes in the kernel's answers, nested as the link information is: every value it
// gives lies inside the bytes it was given.

#include "platform/network/netlink_socket.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

using namespace zl::platform;

namespace {

void walk(std::span<const std::byte> data, int depth, unsigned& sum)
{
    forEachAttribute(data, [&](std::uint16_t, std::span<const std::byte> value) {
        if (value.data() < data.data() || value.data() + value.size() > data.data() + data.size())
            std::abort();
        for (const std::byte b : value)
            sum += static_cast<unsigned>(b);
        if (depth < 3)
            walk(value, depth + 1, sum);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    unsigned sum = 0;
    walk(std::as_bytes(std::span(data, size)), 0, sum);
    // Keeps the reads of every value.
    static std::atomic<unsigned> sink;
    sink.store(sum, std::memory_order_relaxed);
    return 0;
}
