#pragma once

#include "platform/session/system_power.h"

namespace zl::platform {

// The power manager of systemd-logind on the system bus (the one DBUS_SYSTEM_BUS_ADDRESS names, else the
// standard one). Polkit decides who may restart the machine.
class LogindSystemPower : public SystemPower {
public:
    PowerReply canReboot() override;
    PowerReply reboot(bool askForAuthentication) override;
};

} // namespace zl::platform
