#pragma once

#include "platform/session/system_power.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace zl::optimizer {

// Error numbers of the restart.
enum ShutdownErrorNumber : std::uint32_t {
    InvalidShutdownParameter = 0x8004062F,
    ShutdownFailed = 0x8004062B,
    ShutdownNotPermitted = 0x8004062E,
};

// What the restart raises when it fails. source is the program file's base name followed by ".mShutDown".
struct ShutdownError : std::runtime_error {
    ShutdownError(std::uint32_t number, QString source, QString description);

    std::uint32_t number;
    QString source;
    QString description;
};

// Restarts the machine once the system has said that this user may.
class SystemRestart {
public:
    explicit SystemRestart(platform::SystemPower& power);

    // flags are the shutdown flags 0 to 31 (2 asks for a restart). Gives true when the system accepted the
    // restart; raises ShutdownError otherwise.
    bool ShutdownSystem(std::int32_t flags);
    // True when this user may restart the machine; raises ShutdownError otherwise (never gives false).
    bool EnableShutdownPrivilege();

private:
    platform::SystemPower& m_power;
};

} // namespace zl::optimizer
