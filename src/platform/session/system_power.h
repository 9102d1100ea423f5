#pragma once

#include <QString>

namespace zl::platform {

// What the system's power manager answered to one request.
struct PowerReply {
    bool ok = false;
    // The request's answer, when it has one.
    QString answer;
    // Why the request failed, in the system's words.
    QString errorMessage;
};

// The machine's power manager, which restarts the machine for users who may do so.
class SystemPower {
public:
    virtual ~SystemPower() = default;

    // Whether this user may restart the machine, in the power manager's words: "yes", "challenge" (once the
    // user has proved who they are), "no", or "na" (not possible here).
    virtual PowerReply canReboot() = 0;
    // Asks for the restart; with askForAuthentication the system may first ask the user for a password.
    virtual PowerReply reboot(bool askForAuthentication) = 0;
};

} // namespace zl::platform
