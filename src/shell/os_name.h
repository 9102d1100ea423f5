// the system's name as the home page shows it.

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zl::shell {

// The fields of a Windows version record that name the system.
struct OsVersionRecord {
    std::uint32_t platformId = 0;
    std::uint32_t minorVersion = 0;
};

// Names a Windows system from its version record; empty when there is no record or the platform is
// unknown.
QString GetOsName(const std::optional<OsVersionRecord>& record);

} // namespace zl::shell
