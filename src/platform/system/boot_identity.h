#pragma once

#include <QString>
#include <cstdint>

namespace zl::platform {

// Which start of the machine this is: the kernel's boot id, new at every boot, and when the boot happened.
struct BootFacts {
    QString id;                // empty when it cannot be read
    std::int64_t bootedAt = 0; // seconds since 1970 (UTC)
};

class BootIdentity {
public:
    virtual ~BootIdentity() = default;
    virtual BootFacts current() const = 0;
};

// The running kernel's boot id (/proc/sys/kernel/random/boot_id) and boot time ("btime" of /proc/stat).
class KernelBootIdentity final : public BootIdentity {
public:
    BootFacts current() const override;
};

} // namespace zl::platform
