#pragma once

#include <array>

namespace zl::optimizer {

// The connection profile group; the number is the one remembered as "OPT".
enum class ConnectionProfile { None = 0, Option6 = 1, Option5 = 2, Option7 = 3 };

// The serial-port profile group; the number is the one remembered as "OPT2".
enum class PortProfile { None = 0, Option1 = 1, Option2 = 2, Option3 = 3 };

// What the optimization page offers the tuning: the selected option of each group and the check boxes
// Check1 to Check9. A new page starts with these states, until remembered values say otherwise.
struct PageChoices {
    ConnectionProfile connection = ConnectionProfile::Option6;
    PortProfile port = PortProfile::Option1;
    std::array<bool, 9> checks{true, true, true, true, true, false, false, false, false};

    // By the check box's number, 1 to 9.
    bool checked(int check) const { return checks.at(check - 1); }
    void setChecked(int check, bool on) { checks.at(check - 1) = on; }

    friend bool operator==(const PageChoices&, const PageChoices&) = default;
};

} // namespace zl::optimizer
